/*
 * Splits a windowed frame in two. beginFrame drains SDL's event queue through handle and measures
 * the time since the last beginFrame; endFrame swaps and sleeps up to a running deadline. handle
 * keeps quit and fullscreen keys for itself, offers other events to the window's eventHook, and
 * forwards what the hook does not take to the input bridge. It also tracks the last windowed size,
 * so saveState can store that size even while the window is fullscreen.
 */
#include "platform/window/sdl_window_backend.h"

#include <SDL.h>

#include <thread>

#include "platform/base/log.h"
#include "platform/window/window_state.h"

namespace vr {

SdlWindowBackend::SdlWindowBackend(std::shared_ptr<SdlWindow> window, const WindowOptions& o)
    : window_(std::move(window)),
      cap_(o.capFrameRate && o.frameRate > 0),
      period_(std::chrono::duration_cast<std::chrono::steady_clock::duration>(
          std::chrono::duration<double>(1.0 / (o.frameRate > 0 ? o.frameRate : 60)))),
      stateFile_(o.stateFile),
      fixedFrameTime_(o.fixedFrameTime > 0 ? o.fixedFrameTime : 0) {
  // The result is kept so that the destructor quits the subsystem only if it was started here.
  controllers_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
  if (!controllers_) logLine(std::string("WARNING: no game controllers: ") + SDL_GetError());
  bridge_ = std::make_unique<SdlInputBridge>();
  // A window that opens fullscreen leaves the size at 0 x 0, and saveState writes nothing until a
  // windowed size is known.
  if (!window_->fullscreen()) window_->windowSize(windowedW_, windowedH_);
}

SdlWindowBackend::~SdlWindowBackend() {
  saveState();
  bridge_.reset();  // closes its controllers while the layer is still up
  if (controllers_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void SdlWindowBackend::saveState() {
  if (stateFile_.empty() || windowedW_ <= 0 || windowedH_ <= 0) return;
  std::string error;
  if (!saveWindowState(stateFile_, {windowedW_, windowedH_, window_->fullscreen()}, error))
    logLine("WARNING: window state not kept: " + error);
}

double SdlWindowBackend::beginFrame() {
  SDL_Event e;
  while (SDL_PollEvent(&e)) handle(e);
  auto now = std::chrono::steady_clock::now();
  // The first frame has no earlier start to measure from, so it reports one nominal period, 1/60 s
  // when no frame rate is set.
  double dt = first_ ? std::chrono::duration<double>(period_).count()
                     : std::chrono::duration<double>(now - frameStart_).count();
  first_ = false;
  frameStart_ = now;
  return fixedFrameTime_ > 0 ? fixedFrameTime_ : dt;
}

void SdlWindowBackend::endFrame() {
  window_->swap();
  lastWait_ = 0;
  if (!cap_) return;
  auto now = std::chrono::steady_clock::now();
  // Frames are paced from a running deadline; after a stall it restarts from now instead of
  // rushing to catch up.
  nextFrame_ += period_;
  // Being late by up to one period keeps the deadline, so later waits shrink to make up for it.
  // With a 10 ms period, a frame ending 4 ms past the old deadline sleeps 6 ms; one ending 25 ms
  // past it restarts the pacing without sleeping.
  if (nextFrame_ < now - period_ || nextFrame_ > now + 2 * period_) nextFrame_ = now;
  if (nextFrame_ > now) {
    std::this_thread::sleep_until(nextFrame_);
    lastWait_ = std::chrono::duration<double>(std::chrono::steady_clock::now() - now).count();
  }
}

void SdlWindowBackend::handle(const SDL_Event& e) {
  if (e.type == SDL_QUIT || (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE)) {
    quit_ = true;
    return;
  }
  // Key repeats are skipped here, so holding F11 toggles once.
  if (e.type == SDL_KEYDOWN && !e.key.repeat) {
    bool alt = (e.key.keysym.mod & KMOD_ALT) != 0;
    SDL_Keycode k = e.key.keysym.sym;
    if (k == SDLK_F11 || (alt && (k == SDLK_RETURN || k == SDLK_KP_ENTER))) {
      window_->toggleFullscreen();
      saveState();
      return;
    }
  }
  // The windowed size is the one to come back to; a fullscreen window's size is the desktop's.
  if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED && !window_->fullscreen())
    window_->windowSize(windowedW_, windowedH_);
  if (window_->eventHook && window_->eventHook(e)) return;
  bridge_->forward(e, window_->letterbox(), Input::get());
}

}  // namespace vr
