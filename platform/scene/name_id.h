#pragma once
// Interned names: handler and message names compare as integers.
#include <cstdint>
#include <string>
#include <string_view>

namespace vr {

class NameId {
 public:
  constexpr NameId() = default;
  // Interns `name`; the same text always gives the same id. Main thread only.
  explicit NameId(std::string_view name);
  // The id of `name` if it was ever interned, else the empty id (does not intern).
  static NameId find(std::string_view name);
  const std::string& str() const;
  bool empty() const { return id_ == 0; }
  uint32_t value() const { return id_; }
  bool operator==(const NameId&) const = default;
  bool operator<(const NameId& o) const { return id_ < o.id_; }

 private:
  uint32_t id_ = 0;  // 0 is the empty name
};

}  // namespace vr
