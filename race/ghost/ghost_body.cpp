#include "race/ghost/ghost_body.h"

#include <cmath>
#include <memory>

#include "platform/render/mesh_renderer.h"
#include "platform/scene/world.h"

namespace {

// A pale blue glass: the car's own shading shows through, tinted so it never reads as a bot.
vr::Rgba ghostColour(vr::Rgba c) {
  const float k = clGhostBody::cTINT;
  return {c.r * k + 0.7f * (1 - k), c.g * k + 0.92f * (1 - k), c.b * k + 1.0f * (1 - k), clGhostBody::cALPHA};
}

bool hasMesh(const vr::SceneNode& n) {
  if (n.getComponent<vr::MeshRenderer>()) return true;
  for (const vr::SceneNode* c : n.children())
    if (c->activeSelf() && hasMesh(*c)) return true;
  return false;
}

// Trim, badges, spokes and stripes are left out: each see-through part is one more draw (the
// overdraw of a ghost costs most where it covers the car), and the body's shape is what reads.
bool bigEnough(vr::Vec3 scale) { return std::fabs(scale.x * scale.y * scale.z) >= clGhostBody::cMIN_PART_VOLUME; }

void copyChildren(const vr::SceneNode& from, vr::SceneNode& to, vr::Vec3 scale) {
  for (const vr::SceneNode* c : from.children()) {
    if (!c->activeSelf() || c->name() == "BrakeLights" || !hasMesh(*c)) continue;
    const vr::Vec3 s = c->localScale(), chain{scale.x * s.x, scale.y * s.y, scale.z * s.z};
    vr::SceneNode* n = to.world().createNode(c->name(), &to);
    n->setLayer(c->layer());
    n->setLocalPosition(c->localPosition());
    n->setLocalRotation(c->localRotation());
    n->setLocalScale(c->localScale());
    if (const vr::MeshRenderer* m = c->getComponent<vr::MeshRenderer>(); m && bigEnough(chain)) {
      auto* g = n->addComponent<vr::MeshRenderer>();
      g->mesh = m->mesh;
      auto mat = std::make_shared<vr::Material>(m->drawMaterial());
      mat->blend = vr::Material::Blend::Alpha;
      mat->setColor(ghostColour(mat->color()));
      g->material = mat;
      g->mainTexture = m->mainTexture;
    }
    copyChildren(*c, *n, chain);
  }
}

}  // namespace

vr::SceneNode* clGhostBody::mBuild(const vr::SceneNode& aCar, vr::SceneNode* aParent) {
  vr::SceneNode* root = aCar.world().createNode("Ghost", aParent);
  root->setLayer(aCar.layer());
  copyChildren(aCar, *root, {1, 1, 1});
  root->setActive(false);
  return root;
}
