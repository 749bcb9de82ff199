/*
 * Turns JSON text into a tree of Value objects that own their data. The text is first scanned for
 * bracket depth, then parsed by nlohmann, then copied node by node into values through the factory
 * functions, so none of the parser's types reach the caller. A caller has to test the kind before
 * reading, because an accessor for another kind just returns that member's default.
 */
#include "platform/templates/value.h"

#include <nlohmann/json.hpp>

namespace vr {
namespace {
template <class J>
Value convert(const J& j) {
  switch (j.type()) {
    case nlohmann::json::value_t::boolean: return Value::boolean(j.template get<bool>());
    // Negative integers arrive here; the parser types non-negative ones as unsigned.
    case nlohmann::json::value_t::number_integer: return Value::integer(j.template get<int64_t>());
    case nlohmann::json::value_t::number_unsigned: {
      uint64_t u = j.template get<uint64_t>();
      // Above INT64_MAX the value would turn negative in an int64_t, so it becomes a non-integer
      // double: 9223372036854775808 is kept as a number with isInteger() false.
      if (u > uint64_t(INT64_MAX)) return Value::number(double(u), false);
      return Value::integer(int64_t(u));
    }
    case nlohmann::json::value_t::number_float: return Value::number(j.template get<double>(), false);
    case nlohmann::json::value_t::string: return Value::string(j.template get<std::string>());
    case nlohmann::json::value_t::array: {
      std::vector<Value> items;
      items.reserve(j.size());
      for (const auto& e : j) items.push_back(convert(e));
      return Value::array(std::move(items));
    }
    case nlohmann::json::value_t::object: {
      std::vector<std::pair<std::string, Value>> m;
      m.reserve(j.size());
      for (auto it = j.begin(); it != j.end(); ++it) m.emplace_back(it.key(), convert(it.value()));
      return Value::object(std::move(m));
    }
    default: return Value();
  }
}
// Byte offset of the first bracket nested deeper than `limit`, or npos. Brackets inside
// strings do not count; the parser reports any other fault.
size_t tooDeepAt(std::string_view text, int limit) {
  int depth = 0;
  bool inString = false;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (inString) {
      // A backslash hides the character after it, so an escaped quote does not end the string.
      if (c == '\\')
        ++i;
      else if (c == '"')
        inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > limit) return i;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return std::string_view::npos;
}
}  // namespace

Value Value::boolean(bool b) {
  Value v;
  v.kind_ = Kind::Bool;
  v.b_ = b;
  return v;
}
Value Value::number(double d, bool isInteger) {
  Value v;
  v.kind_ = Kind::Number;
  v.n_ = d;
  v.integer_ = isInteger;
  // With isInteger set, d must lie in the int64_t range, as the cast is undefined outside it.
  v.i_ = isInteger ? int64_t(d) : 0;
  return v;
}
Value Value::integer(int64_t i) {
  Value v;
  v.kind_ = Kind::Number;
  v.n_ = double(i);
  v.integer_ = true;
  v.i_ = i;
  return v;
}
Value Value::string(std::string s) {
  Value v;
  v.kind_ = Kind::String;
  v.s_ = std::move(s);
  return v;
}
Value Value::array(std::vector<Value> items) {
  Value v;
  v.kind_ = Kind::Array;
  v.items_ = std::move(items);
  return v;
}
Value Value::object(std::vector<std::pair<std::string, Value>> members) {
  Value v;
  v.kind_ = Kind::Object;
  v.members_ = std::move(members);
  return v;
}

bool Value::parse(std::string_view text, Value& out, std::string& error) {
  // The conversion below and the value's destructor recurse once per level.
  size_t deep = tooDeepAt(text, kMaxDepth);
  // With the limit of 256, text of 257 opening brackets is refused at byte 256.
  if (deep != std::string_view::npos) {
    error = "nested deeper than " + std::to_string(kMaxDepth) + " levels at byte " + std::to_string(deep);
    return false;
  }
  try {
    // Keys keep their order of writing: error messages and records follow the file.
    auto j = nlohmann::ordered_json::parse(text.begin(), text.end());
    // out is written only after the whole text has parsed, so a syntax error leaves it as it was.
    out = convert(j);
    return true;
  } catch (const nlohmann::json::exception& e) {
    error = e.what();
    return false;
  }
}

const Value* Value::find(std::string_view key) const {
  // A linear scan; the pointer points into this value and dies with it. Other kinds have no
  // members and give nullptr.
  for (const auto& [k, v] : members_)
    if (k == key) return &v;
  return nullptr;
}

const char* Value::kindName() const {
  switch (kind_) {
    case Kind::Null: return "null";
    case Kind::Bool: return "a boolean";
    case Kind::Number: return "a number";
    case Kind::String: return "a string";
    case Kind::Array: return "an array";
    case Kind::Object: return "an object";
  }
  return "?";
}

}  // namespace vr
