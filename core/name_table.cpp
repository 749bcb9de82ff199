/*
 * Keeps typed values in a vector that is searched from the front. getString() and getInt() both
 * look up through find(), then convert by the type held. find() returns a pointer into the vector,
 * so adding or removing keys can leave it dangling.
 */
#include "core/name_table.h"

#include <charconv>
#include <limits>

NameTable::NameTable(std::initializer_list<std::pair<std::string, Value>> entries) {
  // A repeated key keeps its first place but takes the last value: a=1, b=2, a=3 gives a=3, b=2.
  for (const auto& [k, v] : entries) set(k, v);
}

void NameTable::set(std::string_view key, Value value) {
  for (auto& e : entries_)
    if (e.first == key) {
      e.second = std::move(value);
      return;
    }
  entries_.emplace_back(std::string(key), std::move(value));
}

const NameTable::Value* NameTable::find(std::string_view key) const {
  for (const auto& e : entries_)
    if (e.first == key) return &e.second;
  return nullptr;
}

bool NameTable::remove(std::string_view key) {
  for (size_t i = 0; i < entries_.size(); ++i)
    if (entries_[i].first == key) {
      entries_.erase(entries_.begin() + i);
      return true;
    }
  return false;
}

std::string NameTable::getString(std::string_view key, std::string_view fallback) const {
  const Value* v = find(key);
  if (!v) return std::string(fallback);
  struct Text {
    std::string operator()(bool b) const { return b ? "True" : "False"; }
    std::string operator()(int32_t i) const { return std::to_string(i); }
    std::string operator()(int64_t i) const { return std::to_string(i); }
    std::string operator()(float f) const {
      char buf[32];
      // Without a precision, to_chars writes the shortest text that reads back as the same float,
      // so 0.1f gives 0.1.
      auto r = std::to_chars(buf, buf + sizeof buf, f);
      return std::string(buf, r.ptr);
    }
    std::string operator()(const std::string& s) const { return s; }
  };
  return std::visit(Text{}, *v);
}

std::optional<int32_t> NameTable::getInt(std::string_view key) const {
  const Value* v = find(key);
  if (!v) return std::nullopt;
  if (auto* i = std::get_if<int32_t>(v)) return *i;
  if (auto* l = std::get_if<int64_t>(v)) {
    if (*l < std::numeric_limits<int32_t>::min() || *l > std::numeric_limits<int32_t>::max())
      return std::nullopt;
    return int32_t(*l);
  }
  if (auto* s = std::get_if<std::string>(v)) {
    std::string_view t = *s;
    // from_chars accepts a minus sign but no plus, so "+12" becomes "12" first.
    if (!t.empty() && t.front() == '+') t.remove_prefix(1);
    int32_t out = 0;
    auto r = std::from_chars(t.data(), t.data() + t.size(), out);
    // The parse must consume the whole text: "12a" stops at the a and yields none, and
    // "2147483648" fails as out of range.
    if (t.empty() || r.ec != std::errc() || r.ptr != t.data() + t.size()) return std::nullopt;
    return out;
  }
  return std::nullopt;
}
