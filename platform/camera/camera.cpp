#include "platform/camera/camera.h"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>

#include "platform/camera/virtual_screen.h"
#include "platform/scene/scene_node.h"
#include "platform/templates/field_checks.h"
#include "platform/templates/value.h"

namespace vr {
namespace {
std::vector<Camera*>& registry() {
  static std::vector<Camera*> cameras;
  return cameras;
}

float tanHalfFov(float fovDeg) { return std::tan(fovDeg * 3.14159265358979f / 360.f); }

std::string text(double d) {
  std::ostringstream o;
  o << d;
  return o.str();
}

// A number the template gives for `key`, else the camera's own default.
double given(const Value& fields, const char* key, double fallback) {
  const Value* v = fields.find(key);
  return v && v->isNumber() ? v->asNumber() : fallback;
}

// The view needs an angle strictly between 0 and 180 degrees and a far plane beyond the near
// one; either fault gives a projection that shows nothing or divides by zero.
bool checkView(const Value& fields, std::string& field, std::string& what) {
  const Camera defaults;  // the code's own values of the fields a template leaves out
  const double fov = given(fields, "fieldOfView", defaults.fieldOfView);
  if (!(fov > 0 && fov < 180)) {
    field = "fieldOfView";
    what = text(fov) + " is not an angle between 0 and 180 degrees";
    return false;
  }
  const double nearPlane = given(fields, "nearPlane", defaults.nearPlane);
  const double farPlane = given(fields, "farPlane", defaults.farPlane);
  if (!(float(farPlane) > float(nearPlane))) {
    field = "farPlane";
    what = text(farPlane) + " is not beyond the near plane (" + text(nearPlane) + ")";
    return false;
  }
  return true;
}
}  // namespace

Camera::Camera() { registry().push_back(this); }

Camera::~Camera() {
  auto& r = registry();
  // std::remove keeps the order of the remaining cameras, which main and activeByDepth rely on.
  r.erase(std::remove(r.begin(), r.end(), this), r.end());
}

void Camera::declare(TypeBuilder<Camera>& t) {
  t.field<&Camera::orthographic>("orthographic");
  t.field<&Camera::fieldOfView>("fieldOfView");
  t.field<&Camera::nearPlane>("nearPlane", 1e-6, 1e6);
  t.field<&Camera::farPlane>("farPlane", 1e-6, 1e9);
  t.field<&Camera::orthographicSize>("orthographicSize", 1e-6, 1e9);
  addFieldsCheck(staticType(), &checkView);
  t.field<&Camera::depth>("depth");
  t.field<&Camera::clearColor>("clearColor");
  t.field<&Camera::clearDepthOnly>("clearDepthOnly");
  t.field<&Camera::cullingMask>("cullingMask");
}

float Camera::aspect() const { return VirtualScreen::aspect(); }

Mat4 Camera::viewMatrix() const { return Mat4::view(node().position(), node().rotation()); }

Mat4 Camera::projectionMatrix() const {
  float n = nearPlane, f = farPlane;
  // Written as a negation so that a NaN far plane also takes the fallback.
  if (!(f > n)) f = n + 0.01f;  // a degenerate range would divide by zero
  if (orthographic) {
    float h = orthographicSize, w = orthographicSize * aspect();
    return Mat4::ortho(-w, w, -h, h, n, f);
  }
  return Mat4::perspective(fieldOfView, aspect(), n, f);
}

Vec3 Camera::worldToViewport(Vec3 world) const {
  Vec3 v = viewMatrix().transformPoint(world);
  float hx, hy;  // half extents of the view at the point's distance
  if (orthographic) {
    hy = orthographicSize;
  } else {
    // A point on the camera plane has no screen position; keep it finite.
    float d = std::fabs(v.z) < 1e-6f ? (v.z < 0 ? -1e-6f : 1e-6f) : v.z;
    // Behind the camera d is negative and so are both half extents, which mirrors the point.
    hy = d * tanHalfFov(fieldOfView);
  }
  hx = hy * aspect();
  return {0.5f + 0.5f * v.x / hx, 0.5f + 0.5f * v.y / hy, v.z};
}

Vec3 Camera::worldToScreen(Vec3 world) const {
  Vec3 p = worldToViewport(world);
  return {p.x * VirtualScreen::width(), p.y * VirtualScreen::height(), p.z};
}

Vec3 Camera::screenToWorld(Vec3 screen) const {
  // Maps 0..768 to -1..1, so x = 576 gives 0.5, halfway from the centre to the right edge.
  float nx = screen.x / VirtualScreen::width() * 2.f - 1.f;
  float ny = screen.y / VirtualScreen::height() * 2.f - 1.f;
  float hy = orthographic ? orthographicSize : screen.z * tanHalfFov(fieldOfView);
  float hx = hy * aspect();
  Vec3 view{nx * hx, ny * hy, screen.z};
  return node().position() + node().rotation() * view;
}

Camera* Camera::main() {
  for (Camera* c : registry())
    if (c->isActiveAndEnabled() && c->node().compareTag("MainCamera")) return c;
  return nullptr;
}

std::span<Camera* const> Camera::all() { return registry(); }

void Camera::activeByDepth(std::vector<Camera*>& out) {
  // Inserting each after the equal depths keeps creation order without the buffer that
  // stable_sort takes, so a frame allocates nothing once `out` has grown.
  out.clear();
  // Cameras created as A, B, C with depths 1, 0, 1 come out as B, A, C: upper_bound places C after
  // A.
  for (Camera* c : registry())
    if (c->isActiveAndEnabled())
      out.insert(std::upper_bound(out.begin(), out.end(), c->depth,
                                  [](float d, const Camera* x) { return d < x->depth; }),
                 c);
}

}  // namespace vr
