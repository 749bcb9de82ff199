/*
 * Blends the unscaled frame time into a running value on update, then formats and draws that value
 * on late update, so the label includes the current frame.
 */
#include "services/dev_tools/fps_display.h"

#include <cmath>
#include <cstdio>

#include "platform/camera/virtual_screen.h"
#include "platform/loop/time.h"
#include "platform/render/overlay.h"
#include "platform/templates/type_registry.h"

void clFPS::declare(vr::TypeBuilder<clFPS>& t) { (void)t; }

std::string clFPS::mText(float aDeltaTime) {
  // For example, 0.0167 s reads "16.7 ms (60 fps)".
  const float fps = aDeltaTime > 0 ? 1.0f / aDeltaTime : 0.0f;
  char buf[64];
  // Halves round away from zero, as the format's custom patterns do.
  std::snprintf(buf, sizeof buf, "%.1f ms (%.0f fps)", std::round(aDeltaTime * 10000.0f) / 10.0f, std::round(fps));
  return buf;
}

// The value starts at 0 and climbs: steady 20 ms frames give 2 ms, then 3.8 ms.
void clFPS::onUpdate() { deltaTime += (vr::Time::unscaledDeltaTime() - deltaTime) * cSMOOTHING; }

void clFPS::onLateUpdate() {
  const int height = 2 * vr::VirtualScreen::kHeight / 100;
  const float top = vr::VirtualScreen::height() - cTOP;
  const vr::ScreenRect r{0, top - float(height), vr::VirtualScreen::width(), float(height)};
  vr::Overlay::get().drawLabel(r, mText(deltaTime), height, vr::Rgba{1, 1, 1, 1}, cDEPTH);
}
