/*
 * Resolves what a mesh renderer draws with and where its mesh stands in the world. The draw
 * getters choose between the renderer's own settings and the material's, while placement() caches
 * the matrix, normals and bounds behind a key of pose and mesh.
 */
#include "platform/render/mesh_renderer.h"

#include "platform/scene/scene_node.h"

namespace vr {

void MeshRenderer::declare(TypeBuilder<MeshRenderer>& t) {
  t.field<&MeshRenderer::mesh>("mesh");
  t.field<&MeshRenderer::material>("material");
  t.field<&MeshRenderer::mainTexture>("mainTexture");
  t.field<&MeshRenderer::sortingOrder>("sortingOrder");
}

Material& MeshRenderer::ownMaterial() {
  // Comparing with `own_` notices a material assigned since the last call: that one is copied
  // afresh, and earlier changes to the old copy are not carried over.
  if (!own_ || material != own_) {
    own_ = material ? std::make_shared<Material>(*material) : std::make_shared<Material>();
    material = own_;
  }
  return *own_;
}

const Material& MeshRenderer::drawMaterial() const {
  static const Material fallback;
  return material ? *material : fallback;
}

const Texture* MeshRenderer::drawTexture() const {
  if (mainTexture) return mainTexture.get();
  return material ? material->mainTexture.get() : nullptr;
}

}  // namespace vr

namespace vr {

// Centre and half sizes: the cylinder's height of 2 gives a y extent of 1.
Bounds MeshRenderer::localBounds(PrimitiveMesh mesh) {
  switch (mesh) {
    case PrimitiveMesh::Box:
    case PrimitiveMesh::Sphere: return {{0, 0, 0}, {0.5f, 0.5f, 0.5f}};
    case PrimitiveMesh::Cylinder: return {{0, 0, 0}, {0.5f, 1, 0.5f}};
    case PrimitiveMesh::Plane: return {{0, 0, 0}, {5, 0, 5}};
    case PrimitiveMesh::Quad: return {{0, 0, 0}, {0.5f, 0.5f, 0}};
    case PrimitiveMesh::None: break;
  }
  return {};
}

const MeshPlacement& MeshRenderer::placement() const {
  const SceneNode::WorldPose pose = node().worldPose();
  PlacementKey key{pose.position, pose.scale, pose.rotation, mesh};
  // `placed_` covers the first call, when `placedFor_` still holds defaults that no placement was
  // computed for.
  if (placed_ && key == placedFor_) return placement_;
  placedFor_ = key;
  placed_ = true;
  placement_.model = Mat4::trs(key.position, key.rotation, key.scale);
  const Vec3 s = key.scale;
  // Dividing needs every scale to be non-zero; a flattened mesh takes the general inverse instead.
  // With scale (2, 1, 1) the first column is halved.
  if (s.x != 0 && s.y != 0 && s.z != 0) {
    // The inverse transpose of rotation * scale is rotation / scale, column by column.
    const Mat4 r = Mat4::rotation(key.rotation);
    const float inv[3] = {1 / s.x, 1 / s.y, 1 / s.z};
    for (int c = 0; c < 3; ++c)
      for (int row = 0; row < 3; ++row) placement_.normal[c * 3 + row] = r.at(row, c) * inv[c];
  } else {
    Mat4 inv = placement_.model.inverse().transposed();
    for (int c = 0; c < 3; ++c)
      for (int row = 0; row < 3; ++row) placement_.normal[c * 3 + row] = inv.at(row, c);
  }
  placement_.bounds = Bounds::transformed(localBounds(mesh), placement_.model);
  return placement_;
}

// Pass 0 checks the pose on every call. Within one non-zero pass, a move made after the first call
// goes unnoticed until the number changes.
const MeshPlacement& MeshRenderer::placement(uint64_t pass) const {
  if (pass != 0 && pass == checkedInPass_) return placement_;
  checkedInPass_ = pass;
  return placement();
}

}  // namespace vr
