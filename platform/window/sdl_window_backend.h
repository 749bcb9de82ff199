#pragma once
// The windowed frame loop backend. Each frame it reads SDL's events (input and game
// controllers go to vr::Input, F11 and Alt+Enter toggle fullscreen, closing the window asks to
// quit) and measures the frame's real time; after rendering it presents and waits out the rest
// of the frame so the rate stays at the cap (60 by default) without relying on vsync. With a
// state file it keeps the window's size and fullscreen flag there for the next run (written on
// each fullscreen switch and when the backend goes).
#include <chrono>
#include <memory>
#include <string>

#include "platform/loop/backend.h"
#include "platform/window/sdl_input_bridge.h"
#include "platform/window/sdl_window.h"

namespace vr {

class SdlWindowBackend final : public Backend {
 public:
  SdlWindowBackend(std::shared_ptr<SdlWindow> window, const WindowOptions& options);
  ~SdlWindowBackend() override;
  SdlWindowBackend(const SdlWindowBackend&) = delete;
  SdlWindowBackend& operator=(const SdlWindowBackend&) = delete;
  double beginFrame() override;
  void endFrame() override;
  bool quitRequested() const override { return quit_; }
  bool headless() const override { return false; }
  double lastWaitSeconds() const override { return lastWait_; }
  SdlWindow& window() { return *window_; }

 private:
  void handle(const SDL_Event& e);
  void saveState();

  std::shared_ptr<SdlWindow> window_;
  bool controllers_ = false;  // SDL's game controller layer is up (before the bridge, gone after it)
  std::unique_ptr<SdlInputBridge> bridge_;
  std::string stateFile_;
  int windowedW_ = 0, windowedH_ = 0;
  bool cap_;
  std::chrono::steady_clock::duration period_;
  std::chrono::steady_clock::time_point frameStart_{}, nextFrame_{};
  double fixedFrameTime_ = 0;
  double lastWait_ = 0;
  bool first_ = true;
  bool quit_ = false;
};

}  // namespace vr
