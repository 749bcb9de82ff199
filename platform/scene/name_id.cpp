#include "platform/scene/name_id.h"

#include <deque>
#include <unordered_map>

namespace vr {
namespace {
struct Table {
  std::unordered_map<std::string, uint32_t> ids;
  std::deque<std::string> names{std::string()};  // deque: references stay valid
};
Table& table() {
  static Table t;
  return t;
}
}  // namespace

NameId::NameId(std::string_view name) {
  if (name.empty()) return;
  Table& t = table();
  auto it = t.ids.find(std::string(name));
  if (it != t.ids.end()) {
    id_ = it->second;
    return;
  }
  id_ = static_cast<uint32_t>(t.names.size());
  t.names.emplace_back(name);
  t.ids.emplace(std::string(name), id_);
}

NameId NameId::find(std::string_view name) {
  NameId n;
  Table& t = table();
  auto it = t.ids.find(std::string(name));
  if (it != t.ids.end()) n.id_ = it->second;
  return n;
}

const std::string& NameId::str() const { return table().names[id_]; }

}  // namespace vr
