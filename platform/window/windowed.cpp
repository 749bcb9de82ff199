#include "platform/window/windowed.h"

#include <memory>

#include "platform/base/log.h"
#include "platform/loop/engine.h"
#include "platform/render/gl/gl_device.h"
#include "platform/render/render_system.h"
#include "platform/window/sdl_window_backend.h"

namespace vr {

bool installWindowedRendering(Engine& engine, const WindowOptions& options) {
  std::string error;
  std::shared_ptr<SdlWindow> window = SdlWindow::open(options, error);
  if (!window) {
    logLine("ERROR: no window (" + error + "); running headless");
    return false;
  }
  auto device = std::make_unique<gl::Device>(window);
  if (!device->ok()) {
    logLine("ERROR: renderer not started (" + device->error() + "); running headless");
    return false;
  }
  installRenderSystem(engine);
  engine.system<RenderSystem>()->setDevice(std::move(device));
  engine.setBackend(std::make_unique<SdlWindowBackend>(window, options));
  return true;
}

SideWindow openSideWindow(const WindowOptions& options) {
  std::string error;
  std::shared_ptr<SdlWindow> window = SdlWindow::open(options, error);
  if (!window) {
    logLine("ERROR: no side window (" + error + ")");
    return {};
  }
  auto device = std::make_unique<gl::Device>(window);
  if (!device->ok()) {
    logLine("ERROR: side window's renderer not started (" + device->error() + ")");
    return {};
  }
  return {window, std::move(device)};
}

}  // namespace vr
