/*
 * Resolves the type name once in the global registry, then scans the node's components in order;
 * an unregistered name gives null without a scan.
 */
#include "core/generic_holder.h"

namespace shell_detail {

vr::Component* findComponentOfType(const vr::SceneNode& node, std::string_view typeName) {
  const vr::TypeInfo* wanted = vr::TypeRegistry::global().find(typeName);
  if (!wanted) return nullptr;
  for (size_t i = 0; i < node.componentCount(); ++i) {
    vr::Component* c = node.component(i);
    if (!c->isDestroying() && c->typeInfo().isA(*wanted)) return c;
  }
  return nullptr;
}

}  // namespace shell_detail
