/*
 * Pairs an SDL window with an OpenGL device, for an engine or for a side window. For an engine,
 * the remembered state is merged into the options first, then window and device are opened, and
 * the engine is changed only once both exist.
 */
#include "platform/window/windowed.h"

#include <memory>

#include "platform/base/log.h"
#include "platform/loop/engine.h"
#include "platform/render/gl/gl_device.h"
#include "platform/render/render_system.h"
#include "platform/window/sdl_window_backend.h"
#include "platform/window/window_state.h"

namespace vr {

namespace {
// A window and its renderer; both empty after one "ERROR: " line ending in `whenFailed`.
SideWindow openWithRenderer(const WindowOptions& options, const std::string& whenFailed) {
  std::string error;
  std::shared_ptr<SdlWindow> window = SdlWindow::open(options, error);
  if (!window) {
    logLine("ERROR: no window (" + error + ")" + whenFailed);
    return {};
  }
  // The device needs the open window. If it fails, the empty result drops both, so a caller can
  // test either one.
  auto device = std::make_unique<gl::Device>(window);
  if (!device->ok()) {
    logLine("ERROR: renderer not started (" + device->error() + ")" + whenFailed);
    return {};
  }
  return {window, std::move(device)};
}

// The options with the remembered size and fullscreen flag in place of the defaults.
WindowOptions withRememberedState(WindowOptions o) {
  // Any explicit size or fullscreen request switches the remembered state off as a whole: a width
  // of 800 alone already means the file is not read.
  if (o.stateFile.empty() || o.width > 0 || o.height > 0 || o.fullscreen) return o;
  WindowState s;
  std::string error;
  if (loadWindowState(o.stateFile, s, error)) {
    o.width = s.width;
    o.height = s.height;
    o.fullscreen = s.fullscreen;
  } else if (!error.empty()) {
    logLine("WARNING: window state " + o.stateFile + " ignored: " + error);
  }
  return o;
}
}  // namespace

bool installWindowedRendering(Engine& engine, const WindowOptions& asked) {
  const WindowOptions options = withRememberedState(asked);
  SideWindow w = openWithRenderer(options, "; running headless");
  if (!w.device) return false;
  // The render system has to be installed before it can be looked up to receive the device. The
  // device is moved out of `w`, while `w.window` stays valid for the backend.
  installRenderSystem(engine);
  engine.system<RenderSystem>()->setDevice(std::move(w.device));
  engine.setBackend(std::make_unique<SdlWindowBackend>(w.window, options));
  return true;
}

SideWindow openSideWindow(const WindowOptions& options) { return openWithRenderer(options, " for the side window"); }

}  // namespace vr
