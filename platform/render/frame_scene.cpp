/*
 * Builds one frame's draw lists by walking the node trees depth first, a node's own components
 * before its children. gather empties the lists, has Camera fill in the cameras, then runs visit
 * on each root, which files components by their concrete type. The order in which meshes arrive
 * here later breaks ties when the camera pass sorts its batches.
 */
#include "platform/render/frame_scene.h"

#include "platform/camera/camera.h"
#include "platform/particles/particle_system.h"
#include "platform/render/line_renderer.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/sprite_renderer.h"
#include "platform/render/trail_renderer.h"
#include "platform/scene/scene_node.h"
#include "platform/scene/world.h"
#include "platform/text/text_label.h"

namespace vr {
namespace {
void visit(const SceneNode& node, FrameScene& out) {
  // Returning here leaves out the whole subtree, not just this node.
  if (!node.activeInHierarchy() || node.isDestroying()) return;
  for (size_t i = 0; i < node.componentCount(); ++i) {
    Component* c = node.component(i);
    if (c->isDestroying()) continue;
    if (auto* t = dynamic_cast<TrailRenderer*>(c)) {
      out.trails.push_back(t);  // ages even while disabled
      continue;
    }
    // This check has to follow the trail test, or a disabled trail would stop ageing.
    if (!c->enabled()) continue;
    if (auto* r = dynamic_cast<Renderer*>(c)) {
      if (auto* m = dynamic_cast<MeshRenderer*>(r)) out.meshes.push_back(m);
      else if (auto* s = dynamic_cast<SpriteRenderer*>(r)) out.sprites.push_back(s);
      else if (auto* l = dynamic_cast<LineRenderer*>(r)) out.lines.push_back(l);
    } else if (auto* t = dynamic_cast<TextLabel*>(c)) {
      out.labels.push_back(t);
    } else if (auto* p = dynamic_cast<ParticleSystem*>(c)) {
      out.particles.push_back(p);
    }
  }
  for (const SceneNode* child : node.children()) visit(*child, out);
}
}  // namespace

void FrameScene::gather(World& world) {
  cameras.clear();
  meshes.clear();
  sprites.clear();
  lines.clear();
  trails.clear();
  labels.clear();
  particles.clear();
  Camera::activeByDepth(cameras);
  for (const SceneNode* root : world.roots()) visit(*root, *this);
}

}  // namespace vr
