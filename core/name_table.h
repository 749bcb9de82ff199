#pragma once
// The string-keyed table a message carries ("dataStr", "dataStr2", "result"). Few keys, kept
// in insertion order; keys compare exactly.
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

class NameTable {
 public:
  using Value = std::variant<bool, int32_t, int64_t, float, std::string>;

  NameTable() = default;
  NameTable(std::initializer_list<std::pair<std::string, Value>> entries);

  // Sets `key` (replacing what it held).
  void set(std::string_view key, Value value);
  bool has(std::string_view key) const { return find(key) != nullptr; }
  // The value under `key`, or nullptr.
  const Value* find(std::string_view key) const;
  bool remove(std::string_view key);
  size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  void clear() { entries_.clear(); }

  // The value as text: a string as it is, a number in decimal, a flag as "True"/"False";
  // `fallback` when the key is absent.
  std::string getString(std::string_view key, std::string_view fallback = {}) const;
  // The value as a 32-bit integer: an integer that fits, or a string that is a whole decimal
  // number; none for anything else or an absent key.
  std::optional<int32_t> getInt(std::string_view key) const;

 private:
  std::vector<std::pair<std::string, Value>> entries_;
};
