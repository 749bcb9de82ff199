// The debug interface's platform half on the SDL window: Dear ImGui's SDL2 backend feeds it
// events, the display size and the clock; the renderer draws what it builds.
#include <SDL.h>
#include <imgui.h>
#include <backends/imgui_impl_sdl.h>

#include "platform/render/debug_ui.h"
#include "platform/window/sdl_window.h"

namespace vr {

bool SdlWindow::startDebugUi() {
  if (debugUi_) return true;
  detail::ensureDebugUiContext();
  if (!ImGui_ImplSDL2_InitForOpenGL(window_, context_)) return false;
  debugUi_ = true;
  eventHook = [](const SDL_Event& e) {
    if (DebugUi::empty()) return false;
    ImGui_ImplSDL2_ProcessEvent(&e);
    const ImGuiIO& io = ImGui::GetIO();
    switch (e.type) {
      case SDL_MOUSEMOTION:
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
      case SDL_MOUSEWHEEL:
        return io.WantCaptureMouse;
      case SDL_KEYDOWN:
      case SDL_KEYUP:
      case SDL_TEXTINPUT:
        return io.WantCaptureKeyboard;
      default:
        return false;
    }
  };
  return true;
}

void SdlWindow::newDebugUiFrame() {
  if (debugUi_) ImGui_ImplSDL2_NewFrame();
}

void SdlWindow::stopDebugUi() {
  if (!debugUi_) return;
  eventHook = nullptr;
  ImGui_ImplSDL2_Shutdown();
  debugUi_ = false;
}

}  // namespace vr
