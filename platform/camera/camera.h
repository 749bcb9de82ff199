#pragma once
// A camera on a scene node: it looks along the node's +z with the node's up as +y, and shows
// the whole virtual screen (aspect 768 / 1024). Cameras draw in increasing `depth`; each one
// clears (colour and depth, or depth only) and then draws the renderers on its layers.
//
// Screen points are in virtual-screen units, bottom-left origin, y up; the third component of
// a screen point is the distance in world units in front of the camera along its view axis.
#include <cstdint>
#include <span>
#include <vector>

#include "platform/camera/frustum.h"
#include "platform/math/color.h"
#include "platform/math/mat4.h"
#include "platform/math/vec.h"
#include "platform/scene/component.h"
#include "platform/templates/type_registry.h"

namespace vr {

class Camera : public Component {
  VR_TYPE(Camera, Component)

 public:
  Camera();
  ~Camera() override;
  static void declare(TypeBuilder<Camera>& t);

  // ---- fields (set by templates or at run time; read when the frame is drawn) ----
  bool orthographic = false;
  float fieldOfView = 60.f;       // vertical, degrees (perspective)
  float nearPlane = 0.3f;
  float farPlane = 1000.f;
  float orthographicSize = 5.f;   // half the view's height in world units (orthographic)
  float depth = 0.f;              // draw order: lower depth draws first
  Rgba clearColor{0.19f, 0.30f, 0.47f, 1.f};
  bool clearDepthOnly = false;    // keep the colour of the cameras drawn before
  uint32_t cullingMask = 0xffffffffu;  // bit i: draws nodes on layer i

  // Width over height of the view: always the virtual screen's.
  float aspect() const;
  // Whether a node on `layer` is drawn by this camera.
  bool seesLayer(int layer) const { return layer >= 0 && layer < 32 && (cullingMask >> layer) & 1u; }

  // World to view space (the inverse of the node's position and rotation; scale is ignored).
  Mat4 viewMatrix() const;
  // View space to clip space (OpenGL conventions, see mat4.h).
  Mat4 projectionMatrix() const;
  Mat4 viewProjectionMatrix() const { return projectionMatrix() * viewMatrix(); }
  // What the camera can see now, for leaving out things outside its view.
  Frustum frustum() const { return Frustum::fromViewProjection(viewProjectionMatrix()); }

  // A world point as (screen x, screen y, distance along the view axis). A point behind a
  // perspective camera gets a negative distance and a mirrored screen position.
  Vec3 worldToScreen(Vec3 world) const;
  // The world point at screen (x, y) and `screen.z` world units in front of the camera.
  Vec3 screenToWorld(Vec3 screen) const;
  // A world point in viewport units: (0, 0) bottom-left to (1, 1) top-right, z as above.
  Vec3 worldToViewport(Vec3 world) const;

  // The first active and enabled camera whose node is tagged "MainCamera", or nullptr.
  static Camera* main();
  // Every camera that exists (active or not), in creation order. Valid until one is created
  // or destroyed.
  static std::span<Camera* const> all();
  // The active and enabled cameras, sorted by depth (equal depths keep creation order).
  static void activeByDepth(std::vector<Camera*>& out);
};

}  // namespace vr
