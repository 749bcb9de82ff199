#pragma once
// How a field of each C++ type is read from a template value (at load, checked once) and
// written into a clone (at every clone). Each Codec<T> has:
//   Staged                           what the load keeps
//   bool stage(const Value&, Staged&, StageContext&)   false after ctx.fail(...)
//   void apply(const Staged&, T&, CloneContext&)
#include <cmath>
#include <concepts>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/math/color.h"
#include "platform/math/quat.h"
#include "platform/math/vec.h"
#include "platform/scene/handle.h"
#include "platform/scene/type_info.h"
#include "platform/templates/value.h"

namespace vr {

class NodeTemplate;

// What a field reader may ask of the template being loaded.
class StageContext {
 public:
  virtual ~StageContext() = default;
  // Reports a bad value; the load fails naming the file, the node path and the field.
  virtual void fail(std::string_view message) = 0;
  // Record index of the node at a path relative to the template's root ("." is the root);
  // -1 after reporting a dangling path.
  virtual int resolveNode(std::string_view path) = 0;
  // Index of the first component on node record `node` whose type is `wanted` (and, when
  // `typeName` is not empty, is that named type); -1 after reporting.
  virtual int resolveComponent(int node, const TypeInfo& wanted, std::string_view typeName) = 0;
  // Whether a template of that resource path exists (reports nothing).
  virtual bool templateExists(std::string_view path) = 0;
  // Field names of nested records and list indices, for messages.
  virtual void pushField(std::string_view name) = 0;
  virtual void popField() = 0;
};

// What a field writer may ask of the clone being built.
class CloneContext {
 public:
  virtual ~CloneContext() = default;
  virtual NodeRef node(int record) = 0;
  virtual Component* component(int index) = 0;
};

template <class T>
struct Codec;

// Declared names of an enumeration: specialise EnumNames<E> with a static `names` array of
// {"NAME", value} to let templates write names instead of numbers.
template <class E>
struct EnumNames;

template <class E>
concept HasEnumNames = requires { EnumNames<E>::names; };

// Records (plain structs used as fields) declare their fields with
//   static void declareFields(vr::RecordFields<R>& f) { f.template add<&R::x>("x"); }
template <class R>
class RecordFields;

template <class R>
concept DeclaredRecord = requires(RecordFields<R>& f) { R::declareFields(f); };

namespace detail {
template <class M>
struct MemberTraits;
template <class C, class T>
struct MemberTraits<T C::*> {
  using Class = C;
  using Type = T;
};

template <auto Member>
class MemberField final : public StagedField {
 public:
  using Class = typename MemberTraits<decltype(Member)>::Class;
  using Type = typename MemberTraits<decltype(Member)>::Type;
  void apply(void* object, CloneContext& ctx) const override {
    Codec<Type>::apply(staged_, static_cast<Class*>(object)->*Member, ctx);
  }
  static std::unique_ptr<StagedField> stage(const Value& v, StageContext& ctx) {
    auto f = std::make_unique<MemberField>();
    if (!Codec<Type>::stage(v, f->staged_, ctx)) return nullptr;
    return f;
  }

 private:
  typename Codec<Type>::Staged staged_{};
};

bool stageFloats(const Value& v, float* out, int minCount, int maxCount, StageContext& ctx);

// Stages a field's value after checking a number against the field's limits.
std::unique_ptr<StagedField> stageWithin(const FieldInfo& f, const Value& v, StageContext& ctx);

// Whether a parsed number is finite and within T's range (1e308 does not fit a float).
template <class T>
bool fitsFloat(double d) {
  return std::isfinite(d) && std::fabs(d) <= double(std::numeric_limits<T>::max());
}
}  // namespace detail

template <>
struct Codec<bool> {
  using Staged = bool;
  static bool stage(const Value& v, Staged& out, StageContext& ctx) {
    if (!v.isBool()) return ctx.fail(std::string("expected true or false, found ") + v.kindName()), false;
    out = v.asBool();
    return true;
  }
  static void apply(const Staged& s, bool& out, CloneContext&) { out = s; }
};

template <class T>
  requires(std::is_integral_v<T> && !std::is_same_v<T, bool>)
struct Codec<T> {
  using Staged = T;
  static bool stage(const Value& v, Staged& out, StageContext& ctx) {
    if (!v.isInteger()) {
      // A whole number beyond 64 bits is parsed as a double: too big, not a fraction.
      if (v.isNumber() && std::fabs(v.asNumber()) >= 0x1p63) return ctx.fail("integer out of range"), false;
      return ctx.fail(std::string("expected an integer, found ") + v.kindName()), false;
    }
    int64_t i = v.asInt();
    if (i < int64_t(std::numeric_limits<T>::min()) ||
        (i > 0 && uint64_t(i) > uint64_t(std::numeric_limits<T>::max())))
      return ctx.fail("integer out of range"), false;
    out = static_cast<T>(i);
    return true;
  }
  static void apply(const Staged& s, T& out, CloneContext&) { out = s; }
};

template <class T>
  requires std::is_floating_point_v<T>
struct Codec<T> {
  using Staged = T;
  static bool stage(const Value& v, Staged& out, StageContext& ctx) {
    if (!v.isNumber()) return ctx.fail(std::string("expected a number, found ") + v.kindName()), false;
    if (!detail::fitsFloat<T>(v.asNumber())) return ctx.fail("number out of range"), false;
    out = static_cast<T>(v.asNumber());
    return true;
  }
  static void apply(const Staged& s, T& out, CloneContext&) { out = s; }
};

template <class E>
  requires std::is_enum_v<E>
struct Codec<E> {
  using Staged = E;
  static bool stage(const Value& v, Staged& out, StageContext& ctx) {
    if (v.isInteger()) {
      using U = std::underlying_type_t<E>;
      int64_t i = v.asInt();
      if (i < int64_t(std::numeric_limits<U>::min()) ||
          (i > 0 && uint64_t(i) > uint64_t(std::numeric_limits<U>::max())))
        return ctx.fail("enumeration value out of range"), false;
      out = static_cast<E>(static_cast<U>(i));
      return true;
    }
    if constexpr (HasEnumNames<E>) {
      if (v.isString()) {
        for (const auto& [name, value] : EnumNames<E>::names)
          if (v.asString() == name) {
            out = static_cast<E>(value);
            return true;
          }
        return ctx.fail("unknown name '" + v.asString() + "'"), false;
      }
    }
    return ctx.fail(std::string("expected an enumeration value, found ") + v.kindName()), false;
  }
  static void apply(const Staged& s, E& out, CloneContext&) { out = s; }
};

template <>
struct Codec<std::string> {
  using Staged = std::string;
  static bool stage(const Value& v, Staged& out, StageContext& ctx) {
    if (!v.isString()) return ctx.fail(std::string("expected a string, found ") + v.kindName()), false;
    out = v.asString();
    return true;
  }
  static void apply(const Staged& s, std::string& out, CloneContext&) { out = s; }
};

template <>
struct Codec<Vec2> {
  using Staged = Vec2;
  static bool stage(const Value& v, Staged& out, StageContext& ctx) {
    float f[2];
    if (!detail::stageFloats(v, f, 2, 2, ctx)) return false;
    out = {f[0], f[1]};
    return true;
  }
  static void apply(const Staged& s, Vec2& out, CloneContext&) { out = s; }
};

template <>
struct Codec<Vec3> {
  using Staged = Vec3;
  static bool stage(const Value& v, Staged& out, StageContext& ctx) {
    float f[3];
    if (!detail::stageFloats(v, f, 3, 3, ctx)) return false;
    out = {f[0], f[1], f[2]};
    return true;
  }
  static void apply(const Staged& s, Vec3& out, CloneContext&) { out = s; }
};

// Rotations are written as Euler angles in degrees.
template <>
struct Codec<Quat> {
  using Staged = Quat;
  static bool stage(const Value& v, Staged& out, StageContext& ctx) {
    float f[3];
    if (!detail::stageFloats(v, f, 3, 3, ctx)) return false;
    out = Quat::euler(f[0], f[1], f[2]);
    return true;
  }
  static void apply(const Staged& s, Quat& out, CloneContext&) { out = s; }
};

template <>
struct Codec<Rgba> {
  using Staged = Rgba;
  static bool stage(const Value& v, Staged& out, StageContext& ctx) {
    float f[4] = {0, 0, 0, 1};
    if (!detail::stageFloats(v, f, 3, 4, ctx)) return false;
    out = {f[0], f[1], f[2], f[3]};
    return true;
  }
  static void apply(const Staged& s, Rgba& out, CloneContext&) { out = s; }
};

// {"node": "Child/Path"}; null is none.
template <>
struct Codec<NodeRef> {
  using Staged = int;  // node record, -1 for none
  static bool stage(const Value& v, Staged& out, StageContext& ctx) {
    out = -1;
    if (v.isNull()) return true;
    const Value* p = v.isObject() ? v.find("node") : nullptr;
    if (!p || !p->isString() || v.members().size() != 1)
      return ctx.fail("expected {\"node\": \"path\"} or null"), false;
    out = ctx.resolveNode(p->asString());
    return out >= 0;
  }
  static void apply(const Staged& s, NodeRef& out, CloneContext& ctx) { out = s < 0 ? NodeRef() : ctx.node(s); }
};

// {"node": "Child/Path", "component": "clType"} ("component" optional); null is none.
template <class T>
struct Codec<Ref<T>> {
  using Staged = int;  // component index, -1 for none
  static bool stage(const Value& v, Staged& out, StageContext& ctx) {
    out = -1;
    if (v.isNull()) return true;
    const Value* p = v.isObject() ? v.find("node") : nullptr;
    const Value* c = v.isObject() ? v.find("component") : nullptr;
    size_t expected = 1 + (c ? 1 : 0);
    if (!p || !p->isString() || (c && !c->isString()) || v.members().size() != expected)
      return ctx.fail("expected {\"node\": \"path\", \"component\": \"Type\"} or null"), false;
    int node = ctx.resolveNode(p->asString());
    if (node < 0) return false;
    out = ctx.resolveComponent(node, T::staticType(), c ? std::string_view(c->asString()) : std::string_view());
    return out >= 0;
  }
  static void apply(const Staged& s, Ref<T>& out, CloneContext& ctx) {
    out = s < 0 ? Ref<T>() : Ref<T>(dynamic_cast<T*>(ctx.component(s)));
  }
};

template <class E>
struct Codec<std::vector<E>> {
  using Staged = std::vector<typename Codec<E>::Staged>;
  static bool stage(const Value& v, Staged& out, StageContext& ctx) {
    if (!v.isArray()) return ctx.fail(std::string("expected an array, found ") + v.kindName()), false;
    out.clear();
    out.resize(v.items().size());
    for (size_t i = 0; i < v.items().size(); ++i) {
      ctx.pushField("[" + std::to_string(i) + "]");
      bool ok = Codec<E>::stage(v.items()[i], out[i], ctx);
      ctx.popField();
      if (!ok) return false;
    }
    return true;
  }
  static void apply(const Staged& s, std::vector<E>& out, CloneContext& ctx) {
    out.resize(s.size());
    for (size_t i = 0; i < s.size(); ++i) Codec<E>::apply(s[i], out[i], ctx);
  }
};

template <class R>
class RecordFields {
 public:
  // Declares a field of the record by its member pointer.
  template <auto Member>
  void add(const char* name) {
    fields_.push_back({name, &detail::MemberField<Member>::stage});
  }
  // A number field that must lie within lo to hi.
  template <auto Member>
  void add(const char* name, double lo, double hi) {
    fields_.push_back({name, &detail::MemberField<Member>::stage, lo, hi});
  }
  const std::vector<FieldInfo>& fields() const { return fields_; }
  static const RecordFields& get() {
    static const RecordFields f = [] {
      RecordFields r;
      R::declareFields(r);
      return r;
    }();
    return f;
  }

 private:
  std::vector<FieldInfo> fields_;
};

namespace detail {
// Stages the members of a record object against its declared fields.
bool stageRecord(const Value& v, const std::vector<FieldInfo>& fields,
                 std::vector<std::unique_ptr<StagedField>>& out, StageContext& ctx);
}  // namespace detail

template <DeclaredRecord R>
struct Codec<R> {
  struct Staged {
    std::vector<std::unique_ptr<StagedField>> fields;
  };
  static bool stage(const Value& v, Staged& out, StageContext& ctx) {
    return detail::stageRecord(v, RecordFields<R>::get().fields(), out.fields, ctx);
  }
  static void apply(const Staged& s, R& out, CloneContext& ctx) {
    for (const auto& f : s.fields) f->apply(&out, ctx);
  }
};

}  // namespace vr
