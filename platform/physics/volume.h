#pragma once
// Contact volumes: a box, a sphere or a capsule attached to a node, either a trigger (reports
// overlaps, pushes nothing) or solid. A volume follows its node's world pose and scale at every
// physics step; it takes part only while it is enabled and its node is active.
#include <cstdint>

#include "platform/math/vec.h"
#include "platform/scene/component.h"
#include "platform/templates/type_registry.h"

namespace vr {

class PhysicsScene;
class RigidBody;

class Volume : public Component {
  VR_TYPE(Volume, Component)

 public:
  // Template fields (read at every physics step, so changing them at run time works).
  bool isTrigger = false;
  Vec3 center;  // offset of the shape's centre in the node's local space (scaled with it)

  ~Volume() override;
  static void declare(TypeBuilder<Volume>& t);

  // The rigid body this volume moves with: on its node or the nearest ancestor with an active
  // one; nullptr if none.
  RigidBody* attachedBody() const;
  // Whether a world point lies inside (or on) the volume as it is now placed by its node.
  bool containsPoint(Vec3 world) const;

  enum class Shape { Box, Sphere, Capsule };
  virtual Shape shape() const = 0;
  // World-space extents for a node of this lossy scale: box full size; sphere (r, r, r);
  // capsule (radius, half length of the straight part, radius). Never below a tiny minimum.
  virtual Vec3 scaledDims(Vec3 lossyScale) const = 0;

 protected:
  Volume() = default;
  void onEnable() override;
  void onDisable() override;

 private:
  friend class PhysicsScene;
  PhysicsScene* scene_ = nullptr;  // set while registered
  int entry_ = -1;                 // index in the scene's entry table
};

// A box of `size` (full edge lengths) centred on `center`.
class BoxVolume : public Volume {
  VR_TYPE(BoxVolume, Volume)

 public:
  Vec3 size{1, 1, 1};
  static void declare(TypeBuilder<BoxVolume>& t);
  Shape shape() const override { return Shape::Box; }
  Vec3 scaledDims(Vec3 lossyScale) const override;
};

// A sphere of `radius`; a non-uniform scale uses its largest axis.
class SphereVolume : public Volume {
  VR_TYPE(SphereVolume, Volume)

 public:
  float radius = 0.5f;
  static void declare(TypeBuilder<SphereVolume>& t);
  Shape shape() const override { return Shape::Sphere; }
  Vec3 scaledDims(Vec3 lossyScale) const override;
};

// A capsule along the node's local y axis: `height` is the full length, caps included (never
// less than 2 x radius); the radius scales with the larger of the x and z scales.
class CapsuleVolume : public Volume {
  VR_TYPE(CapsuleVolume, Volume)

 public:
  float radius = 0.5f;
  float height = 2.0f;
  static void declare(TypeBuilder<CapsuleVolume>& t);
  Shape shape() const override { return Shape::Capsule; }
  Vec3 scaledDims(Vec3 lossyScale) const override;
};

}  // namespace vr
