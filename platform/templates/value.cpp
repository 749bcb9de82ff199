#include "platform/templates/value.h"

#include <algorithm>

#include <nlohmann/json.hpp>

namespace vr {
namespace {
// Builds the value straight from the parser's events: no intermediate document, and a fault
// is recorded instead of thrown (most inputs a fuzzer or a broken file gives are faults).
class ValueBuilder {
 public:
  using Json = nlohmann::ordered_json;
  explicit ValueBuilder(Value& out) : out_(out) {}

  bool null() { return put(Value()); }
  bool boolean(bool b) { return put(Value::boolean(b)); }
  bool number_integer(Json::number_integer_t i) { return put(Value::integer(i)); }
  bool number_unsigned(Json::number_unsigned_t u) {
    return put(u > uint64_t(INT64_MAX) ? Value::number(double(u), false) : Value::integer(int64_t(u)));
  }
  bool number_float(Json::number_float_t d, const Json::string_t&) { return put(Value::number(d, false)); }
  bool string(Json::string_t& s) { return put(Value::string(std::move(s))); }
  bool binary(Json::binary_t&) { return put(Value()); }
  bool start_object(std::size_t) { return open(true); }
  bool start_array(std::size_t) { return open(false); }
  // A repeated key keeps its first place and takes the last value, as the document parser does.
  bool key(Json::string_t& k) {
    Frame& f = stack_.back();
    auto it = std::find_if(f.members.begin(), f.members.end(), [&](const auto& m) { return m.first == k; });
    f.slot = size_t(it - f.members.begin());
    if (it == f.members.end()) f.members.emplace_back(std::move(k), Value());
    return true;
  }
  bool end_object() { return close(); }
  bool end_array() { return close(); }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) {
    error_ = e.what();
    return false;
  }
  const std::string& error() const { return error_; }

 private:
  struct Frame {
    bool object = false;
    size_t slot = 0;  // objects: the member the next value fills
    std::vector<Value> items;
    std::vector<std::pair<std::string, Value>> members;
  };
  bool open(bool object) {
    stack_.emplace_back();
    stack_.back().object = object;
    return true;
  }
  bool close() {
    Frame f = std::move(stack_.back());
    stack_.pop_back();
    return put(f.object ? Value::object(std::move(f.members)) : Value::array(std::move(f.items)));
  }
  bool put(Value v) {
    if (stack_.empty()) {
      out_ = std::move(v);
    } else if (Frame& f = stack_.back(); f.object) {
      f.members[f.slot].second = std::move(v);
    } else {
      f.items.push_back(std::move(v));
    }
    return true;
  }
  Value& out_;
  std::vector<Frame> stack_;
  std::string error_;
};

// Byte offset of the first bracket nested deeper than `limit`, or npos. Brackets inside
// strings do not count; the parser reports any other fault.
size_t tooDeepAt(std::string_view text, int limit) {
  int depth = 0;
  bool inString = false;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (inString) {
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
  if (deep != std::string_view::npos) {
    error = "nested deeper than " + std::to_string(kMaxDepth) + " levels at byte " + std::to_string(deep);
    return false;
  }
  // Keys keep their order of writing: error messages and records follow the file.
  Value parsed;
  ValueBuilder builder(parsed);
  if (!nlohmann::ordered_json::sax_parse(text.begin(), text.end(), &builder)) {
    error = builder.error();
    return false;
  }
  out = std::move(parsed);
  return true;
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
