#include "platform/render/mesh_renderer.h"

namespace vr {

void MeshRenderer::declare(TypeBuilder<MeshRenderer>& t) {
  t.field<&MeshRenderer::mesh>("mesh");
  t.field<&MeshRenderer::material>("material");
  t.field<&MeshRenderer::mainTexture>("mainTexture");
  t.field<&MeshRenderer::sortingOrder>("sortingOrder");
}

Material& MeshRenderer::ownMaterial() {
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
