/*
 * Answers questions about run-time types by walking from a type up through its bases, so a
 * declaration on a derived type hides one of the same name further up.
 */
#include "platform/scene/type_info.h"

#include <algorithm>

namespace vr {

bool TypeInfo::isA(const TypeInfo& other) const {
  for (const TypeInfo* t = this; t; t = t->base_)
    if (t == &other) return true;
  return false;
}

const FieldInfo* TypeInfo::findField(std::string_view name, const TypeInfo** declaredBy) const {
  for (const TypeInfo* t = this; t; t = t->base_)
    for (const FieldInfo& f : t->fields_)
      if (f.name == name) {
        // StagedField::apply needs a pointer to the declaring class, which may be a base of the
        // type asked.
        if (declaredBy) *declaredBy = t;
        return &f;
      }
  return nullptr;
}

const HandlerInfo* TypeInfo::findHandler(NameId name) const {
  if (name.empty()) return nullptr;
  for (const TypeInfo* t = this; t; t = t->base_) {
    auto it = std::lower_bound(t->handlers_.begin(), t->handlers_.end(), name,
                               [](const HandlerInfo& a, NameId n) { return a.name < n; });
    // lower_bound stops at the first id not below the wanted one, which may be a different name.
    if (it != t->handlers_.end() && it->name == name) return &*it;
  }
  return nullptr;
}

}  // namespace vr
