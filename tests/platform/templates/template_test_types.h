#pragma once
// Component types that the template fixtures under tests/fixtures/templates/ name.
#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "platform/math/color.h"
#include "platform/scene/component.h"
#include "platform/scene/layers.h"
#include "platform/scene/scene_node.h"
#include "platform/templates/node_template.h"
#include "platform/templates/type_registry.h"

namespace vr {
namespace tpltest {

enum class RigMode { Cruise, Sprint };
}  // namespace tpltest

// Before any use: templates may write the mode by name.
template <>
struct EnumNames<tpltest::RigMode> {
  static constexpr std::pair<const char*, int> names[] = {{"Cruise", 0}, {"Sprint", 1}};
};

namespace tpltest {

// A record used as a list element field.
struct Gear {
  float ratio = 0;
  int teeth = 0;
  static void declareFields(RecordFields<Gear>& f) {
    f.template add<&Gear::ratio>("ratio");
    f.template add<&Gear::teeth>("teeth", 1, 500);
  }
};

// Records what it saw when onCreate ran, to show fields are set before it.
class TestSensor : public Behaviour {
  VR_TYPE(TestSensor, Behaviour)
 public:
  float range = 0;
  NodeRef owner;
  int creates = 0;
  int enables = 0;
  float rangeAtCreate = -1;
  static void declare(TypeBuilder<TestSensor>& t) {
    t.field<&TestSensor::range>("range", 0, 100).field<&TestSensor::owner>("owner");
  }

 protected:
  void onCreate() override {
    ++creates;
    rangeAtCreate = range;
  }
  void onEnable() override { ++enables; }
};

class TestRig : public Behaviour {
  VR_TYPE(TestRig, Behaviour)
 public:
  float speed = 0;
  int64_t serial = 0;
  uint32_t laps = 0;
  double distance = 0;
  std::vector<int> lanes;
  Rgba tint;
  RigMode mode = RigMode::Cruise;
  std::vector<Gear> gears;
  NodeRef body;
  NodeRef frontLeft;
  Ref<TestSensor> sensor;
  NodeTemplate exhaust;
  // Seen in onCreate: references of the clone must already be wired.
  std::string bodyAtCreate;
  float sensorRangeAtCreate = -1;
  static void declare(TypeBuilder<TestRig>& t) {
    t.field<&TestRig::speed>("speed")
        .field<&TestRig::serial>("serial")
        .field<&TestRig::laps>("laps")
        .field<&TestRig::distance>("distance")
        .field<&TestRig::lanes>("lanes")
        .field<&TestRig::tint>("tint")
        .field<&TestRig::mode>("mode")
        .field<&TestRig::gears>("gears")
        .field<&TestRig::body>("body")
        .field<&TestRig::frontLeft>("frontLeft")
        .field<&TestRig::sensor>("sensor")
        .field<&TestRig::exhaust>("exhaust");
  }

 protected:
  void onCreate() override {
    bodyAtCreate = body ? body->name() : "";
    sensorRangeAtCreate = sensor ? sensor->range : -1;
  }
};

inline std::string fixtureRoot() { return std::string(VR_TEST_FIXTURES) + "/templates"; }

// Registers the types, names the "Cars" layer and points the store at the fixtures.
inline void useFixtures(const std::string& root = fixtureRoot()) {
  TypeRegistry::global().add<TestSensor>();
  TypeRegistry::global().add<TestRig>();
  Layers::define(9, "Cars");
  TemplateStore::global().setRoot(root);
}

}  // namespace tpltest

}  // namespace vr
