#pragma once
// A node of the scene: name, tag, layer, active flag, place in the hierarchy, transform and
// attached components. Nodes are created and destroyed through the World; hold NodeRef, not
// SceneNode*, across frames.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math/quat.h"
#include "platform/math/vec.h"
#include "platform/scene/component.h"
#include "platform/scene/handle.h"

namespace vr {

class World;

class SceneNode {
 public:
  SceneNode(const SceneNode&) = delete;
  SceneNode& operator=(const SceneNode&) = delete;
  ~SceneNode();

  const std::string& name() const { return name_; }
  void setName(std::string name) { name_ = std::move(name); }
  const std::string& tag() const { return tag_; }
  void setTag(std::string tag) { tag_ = std::move(tag); }
  bool compareTag(std::string_view tag) const { return tag_ == tag; }
  // Layer index 0..31 (names in the Layers table).
  int layer() const { return layer_; }
  void setLayer(int layer) { layer_ = layer; }

  // The node's own active flag.
  bool activeSelf() const { return activeSelf_; }
  // Active itself and every ancestor active.
  bool activeInHierarchy() const { return activeInHierarchy_; }
  // Shows or hides the node and its subtree; components are told at once (onEnable/onDisable,
  // and onCreate for ones never active before).
  void setActive(bool active);
  // True once destroy() has been asked for this node or an ancestor (it lives to frame end).
  bool isDestroying() const { return destroying_; }
  NodeRef ref() const { return NodeRef(this); }

  // ---- hierarchy ----
  SceneNode* parent() const { return parent_; }
  size_t childCount() const { return children_.size(); }
  SceneNode* child(size_t i) const { return children_[i]; }
  const std::vector<SceneNode*>& children() const { return children_; }
  // Moves the node under `parent` (nullptr: a root). With keepWorldPose the world position,
  // rotation and scale stay; without it the local values stay.
  void setParent(SceneNode* parent, bool keepWorldPose = true);
  // The node at a path of child names below this one ("Panel/Button"); nullptr if none.
  SceneNode* find(std::string_view path) const;
  // The first direct child of that name.
  SceneNode* findChild(std::string_view name) const;
  // Every descendant (not this node) with that tag, depth first in child order.
  std::vector<SceneNode*> findChildrenWithTag(std::string_view tag) const;
  // Index among the parent's children (or among the roots).
  int siblingIndex() const;
  // Path from the root, "/Root/Child".
  std::string path() const;
  SceneNode* root();

  // ---- transform ----
  Vec3 localPosition() const { return localPosition_; }
  void setLocalPosition(Vec3 p) { localPosition_ = p; }
  Quat localRotation() const { return localRotation_; }
  void setLocalRotation(Quat q) { localRotation_ = q; }
  Vec3 localScale() const { return localScale_; }
  void setLocalScale(Vec3 s) { localScale_ = s; }
  Vec3 localEulerAngles() const { return localRotation_.eulerDeg(); }
  void setLocalEulerAngles(Vec3 deg) { localRotation_ = Quat::euler(deg); }
  Vec3 position() const;
  void setPosition(Vec3 world);
  Quat rotation() const;
  void setRotation(Quat world);
  Vec3 eulerAngles() const { return rotation().eulerDeg(); }
  void setEulerAngles(Vec3 deg) { setRotation(Quat::euler(deg)); }
  // Product of the scales up the hierarchy (exact without rotated non-uniform scales).
  Vec3 lossyScale() const;
  // position(), rotation() and lossyScale() from one walk up the hierarchy, the same values.
  struct WorldPose {
    Vec3 position;
    Quat rotation;
    Vec3 scale;
  };
  WorldPose worldPose() const;
  // Local point of this node to world space, and back.
  Vec3 transformPoint(Vec3 local) const;
  Vec3 inverseTransformPoint(Vec3 world) const;
  Vec3 transformDirection(Vec3 local) const { return rotation() * local; }
  Vec3 inverseTransformDirection(Vec3 world) const { return rotation().inverse() * world; }
  // Moves by an offset along the node's own axes (selfSpace) or the world's.
  void translate(Vec3 offset, bool selfSpace = true);
  // Rotates by Euler degrees about the node's own axes (selfSpace) or the world's.
  void rotate(Vec3 eulerDeg, bool selfSpace = true);
  Vec3 forward() const { return rotation() * Vec3::forward(); }
  Vec3 right() const { return rotation() * Vec3::right(); }
  Vec3 up() const { return rotation() * Vec3::up(); }

  // ---- components ----
  // Creates and attaches a component. Its onCreate runs at once if the node is active.
  template <class T, class... Args>
  T* addComponent(Args&&... args) {
    auto* c = new T(std::forward<Args>(args)...);
    attach(std::unique_ptr<Component>(c));
    return c;
  }
  // Attaches a created component (template cloning uses this; onCreate is left to the caller
  // when `deferCreate`).
  Component* attach(std::unique_ptr<Component> c, bool deferCreate = false);
  // The first component of type T (or derived), or nullptr.
  template <class T>
  T* getComponent() const {
    for (const auto& c : components_)
      if (!c->isDestroying())
        if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  template <class T>
  void getComponents(std::vector<T*>& out) const {
    for (const auto& c : components_)
      if (!c->isDestroying())
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
  }
  // Depth first over this node and its descendants; inactive ones only with includeInactive.
  template <class T>
  T* getComponentInChildren(bool includeInactive = false) const {
    if (includeInactive || activeInHierarchy_)
      if (T* t = getComponent<T>()) return t;
    for (SceneNode* c : children_)
      if (T* t = c->getComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T>
  void getComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
    if (includeInactive || activeInHierarchy_) getComponents<T>(out);
    for (SceneNode* c : children_) c->getComponentsInChildren<T>(out, includeInactive);
  }
  template <class T>
  T* getComponentInParent() const {
    for (const SceneNode* n = this; n; n = n->parent_)
      if (T* t = n->getComponent<T>()) return t;
    return nullptr;
  }
  size_t componentCount() const { return components_.size(); }
  Component* component(size_t i) const { return components_[i].get(); }

  World& world() const { return *world_; }

 private:
  friend class World;
  friend class NodeRef;
  explicit SceneNode(World& w) : world_(&w) {}
  void refreshActive(bool parentActive);
  void markDestroying();

  World* world_;
  uint32_t slot_ = 0;
  uint32_t gen_ = 0;
  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;
  bool destroying_ = false;
  bool detached_ = false;     // already out of its parent's child list (destruction batch)
  bool sweepChildren_ = false;  // its child list holds detached nodes to sweep out
  uint32_t detachedChildren_ = 0;  // detached children of the batch not yet destroyed
  SceneNode* parent_ = nullptr;
  std::vector<SceneNode*> children_;
  Vec3 localPosition_;
  Quat localRotation_;
  Vec3 localScale_ = Vec3::one();
  std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace vr
