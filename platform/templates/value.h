#pragma once
// A parsed content value (the JSON data model), so that code declaring fields never sees the
// parser library.
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vr {

class Value {
 public:
  enum class Kind { Null, Bool, Number, String, Array, Object };
  Value() = default;
  static Value boolean(bool b);
  static Value number(double d, bool isInteger);
  // An integer kept exactly (a double holds only 53 bits).
  static Value integer(int64_t i);
  static Value string(std::string s);
  static Value array(std::vector<Value> items);
  static Value object(std::vector<std::pair<std::string, Value>> members);
  // Arrays and objects nested deeper than this are refused by parse (before any recursion).
  static constexpr int kMaxDepth = 256;
  // Parses JSON text; on failure returns false and sets `error` (with the byte offset).
  static bool parse(std::string_view text, Value& out, std::string& error);

  Kind kind() const { return kind_; }
  bool isNull() const { return kind_ == Kind::Null; }
  bool isBool() const { return kind_ == Kind::Bool; }
  bool isNumber() const { return kind_ == Kind::Number; }
  // A number written without fraction or exponent that fits in 64 bits.
  bool isInteger() const { return kind_ == Kind::Number && integer_; }
  bool isString() const { return kind_ == Kind::String; }
  bool isArray() const { return kind_ == Kind::Array; }
  bool isObject() const { return kind_ == Kind::Object; }
  bool asBool() const { return b_; }
  double asNumber() const { return n_; }
  int64_t asInt() const { return i_; }
  const std::string& asString() const { return s_; }
  const std::vector<Value>& items() const { return items_; }
  const std::vector<std::pair<std::string, Value>>& members() const { return members_; }
  // The member of that key, or nullptr (objects only).
  const Value* find(std::string_view key) const;
  // Name of the kind for messages: "a number", "a string", ...
  const char* kindName() const;

 private:
  Kind kind_ = Kind::Null;
  bool b_ = false;
  bool integer_ = false;
  double n_ = 0;
  int64_t i_ = 0;
  std::string s_;
  std::vector<Value> items_;
  std::vector<std::pair<std::string, Value>> members_;
};

}  // namespace vr
