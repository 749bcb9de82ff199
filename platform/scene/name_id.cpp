/*
 * Turns names into integer ids through one table shared by the whole program. The constructor adds
 * text it hasn't seen, find only looks it up, and str reads the text back by id. Entries are never
 * removed, so an id keeps its meaning.
 */
#include "platform/scene/name_id.h"

#include <deque>
#include <functional>
#include <unordered_map>

namespace vr {
namespace {
// Looked up by string_view without building a std::string: dispatch by name never allocates.
struct NameHash {
  using is_transparent = void;
  size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};
struct Table {
  std::unordered_map<std::string, uint32_t, NameHash, std::equal_to<>> ids;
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
  auto it = t.ids.find(name);
  if (it != t.ids.end()) {
    id_ = it->second;
    return;
  }
  // The id is the index the text takes next in names; index 0 holds the empty string, so the first
  // name gets 1.
  id_ = static_cast<uint32_t>(t.names.size());
  t.names.emplace_back(name);
  t.ids.emplace(std::string(name), id_);
}

NameId NameId::find(std::string_view name) {
  NameId n;
  Table& t = table();
  auto it = t.ids.find(name);
  if (it != t.ids.end()) n.id_ = it->second;
  return n;
}

const std::string& NameId::str() const { return table().names[id_]; }

}  // namespace vr
