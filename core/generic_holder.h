#pragma once
// A typed holder of one scene node with its behaviour of type T and its most used components.
// It does not own the node: destroying the node is the owner's business.
#include <string_view>

#include "platform/render/mesh_renderer.h"
#include "platform/scene/scene_node.h"
#include "platform/templates/type_registry.h"

namespace shell_detail {
// Class name of the key-frame animation component looked up by mAssign (none until the
// engine layer registers one).
inline constexpr std::string_view cANIMATION_TYPE = "Animation";
// The first live component of `node` whose registered type is (or derives from) `typeName`.
vr::Component* findComponentOfType(const vr::SceneNode& node, std::string_view typeName);
}  // namespace shell_detail

template <class T>
struct clGenericHolder {
  vr::NodeRef pObject;                 // the node
  vr::NodeRef pTransform;              // its transform (the node carries it)
  vr::Ref<vr::MeshRenderer> pMeshRender;  // its mesh-drawing component, or none
  vr::Ref<vr::Component> pAnimation;   // its key-frame animation component, or none
  vr::Ref<T> pScript;                  // its behaviour of type T, or none

  clGenericHolder() = default;
  explicit clGenericHolder(vr::SceneNode* aNode) { mAssign(aNode); }

  // Stores the node and looks up its components now (none for each one it lacks).
  void mAssign(vr::SceneNode* aNode) {
    pObject = aNode;
    pTransform = aNode;
    pMeshRender = aNode ? aNode->getComponent<vr::MeshRenderer>() : nullptr;
    pAnimation = aNode ? shell_detail::findComponentOfType(*aNode, shell_detail::cANIMATION_TYPE) : nullptr;
    pScript = aNode ? aNode->getComponent<T>() : nullptr;
  }
  // Forgets the node (does not destroy it).
  void mClear() { *this = clGenericHolder(); }
  // True while the held node exists.
  bool mIsSet() const { return bool(pObject); }
  T* script() const { return pScript.get(); }
  vr::SceneNode* object() const { return pObject.get(); }
};
