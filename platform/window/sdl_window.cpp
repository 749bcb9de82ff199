#include "platform/window/sdl_window.h"

#include <SDL.h>

#ifdef VR_SANITIZE_BUILD
#include <dlfcn.h>
#include <link.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/base/log.h"
#include "platform/camera/virtual_screen.h"

namespace vr {
namespace {
// The largest portrait window of the screen's aspect on the desktop, at most full size.
void defaultSize(int& w, int& h) {
  SDL_Rect r{0, 0, VirtualScreen::kWidth, VirtualScreen::kHeight};
  if (SDL_GetDisplayUsableBounds(0, &r) != 0) SDL_GetDisplayBounds(0, &r);
  double s = std::min({1.0, 0.9 * r.h / VirtualScreen::kHeight, 0.9 * r.w / VirtualScreen::kWidth});
  if (s <= 0) s = 1.0;
  w = std::max(1, int(std::lround(VirtualScreen::kWidth * s)));
  h = std::max(1, int(std::lround(VirtualScreen::kHeight * s)));
}

#ifdef VR_SANITIZE_BUILD
// The GL driver is loaded at context creation and unloaded at exit; the leak checker then sees
// the driver's one-time allocations without a module name and the system-library suppressions
// miss them. Keeping every loaded library resident keeps their names.
void pinLoadedLibraries() {
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void*) {
        if (info->dlpi_name && *info->dlpi_name) dlopen(info->dlpi_name, RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
        return 0;
      },
      nullptr);
}
#else
void pinLoadedLibraries() {}
#endif

bool unset(const char* name) {
  const char* v = std::getenv(name);
  return !v || !*v;
}

// Without any display and no driver chosen by the user, SDL would find no video device;
// its offscreen driver (EGL pbuffers) still gives a GL context to draw and capture with.
void chooseVideoDriver() {
  if (!unset("SDL_VIDEODRIVER") || !unset("DISPLAY") || !unset("WAYLAND_DISPLAY")) return;
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
  // Shown on the terminal: it tells why no window appears.
  logLine(LogLevel::Attention, "no display: using SDL's offscreen video driver");
}
}  // namespace

std::shared_ptr<SdlWindow> SdlWindow::open(const WindowOptions& o, std::string& error) {
  chooseVideoDriver();
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    error = std::string("no video: ") + SDL_GetError();
    return nullptr;
  }
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);

  int w = o.width, h = o.height;
  if (w <= 0 || h <= 0) defaultSize(w, h);
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (o.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  std::shared_ptr<SdlWindow> win(new SdlWindow());
  win->window_ = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
  if (!win->window_) {
    error = std::string("window not created: ") + SDL_GetError();
    return nullptr;
  }
  win->context_ = SDL_GL_CreateContext(win->window_);
  if (!win->context_) {
    error = std::string("no OpenGL 3.3 core context: ") + SDL_GetError();
    return nullptr;
  }
  SDL_GL_MakeCurrent(win->window_, win->context_);
  pinLoadedLibraries();
  SDL_GL_SetSwapInterval(o.vsync ? 1 : 0);
  SDL_SetWindowMinimumSize(win->window_, 96, 128);
  return win;
}

SdlWindow::~SdlWindow() {
  stopDebugUi();
  if (context_) SDL_GL_DeleteContext(context_);
  if (window_) SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

void SdlWindow::windowSize(int& w, int& h) const { SDL_GetWindowSize(window_, &w, &h); }
void SdlWindow::drawableSize(int& w, int& h) const { SDL_GL_GetDrawableSize(window_, &w, &h); }

Letterbox SdlWindow::letterbox() const {
  int w, h;
  windowSize(w, h);
  return Letterbox::fit(w, h);
}

Letterbox SdlWindow::drawableLetterbox() const {
  int w, h;
  drawableSize(w, h);
  return Letterbox::fit(w, h);
}

void SdlWindow::setFullscreen(bool on) {
  if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0)
    logLine(std::string("WARNING: fullscreen switch failed: ") + SDL_GetError());
}

bool SdlWindow::fullscreen() const { return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0; }

bool SdlWindow::makeCurrent() {
  // Switching costs the X server a round trip; most frames it is current already.
  if (SDL_GL_GetCurrentContext() == context_ && SDL_GL_GetCurrentWindow() == window_) return true;
  if (SDL_GL_MakeCurrent(window_, context_) == 0) return true;
  logLine(std::string("ERROR: the window's OpenGL context could not be made current: ") + SDL_GetError());
  return false;
}

void SdlWindow::swap() { SDL_GL_SwapWindow(window_); }

}  // namespace vr
