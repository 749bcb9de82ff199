// The debug interface on the window: Dear ImGui with its SDL2 and OpenGL 3 backends, started
// when the first callback appears, drawn over everything else.
#include <SDL.h>
#include <imgui.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>

#include "platform/render/debug_ui.h"
#include "platform/render/gl/gl_device.h"
#include "platform/window/sdl_window.h"

namespace vr::gl {

void Device::initDebugUi() {
  detail::ensureDebugUiContext();
  ImGui_ImplSDL2_InitForOpenGL(window_->sdl(), window_->glContext());
  ImGui_ImplOpenGL3_Init("#version 330 core");
  debugUiReady_ = true;
  window_->eventHook = [](const SDL_Event& e) {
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
}

void Device::shutdownDebugUi() {
  if (!debugUiReady_) return;
  window_->eventHook = nullptr;
  ImGui_ImplOpenGL3_Shutdown();
  ImGui_ImplSDL2_Shutdown();
  debugUiReady_ = false;
}

void Device::drawDebugUi() {
  if (DebugUi::empty()) return;
  if (!debugUiReady_) initDebugUi();
  ImGui_ImplOpenGL3_NewFrame();
  ImGui_ImplSDL2_NewFrame();
  ImGui::NewFrame();
  detail::runDebugUiCallbacks();
  ImGui::Render();
  int w, h;
  window_->drawableSize(w, h);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, w, h);
  ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

}  // namespace vr::gl
