/*
 * Implements the scene hierarchy: activation, reparenting, searches, transforms and component
 * attachment. Only local transforms are stored, and world values are computed by walking the
 * parent chain on each call, so there is no cached pose to invalidate. The active state is the
 * exception: it is cached per node and pushed down the subtree, with components told along the
 * way. Parentless nodes live in the world's root list, which serves as their sibling list.
 */
#include "platform/scene/scene_node.h"

#include <algorithm>

#include "platform/scene/world.h"

namespace vr {

NodeRef::NodeRef(const SceneNode* node) {
  if (node) {
    index_ = node->slot_;
    gen_ = node->gen_;
  }
}

SceneNode::~SceneNode() = default;

void SceneNode::setActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  refreshActive(parent_ ? parent_->activeInHierarchy_ : true);
}

// A node's state depends only on its own flag and its parent's state, so an unchanged result ends
// the walk for the whole subtree. Switching on a child of an inactive parent therefore records the
// flag but notifies no one.
void SceneNode::refreshActive(bool parentActive) {
  bool now = parentActive && activeSelf_;
  if (now == activeInHierarchy_) return;
  // Stored before the callbacks because syncLive reads it through isActiveAndEnabled.
  activeInHierarchy_ = now;
  // Index loops: a callback may add components or children.
  for (size_t i = 0; i < components_.size(); ++i) components_[i]->syncLive();
  for (size_t i = 0; i < children_.size(); ++i) children_[i]->refreshActive(now);
}

void SceneNode::markDestroying() {
  destroying_ = true;
  for (SceneNode* c : children_) c->markDestroying();
}

void SceneNode::setParent(SceneNode* parent, bool keepWorldPose) {
  // Out of every child list while its destruction runs: it is gone by the frame's end anyway.
  if (parent == parent_ || detached_) return;
  // Starting at the new parent itself also rejects making a node its own parent.
  for (SceneNode* p = parent; p; p = p->parent_)
    if (p == this) return;  // would make a cycle
  // The world pose must be read before parent_ changes, since these getters walk the old chain.
  Vec3 wp = position();
  Quat wr = rotation();
  Vec3 ws = lossyScale();
  auto& from = parent_ ? parent_->children_ : world_->roots_;
  from.erase(std::remove(from.begin(), from.end(), this), from.end());
  parent_ = parent;
  (parent ? parent->children_ : world_->roots_).push_back(this);
  if (keepWorldPose) {
    // parent_ is already the new one, so the setters convert into its space.
    setPosition(wp);
    setRotation(wr);
    Vec3 ps = parent ? parent->lossyScale() : Vec3::one();
    // A world scale of 6 under a parent scale of 2 becomes 3 locally; on a zero parent axis the
    // world value is kept.
    auto div = [](float a, float b) { return b != 0 ? a / b : a; };
    localScale_ = {div(ws.x, ps.x), div(ws.y, ps.y), div(ws.z, ps.z)};
  }
  // Comes last so that callbacks see the final parent and pose; moving under an inactive parent
  // disables components here.
  refreshActive(parent ? parent->activeInHierarchy_ : true);
}

SceneNode* SceneNode::findChild(std::string_view name) const {
  for (SceneNode* c : children_)
    if (c->name_ == name && !c->destroying_) return c;
  return nullptr;
}

SceneNode* SceneNode::find(std::string_view path) const {
  const SceneNode* n = this;
  while (!path.empty() && n) {
    size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    // Empty parts and "." stay on the current node, so "/Panel//Button" equals "Panel/Button" and
    // an empty path returns this node.
    if (!part.empty() && part != ".") n = n->findChild(part);
    if (slash == std::string_view::npos) break;
    path.remove_prefix(slash + 1);
  }
  return const_cast<SceneNode*>(n);
}

std::vector<SceneNode*> SceneNode::findChildrenWithTag(std::string_view tag) const {
  std::vector<SceneNode*> out;
  struct Walk {
    static void go(const SceneNode* n, std::string_view tag, std::vector<SceneNode*>& out) {
      for (SceneNode* c : n->children_) {
        if (c->tag_ == tag && !c->destroying_) out.push_back(c);
        go(c, tag, out);
      }
    }
  };
  Walk::go(this, tag, out);
  return out;
}

int SceneNode::siblingIndex() const {
  const auto& list = parent_ ? parent_->children_ : world_->roots_;
  auto it = std::find(list.begin(), list.end(), this);
  return it == list.end() ? -1 : int(it - list.begin());
}

std::string SceneNode::path() const {
  std::string p = parent_ ? parent_->path() : std::string();
  return p + "/" + name_;
}

SceneNode* SceneNode::root() {
  SceneNode* n = this;
  while (n->parent_) n = n->parent_;
  return n;
}

Vec3 SceneNode::lossyScale() const {
  Vec3 s = localScale_;
  for (const SceneNode* p = parent_; p; p = p->parent_) s = Vec3::scale(s, p->localScale_);
  return s;
}

SceneNode::WorldPose SceneNode::worldPose() const {
  WorldPose w{localPosition_, localRotation_, localScale_};
  for (const SceneNode* n = parent_; n; n = n->parent_) {
    // Each ancestor scales, then rotates, then translates: x = 1 under a parent with scale 2, no
    // rotation and position 5 becomes 7.
    w.position = n->localPosition_ + n->localRotation_ * Vec3::scale(w.position, n->localScale_);
    w.rotation = n->localRotation_ * w.rotation;
    w.scale = Vec3::scale(w.scale, n->localScale_);
  }
  return w;
}

Vec3 SceneNode::transformPoint(Vec3 local) const {
  Vec3 p = local;
  // Starts at this node, so its own transform applies; position() starts at the parent because
  // localPosition_ is already in parent space.
  for (const SceneNode* n = this; n; n = n->parent_)
    p = n->localPosition_ + n->localRotation_ * Vec3::scale(p, n->localScale_);
  return p;
}

Vec3 SceneNode::inverseTransformPoint(Vec3 world) const {
  // Recursion undoes the root's transform first and this node's last, each in reverse order: 7 - 5
  // = 2, then 2 / 2 = 1. A zero scale axis yields 0.
  Vec3 p = parent_ ? parent_->inverseTransformPoint(world) : world;
  p = localRotation_.inverse() * (p - localPosition_);
  auto div = [](float a, float b) { return b != 0 ? a / b : 0.f; };
  return {div(p.x, localScale_.x), div(p.y, localScale_.y), div(p.z, localScale_.z)};
}

Vec3 SceneNode::position() const { return parent_ ? parent_->transformPoint(localPosition_) : localPosition_; }

void SceneNode::setPosition(Vec3 world) {
  localPosition_ = parent_ ? parent_->inverseTransformPoint(world) : world;
}

Quat SceneNode::rotation() const {
  Quat q = localRotation_;
  for (const SceneNode* p = parent_; p; p = p->parent_) q = p->localRotation_ * q;
  return q;
}

void SceneNode::setRotation(Quat world) {
  localRotation_ = parent_ ? (parent_->rotation().inverse() * world).normalized() : world;
}

void SceneNode::translate(Vec3 offset, bool selfSpace) {
  // The offset is rotated but not scaled, so its length is in world units even on a scaled node.
  Vec3 d = selfSpace ? rotation() * offset : offset;
  setPosition(position() + d);
}

void SceneNode::rotate(Vec3 eulerDeg, bool selfSpace) {
  Quat r = Quat::euler(eulerDeg);
  if (selfSpace)
    localRotation_ = (localRotation_ * r).normalized();
  else
    setRotation((r * rotation()).normalized());
}

Component* SceneNode::attach(std::unique_ptr<Component> c, bool deferCreate) {
  Component* raw = c.get();
  // Owner and list entry are set before registration and syncLive, which may run onCreate and
  // onEnable before attach returns.
  raw->node_ = this;
  components_.push_back(std::move(c));
  world_->registerComponent(raw);
  if (!deferCreate) raw->syncLive();
  return raw;
}

}  // namespace vr
