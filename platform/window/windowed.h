#pragma once
// Switches an engine from headless to a real window: the SDL window becomes the frame loop's
// backend and the render system draws with OpenGL into it.
#include <memory>

#include "platform/render/render_system.h"
#include "platform/window/sdl_window.h"

namespace vr {

class Engine;

// A second window with its own renderer, outside any engine: a tool draws its frames by hand
// (device->drawFrame, then window->swap) to compare against the engine's window in the same
// process. Both empty (after one "ERROR: " line) when it cannot open.
struct SideWindow {
  std::shared_ptr<SdlWindow> window;
  std::unique_ptr<RenderDevice> device;
};
SideWindow openSideWindow(const WindowOptions& options);

// Opens the window, installs its backend and the OpenGL renderer. Call once, before the
// first frame. False (after one "ERROR: " line) when there is no display or no OpenGL 3.3;
// the engine then stays headless and runs on.
bool installWindowedRendering(Engine& engine, const WindowOptions& options = {});

}  // namespace vr
