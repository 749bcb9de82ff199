#pragma once
// Handles: references that may outlive their target. Each is a slot index plus the slot's
// generation; once the target is destroyed the slot's generation moves on and the handle
// reads as none. Keep these, never raw pointers, across frames.
#include <cstdint>

namespace vr {

class SceneNode;
class Component;

namespace detail {
SceneNode* resolveNode(uint32_t index, uint32_t generation);
Component* resolveComponent(uint32_t index, uint32_t generation);
}  // namespace detail

// A node that may be destroyed while this is held.
class NodeRef {
 public:
  constexpr NodeRef() = default;
  NodeRef(const SceneNode* node);  // none for nullptr
  // The node, or nullptr once it has been destroyed (or if this never held one).
  SceneNode* get() const { return gen_ ? detail::resolveNode(index_, gen_) : nullptr; }
  SceneNode* operator->() const { return get(); }
  SceneNode& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const NodeRef& o) const { return index_ == o.index_ && gen_ == o.gen_; }
  uint32_t index() const { return index_; }
  uint32_t generation() const { return gen_; }
  static NodeRef fromRaw(uint32_t index, uint32_t gen) {
    NodeRef r;
    r.index_ = index;
    r.gen_ = gen;
    return r;
  }

 private:
  uint32_t index_ = 0;
  uint32_t gen_ = 0;  // 0: none
};

// Component slot identity shared by every Ref<T>.
class ComponentRefBase {
 public:
  constexpr ComponentRefBase() = default;
  explicit ComponentRefBase(const Component* c);
  Component* getBase() const { return gen_ ? detail::resolveComponent(index_, gen_) : nullptr; }
  bool operator==(const ComponentRefBase& o) const { return index_ == o.index_ && gen_ == o.gen_; }

 protected:
  uint32_t index_ = 0;
  uint32_t gen_ = 0;
};

// A component of type T that may be destroyed while this is held.
template <class T>
class Ref : public ComponentRefBase {
 public:
  constexpr Ref() = default;
  Ref(const T* c) : ComponentRefBase(c) {}
  // The component, or nullptr once it (or its node) has been destroyed.
  T* get() const { return dynamic_cast<T*>(getBase()); }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
};

}  // namespace vr
