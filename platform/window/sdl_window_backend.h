#pragma once
// The windowed frame loop backend. Each frame it reads SDL's events (input goes to vr::Input,
// F11 and Alt+Enter toggle fullscreen, closing the window asks to quit) and measures the
// frame's real time; after rendering it presents and waits out the rest of the frame so the
// rate stays at the cap (60 by default) without relying on vsync.
#include <chrono>
#include <memory>

#include "platform/loop/backend.h"
#include "platform/window/sdl_input_bridge.h"
#include "platform/window/sdl_window.h"

namespace vr {

class SdlWindowBackend final : public Backend {
 public:
  SdlWindowBackend(std::shared_ptr<SdlWindow> window, const WindowOptions& options);
  double beginFrame() override;
  void endFrame() override;
  bool quitRequested() const override { return quit_; }
  bool headless() const override { return false; }
  double lastWaitSeconds() const override { return lastWait_; }
  SdlWindow& window() { return *window_; }

 private:
  void handle(const SDL_Event& e);

  std::shared_ptr<SdlWindow> window_;
  SdlInputBridge bridge_;
  bool cap_;
  std::chrono::steady_clock::duration period_;
  std::chrono::steady_clock::time_point frameStart_{}, nextFrame_{};
  double lastWait_ = 0;
  bool first_ = true;
  bool quit_ = false;
};

}  // namespace vr
