#pragma once
// A built-in mesh drawn with a material. Sizes of the primitives (before the node's scale):
//   Box       1 x 1 x 1, centred
//   Sphere    diameter 1, centred
//   Cylinder  diameter 1, height 2 along y, centred
//   Plane     10 x 10 in the xz plane, facing +y
//   Quad      1 x 1 in the xy plane, facing -z (towards a camera that looks along +z)
#include <memory>

#include "platform/camera/frustum.h"
#include "platform/math/mat4.h"
#include "platform/render/material.h"
#include "platform/render/renderer.h"
#include "platform/templates/type_registry.h"

namespace vr {

enum class PrimitiveMesh { None, Box, Sphere, Cylinder, Plane, Quad };

template <>
struct EnumNames<PrimitiveMesh> {
  static constexpr std::pair<const char*, int> names[] = {
      {"None", 0}, {"Box", 1}, {"Sphere", 2}, {"Cylinder", 3}, {"Plane", 4}, {"Quad", 5}};
};

// Where a mesh renderer's mesh is in the world for its node's current pose.
struct MeshPlacement {
  Mat4 model;          // mesh to world
  float normal[9]{};   // the inverse transpose of the model's 3 x 3, column-major
  Bounds bounds;       // the mesh's box in world space
};

class MeshRenderer : public Renderer {
  VR_TYPE(MeshRenderer, Renderer)

 public:
  static void declare(TypeBuilder<MeshRenderer>& t);

  PrimitiveMesh mesh = PrimitiveMesh::Box;
  // The shared material; null draws lit white.
  std::shared_ptr<Material> material;
  // Replaces the material's main texture for this renderer only (null: the material's).
  std::shared_ptr<const Texture> mainTexture;

  // This renderer's own material: the first call copies the shared one (or a default), so
  // changes affect this renderer alone.
  Material& ownMaterial();
  // The material to draw with (never null).
  const Material& drawMaterial() const;
  // The texture to draw with: the override, else the material's (may be null).
  const Texture* drawTexture() const;

  // The mesh's placement for the node's pose now. Kept between calls and worked out again
  // only when the node's world position, rotation or scale, or the mesh, has changed.
  const MeshPlacement& placement() const;
  // The same, checked once per `pass` (non-zero): a renderer numbers its passes, in which
  // nothing moves, and asks as often as it likes.
  const MeshPlacement& placement(uint64_t pass) const;
  // The box of a built-in mesh in its own space (empty for None).
  static Bounds localBounds(PrimitiveMesh mesh);

 private:
  std::shared_ptr<Material> own_;  // the copy made by ownMaterial()
  struct PlacementKey {
    Vec3 position, scale;
    Quat rotation;
    PrimitiveMesh mesh = PrimitiveMesh::None;
    bool operator==(const PlacementKey&) const = default;
  };
  mutable PlacementKey placedFor_;
  mutable bool placed_ = false;
  mutable uint64_t checkedInPass_ = 0;
  mutable MeshPlacement placement_;
};

}  // namespace vr
