#pragma once
// The registry of component types by class name, with the fields templates may set and the
// handlers that can be called by name. Each component class declares itself with
//   static void declare(vr::TypeBuilder<T>& t) {
//     t.field<&T::speed>("speed");
//     t.handler<&T::NTF_BTN_PLAY>("NTF_BTN_PLAY");
//   }
// and is added once at start-up with TypeRegistry::global().add<T>().
#include <algorithm>
#include <string_view>
#include <type_traits>
#include <unordered_map>

#include "platform/scene/component.h"
#include "platform/templates/field_codec.h"

namespace vr {

namespace detail {
template <class M>
struct HandlerTraits;
template <class C>
struct HandlerTraits<void (C::*)()> {
  using Class = C;
  using Arg = void;
};
template <class C, class A>
struct HandlerTraits<void (C::*)(const A&)> {
  using Class = C;
  using Arg = A;
};
template <class C, class A>
struct HandlerTraits<void (C::*)(A*)> {
  using Class = C;
  using Arg = A;
  static constexpr bool pointer = true;
};
}  // namespace detail

template <class T>
class TypeBuilder {
 public:
  explicit TypeBuilder(TypeInfo& info) : info_(info) {}

  // A field templates may set, by the member's name in the code.
  template <auto Member>
  TypeBuilder& field(const char* name) {
    info_.fields_.push_back({name, &detail::MemberField<Member>::stage});
    return *this;
  }
  // A number field that must lie within lo to hi (a count or size content may not push past).
  template <auto Member>
  TypeBuilder& field(const char* name, double lo, double hi) {
    info_.fields_.push_back({name, &detail::MemberField<Member>::stage, lo, hi});
    return *this;
  }

  // A handler called by exact name: void f() or void f(const Arg&). A call whose argument is
  // of another type is skipped with a warning.
  template <auto Method>
  TypeBuilder& handler(const char* name) {
    using Tr = detail::HandlerTraits<decltype(Method)>;
    HandlerInfo h;
    h.name = NameId(name);
    if constexpr (std::is_void_v<typename Tr::Arg>) {
      h.call = [](Component& self, const HandlerArg&) { (static_cast<T&>(self).*Method)(); };
    } else {
      using A = typename Tr::Arg;
      h.argType = &typeid(A);
      // The caller has checked the argument's type against argType.
      h.call = [](Component& self, const HandlerArg& arg) {
        if constexpr (requires { Tr::pointer; })
          (static_cast<T&>(self).*Method)(const_cast<A*>(static_cast<const A*>(arg.ptr)));
        else
          (static_cast<T&>(self).*Method)(*static_cast<const A*>(arg.ptr));
      };
    }
    auto& hs = info_.handlers_;
    auto it = std::lower_bound(hs.begin(), hs.end(), h.name,
                               [](const HandlerInfo& a, NameId n) { return a.name < n; });
    if (it != hs.end() && it->name == h.name)
      *it = h;
    else
      hs.insert(it, h);
    return *this;
  }

 private:
  TypeInfo& info_;
};

class TypeRegistry {
 public:
  // The one registry of the process.
  static TypeRegistry& global();

  // Registers T (and declares its fields and handlers). Idempotent.
  template <class T>
  void add() {
    TypeInfo& info = T::staticType();
    if (find(info.name()) == &info) return;
    if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>)
      info.factory_ = []() -> Component* { return new T(); };
    info.toSelf_ = [](Component* c) -> void* { return static_cast<T*>(c); };
    if constexpr (requires(TypeBuilder<T>& b) { T::declare(b); }) {
      TypeBuilder<T> b(info);
      T::declare(b);
    }
    types_[info.name()] = &info;
  }
  // The registered type of that class name, or nullptr.
  const TypeInfo* find(std::string_view name) const;

 private:
  std::unordered_map<std::string, TypeInfo*> types_;
};

}  // namespace vr
