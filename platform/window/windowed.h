#pragma once
// Switches an engine from headless to a real window: the SDL window becomes the frame loop's
// backend and the render system draws with OpenGL into it.
#include "platform/window/sdl_window.h"

namespace vr {

class Engine;

// Opens the window, installs its backend and the OpenGL renderer. Call once, before the
// first frame. False (after one "ERROR: " line) when there is no display or no OpenGL 3.3;
// the engine then stays headless and runs on.
bool installWindowedRendering(Engine& engine, const WindowOptions& options = {});

}  // namespace vr
