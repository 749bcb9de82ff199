#pragma once
// Rules between a component's fields (a far plane beyond the near one), checked when a template
// is loaded, on the fields the template gives: a fault fails the load with the file, the node
// and the field, as a field's own fault does. Registered from the type's declare().
#include <string>
#include <vector>

namespace vr {

class TypeInfo;
class Value;

// False with the field at fault and what is wrong with it.
using FieldsCheck = bool (*)(const Value& fields, std::string& field, std::string& what);

// Adds a rule for components of `type` (and of types derived from it).
void addFieldsCheck(const TypeInfo& type, FieldsCheck check);
// The rules of `type` itself, without its bases'.
const std::vector<FieldsCheck>& fieldsChecks(const TypeInfo& type);

}  // namespace vr
