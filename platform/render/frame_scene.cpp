/*
 * Sorts the world's components into the lists one frame is drawn from. gather() empties the lists,
 * takes the cameras, then walks down from each root; visit() files a node's components before it
 * goes on to the children, so the renderer lists stand in scene order. kindOf() picks the list
 * from a component's type chain, and the static_casts in visit() rely on its answer.
 */
#include "platform/render/frame_scene.h"

#include <iterator>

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
enum class Kind { Other, Trail, Mesh, Sprite, Line, Label, Particles };

// What a component draws as, from its type chain (most derived first). The walk is a few
// pointer compares, where dynamic_cast compared type names for each of the scene's
// components every frame.
Kind kindOf(const Component& c) {
  // types[i] goes with kinds[i], so a new kind must be added to both arrays at the same place. A
  // class derived straight from MeshRenderer matches nothing on the first step, then index 1 at
  // its base, and is filed as Mesh.
  static const TypeInfo* const types[] = {&TrailRenderer::staticType(), &MeshRenderer::staticType(),
                                          &SpriteRenderer::staticType(), &LineRenderer::staticType(),
                                          &TextLabel::staticType(), &ParticleSystem::staticType()};
  static constexpr Kind kinds[] = {Kind::Trail, Kind::Mesh, Kind::Sprite, Kind::Line, Kind::Label, Kind::Particles};
  for (const TypeInfo* t = &c.typeInfo(); t; t = t->base())
    for (size_t i = 0; i < std::size(types); ++i)
      if (t == types[i]) return kinds[i];
  return Kind::Other;
}

void visit(const SceneNode& node, FrameScene& out) {
  // Returning here drops the whole subtree, trails included, since children are reached only
  // through their parent.
  if (!node.activeInHierarchy() || node.isDestroying()) return;
  for (size_t i = 0; i < node.componentCount(); ++i) {
    Component* c = node.component(i);
    if (c->isDestroying()) continue;
    const Kind kind = kindOf(*c);
    if (kind == Kind::Trail) {
      out.trails.push_back(static_cast<TrailRenderer*>(c));  // ages even while disabled
      continue;
    }
    // The trail case has to come before this test, or a disabled trail would be dropped here.
    if (kind == Kind::Other || !c->enabled()) continue;
    switch (kind) {
      case Kind::Mesh: out.meshes.push_back(static_cast<MeshRenderer*>(c)); break;
      case Kind::Sprite: out.sprites.push_back(static_cast<SpriteRenderer*>(c)); break;
      case Kind::Line: out.lines.push_back(static_cast<LineRenderer*>(c)); break;
      case Kind::Label: out.labels.push_back(static_cast<TextLabel*>(c)); break;
      case Kind::Particles: out.particles.push_back(static_cast<ParticleSystem*>(c)); break;
      default: break;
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
