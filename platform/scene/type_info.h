#pragma once
// Run-time type records of components: the class name, the base, a factory, the fields a
// template may set and the handlers that can be called by name.
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "platform/scene/name_id.h"

namespace vr {

class Component;
class Value;
class StageContext;
class CloneContext;

// The argument a named handler may take: a typed pointer, checked against the handler's
// parameter type before the call.
struct HandlerArg {
  const void* ptr = nullptr;
  const std::type_info* type = nullptr;
  HandlerArg() = default;
  template <class A>
  static HandlerArg of(const A& a) {
    HandlerArg h;
    h.ptr = &a;
    h.type = &typeid(A);
    return h;
  }
};

// One field value read from a template, converted and checked at load, applied to each clone.
class StagedField {
 public:
  virtual ~StagedField() = default;
  // Writes the value into `object` (a pointer to the exact type that declared the field).
  virtual void apply(void* object, CloneContext& ctx) const = 0;
};

struct FieldInfo {
  std::string name;
  // Converts a template value; nullptr after reporting the problem to `ctx`.
  std::unique_ptr<StagedField> (*stage)(const Value& v, StageContext& ctx) = nullptr;
  // The values a number given for the field may take (counts and sizes that content sets
  // must not be able to stall a frame or fill memory); a value outside fails the load.
  double lo = -1.0 / 0.0;
  double hi = 1.0 / 0.0;
};

struct HandlerInfo {
  NameId name;
  const std::type_info* argType = nullptr;  // nullptr: the handler takes no argument
  void (*call)(Component& self, const HandlerArg& arg) = nullptr;
};

class TypeInfo {
 public:
  TypeInfo(const char* name, const TypeInfo* base) : name_(name), base_(base) {}
  const std::string& name() const { return name_; }
  const TypeInfo* base() const { return base_; }
  // True if this type is `other` or derives from it.
  bool isA(const TypeInfo& other) const;
  // The field of that name, declared here or on a base, with the type that declared it.
  const FieldInfo* findField(std::string_view name, const TypeInfo** declaredBy = nullptr) const;
  // The handler of that name, declared here or on a base (the most derived wins).
  const HandlerInfo* findHandler(NameId name) const;
  // Creates a new component of this type; nullptr for abstract types.
  Component* create() const { return factory_ ? factory_() : nullptr; }
  bool creatable() const { return factory_ != nullptr; }
  // Turns a component of this type into a pointer to the declaring class (for fields).
  void* self(Component* c) const { return toSelf_(c); }

 private:
  template <class T>
  friend class TypeBuilder;
  friend class TypeRegistry;
  std::string name_;
  const TypeInfo* base_;
  Component* (*factory_)() = nullptr;
  void* (*toSelf_)(Component*) = nullptr;
  std::vector<FieldInfo> fields_;
  std::vector<HandlerInfo> handlers_;  // sorted by name id
};

}  // namespace vr

// Declares the run-time type of a component class. Put it first in the class body.
#define VR_TYPE(T, Base)                                              \
 public:                                                              \
  using TypeBase = Base;                                              \
  static ::vr::TypeInfo& staticType() {                               \
    static ::vr::TypeInfo info(#T, &Base::staticType());              \
    return info;                                                      \
  }                                                                   \
  const ::vr::TypeInfo& typeInfo() const override { return staticType(); } \
                                                                      \
 private:

#define VR_ROOT_TYPE(T)                                  \
 public:                                                 \
  static ::vr::TypeInfo& staticType() {                  \
    static ::vr::TypeInfo info(#T, nullptr);             \
    return info;                                         \
  }                                                      \
  virtual const ::vr::TypeInfo& typeInfo() const { return staticType(); } \
                                                         \
 private:
