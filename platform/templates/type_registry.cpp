/*
 * Holds the process-wide table of component types, built on first use, and looks types up by class
 * name.
 */
#include "platform/templates/type_registry.h"

namespace vr {

TypeRegistry& TypeRegistry::global() {
  static TypeRegistry r;
  return r;
}

const TypeInfo* TypeRegistry::find(std::string_view name) const {
  auto it = types_.find(std::string(name));
  return it == types_.end() ? nullptr : it->second;
}

}  // namespace vr
