// The debug interface's drawing half: Dear ImGui's OpenGL 3 backend, started when the first
// callback appears, drawn over everything else. The surface supplies the platform half.
#include <imgui.h>
#include <backends/imgui_impl_opengl3.h>

#include "platform/base/log.h"
#include "platform/render/debug_ui.h"
#include "platform/render/gl/gl_device.h"
#include "platform/render/render_surface.h"

namespace vr::gl {

void Device::initDebugUi() {
  debugUiTried_ = true;
  detail::ensureDebugUiContext();
  if (!surface_->startDebugUi()) {
    logLine("WARNING: the debug interface has no input on this surface; it is not drawn");
    return;
  }
  if (!ImGui_ImplOpenGL3_Init("#version 330 core")) {
    surface_->stopDebugUi();
    logLine("WARNING: the debug interface could not start its OpenGL half; it is not drawn");
    return;
  }
  debugUiReady_ = true;
}

void Device::shutdownDebugUi() {
  if (!debugUiReady_) return;
  ImGui_ImplOpenGL3_Shutdown();
  surface_->stopDebugUi();
  debugUiReady_ = false;
}

void Device::drawDebugUi() {
  if (DebugUi::empty()) return;
  if (!debugUiTried_) initDebugUi();
  if (!debugUiReady_) return;
  ImGui_ImplOpenGL3_NewFrame();
  surface_->newDebugUiFrame();
  ImGui::NewFrame();
  detail::runDebugUiCallbacks();
  ImGui::Render();
  int w, h;
  surface_->drawableSize(w, h);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, w, h);
  ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

}  // namespace vr::gl
