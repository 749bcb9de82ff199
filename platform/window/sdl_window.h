#pragma once
// The desktop window: SDL2 with an OpenGL 3.3 core context (the subset GLES 3.0 also has is
// all the renderer uses). Resizable; its default size fits the desktop in portrait. The
// virtual screen is letterboxed into whatever size it has. It is the renderer's surface: the
// renderer draws through that interface and never sees SDL. Main thread only.
#include <functional>
#include <memory>
#include <string>

#include "platform/render/render_surface.h"
#include "platform/render/letterbox.h"

struct SDL_Window;
union SDL_Event;

namespace vr {

struct WindowOptions {
  std::string title = "Velocrun";
  int width = 0, height = 0;  // 0: the largest portrait size that fits the desktop (at most 768 x 1024)
  bool fullscreen = false;
  bool vsync = false;         // off: the backend caps the rate itself (Xvfb has no vsync)
  bool capFrameRate = true;   // off: frames run as fast as they can (tests)
  int frameRate = 60;
  // > 0: every frame advances the game by this many seconds, whatever its real time took
  // (benchmarks that run uncapped yet play as a 60 fps frame does).
  double fixedFrameTime = 0;
  // Where the window's size and fullscreen flag are kept between runs (empty: not kept). A
  // remembered state applies when width and height are 0 and fullscreen is not asked for.
  std::string stateFile;
};

class SdlWindow final : public RenderSurface {
 public:
  // Opens the window and its GL context (current on this thread); null with `error` set when
  // there is no display or no GL 3.3.
  static std::shared_ptr<SdlWindow> open(const WindowOptions& options, std::string& error);
  ~SdlWindow() override;
  SdlWindow(const SdlWindow&) = delete;
  SdlWindow& operator=(const SdlWindow&) = delete;

  SDL_Window* sdl() const { return window_; }
  void* glContext() const { return context_; }
  // Size in window coordinates (mouse events use these) and in GL pixels (may differ on
  // high-density displays).
  void windowSize(int& w, int& h) const override;
  void drawableSize(int& w, int& h) const override;
  // The screen's place in window coordinates and in drawable pixels.
  Letterbox letterbox() const;
  Letterbox drawableLetterbox() const;

  void setFullscreen(bool on);
  bool fullscreen() const;
  void toggleFullscreen() { setFullscreen(!fullscreen()); }
  bool makeCurrent() override;
  void swap() override;

  // The debug interface's SDL half (sdl_debug_ui.cpp): while it runs, it sees every event
  // first and keeps those it wants from the game (see eventHook).
  bool startDebugUi() override;
  void newDebugUiFrame() override;
  void stopDebugUi() override;

  // Called with every event before the backend handles it; returning true keeps the event
  // from the game's input (the debug interface takes the keyboard while typing).
  std::function<bool(const SDL_Event&)> eventHook;

 private:
  SdlWindow() = default;
  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
  bool debugUi_ = false;
};

}  // namespace vr
