#include "platform/window/sdl_window_backend.h"

#include <SDL.h>

#include <thread>

namespace vr {

SdlWindowBackend::SdlWindowBackend(std::shared_ptr<SdlWindow> window, const WindowOptions& o)
    : window_(std::move(window)),
      cap_(o.capFrameRate && o.frameRate > 0),
      period_(std::chrono::duration_cast<std::chrono::steady_clock::duration>(
          std::chrono::duration<double>(1.0 / (o.frameRate > 0 ? o.frameRate : 60)))) {}

double SdlWindowBackend::beginFrame() {
  SDL_Event e;
  while (SDL_PollEvent(&e)) handle(e);
  auto now = std::chrono::steady_clock::now();
  double dt = first_ ? std::chrono::duration<double>(period_).count()
                     : std::chrono::duration<double>(now - frameStart_).count();
  first_ = false;
  frameStart_ = now;
  return dt;
}

void SdlWindowBackend::endFrame() {
  window_->swap();
  lastWait_ = 0;
  if (!cap_) return;
  auto now = std::chrono::steady_clock::now();
  // Frames are paced from a running deadline; after a stall it restarts from now instead of
  // rushing to catch up.
  nextFrame_ += period_;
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
  if (e.type == SDL_KEYDOWN && !e.key.repeat) {
    bool alt = (e.key.keysym.mod & KMOD_ALT) != 0;
    SDL_Keycode k = e.key.keysym.sym;
    if (k == SDLK_F11 || (alt && (k == SDLK_RETURN || k == SDLK_KP_ENTER))) {
      window_->toggleFullscreen();
      return;
    }
  }
  if (window_->eventHook && window_->eventHook(e)) return;
  bridge_.forward(e, window_->letterbox(), Input::get());
}

}  // namespace vr
