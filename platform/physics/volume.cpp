/*
 * Ties box, sphere and capsule volumes to the physics scene and turns their template sizes into
 * world-space extents. Enabling registers a volume, disabling or destroying it removes it. The
 * scene's sync and containsPoint() both use scaledDims(), so the simulated shape and the point
 * test agree on size.
 */
#include "platform/physics/volume.h"

#include <algorithm>
#include <cmath>

#include "platform/physics/physics_scene.h"
#include "platform/physics/rigid_body.h"
#include "platform/physics/shape_math.h"
#include "platform/scene/scene_node.h"

namespace vr {
namespace {
// Degenerate sizes (a zero scale) still make a valid shape.
constexpr float kMinDim = 1e-4f;
// Mirrored nodes have negative scales; extents need only the magnitude.
Vec3 absScale(Vec3 s) { return {std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)}; }
}  // namespace

Volume::~Volume() {
  if (scene_) scene_->removeVolume(*this);
}

void Volume::declare(TypeBuilder<Volume>& t) {
  t.field<&Volume::isTrigger>("isTrigger").field<&Volume::center>("center");
}

void Volume::onEnable() {
  if (!scene_)
    if (PhysicsScene* s = PhysicsScene::current()) s->addVolume(*this);
}

void Volume::onDisable() {
  if (scene_) scene_->removeVolume(*this);
}

// A disabled or inactive body does not end the search; the walk goes on to the remaining
// components and then the ancestors.
RigidBody* Volume::attachedBody() const {
  for (const SceneNode* n = &node(); n; n = n->parent())
    for (size_t i = 0; i < n->componentCount(); ++i)
      if (auto* b = dynamic_cast<RigidBody*>(n->component(i)))
        if (b->isActiveAndEnabled()) return b;
  return nullptr;
}

bool Volume::containsPoint(Vec3 world) const {
  const SceneNode& n = node();
  // Only position and rotation are undone here. Scale stays in the point and is matched by the
  // scaled extents.
  Vec3 local = n.rotation().inverse() * (world - n.transformPoint(center));
  return shape_math::insideLocal(shape(), scaledDims(n.lossyScale()), local);
}

void BoxVolume::declare(TypeBuilder<BoxVolume>& t) { t.field<&BoxVolume::size>("size"); }

Vec3 BoxVolume::scaledDims(Vec3 s) const {
  // Size (1, 2, 1) under scale (2, -1, 0) gives (2, 2, 0.0001).
  Vec3 d = Vec3::scale(absScale(size), absScale(s));
  return {std::max(d.x, kMinDim), std::max(d.y, kMinDim), std::max(d.z, kMinDim)};
}

void SphereVolume::declare(TypeBuilder<SphereVolume>& t) { t.field<&SphereVolume::radius>("radius"); }

Vec3 SphereVolume::scaledDims(Vec3 s) const {
  Vec3 a = absScale(s);
  float r = std::max(std::fabs(radius) * std::max({a.x, a.y, a.z}), kMinDim);
  return {r, r, r};
}

void CapsuleVolume::declare(TypeBuilder<CapsuleVolume>& t) {
  t.field<&CapsuleVolume::radius>("radius").field<&CapsuleVolume::height>("height");
}

Vec3 CapsuleVolume::scaledDims(Vec3 s) const {
  Vec3 a = absScale(s);
  float r = std::max(std::fabs(radius) * std::max(a.x, a.z), kMinDim);
  // Half the full length minus one cap: radius 0.5 and height 2 at scale 1 leave 0.5. A height
  // below two radii gives 0, which makes the capsule a sphere.
  float half = std::max(std::fabs(height) * a.y * 0.5f - r, 0.0f);
  return {r, half, r};
}

}  // namespace vr
