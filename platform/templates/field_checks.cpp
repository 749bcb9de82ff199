/*
 * Holds the rules in one process-wide map keyed by the address of each TypeInfo. Registering a
 * function again for the same type leaves one entry, and a type without rules gets a shared empty
 * list.
 */
#include "platform/templates/field_checks.h"

#include <algorithm>
#include <map>

namespace vr {
namespace {
std::map<const TypeInfo*, std::vector<FieldsCheck>>& table() {
  static std::map<const TypeInfo*, std::vector<FieldsCheck>> t;
  return t;
}
}  // namespace

void addFieldsCheck(const TypeInfo& type, FieldsCheck check) {
  std::vector<FieldsCheck>& checks = table()[&type];
  if (std::find(checks.begin(), checks.end(), check) == checks.end()) checks.push_back(check);
}

const std::vector<FieldsCheck>& fieldsChecks(const TypeInfo& type) {
  static const std::vector<FieldsCheck> none;
  auto it = table().find(&type);
  return it == table().end() ? none : it->second;
}

}  // namespace vr
