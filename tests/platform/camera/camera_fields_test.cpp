// A camera template's view fields: an angle or a pair of planes that gives no picture fails the
// load with the file, the node and the field, instead of being taken as it stands.
#include <gtest/gtest.h>

#include <string>

#include "platform/loop/engine.h"
#include "platform/templates/node_template.h"

namespace vr {
namespace {

TEST(CameraFieldsTest, AViewThatShowsNothingFailsTheLoadNamingTheField) {
  Engine engine;
  TemplateStore& store = TemplateStore::global();
  struct Case {
    const char* fields;
    const char* error;  // null: loads
  };
  const Case cases[] = {
      {R"("fieldOfView": 65, "nearPlane": 0.3, "farPlane": 1000)", nullptr},
      {R"("fieldOfView": 179.5, "nearPlane": 0.1, "farPlane": 0.2)", nullptr},
      {R"("fieldOfView": 0)", "Camera.fieldOfView: 0 is not an angle between 0 and 180 degrees"},
      {R"("fieldOfView": -30)", "Camera.fieldOfView: -30 is not an angle between 0 and 180 degrees"},
      {R"("fieldOfView": 180)", "Camera.fieldOfView: 180 is not an angle between 0 and 180 degrees"},
      {R"("nearPlane": 0)", "Camera.nearPlane: 0 is outside the field's limits"},
      {R"("farPlane": 0.2)", "Camera.farPlane: 0.2 is not beyond the near plane (0.3)"},
      {R"("nearPlane": 5, "farPlane": 5)", "Camera.farPlane: 5 is not beyond the near plane (5)"},
      {R"("nearPlane": 2000)", "Camera.farPlane: 1000 is not beyond the near plane (2000)"},
      {R"("orthographic": true, "nearPlane": 10, "farPlane": 1)", "Camera.farPlane: 1 is not beyond the near plane (10)"},
  };
  int i = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fields);
    const std::string path = "Cameras/View" + std::to_string(i++);
    store.putText(path, std::string(R"({"name": "Rig", "children": [{"name": "Eye", "components": [)") +
                            R"({"type": "Camera", "fields": {)" + c.fields + "}}]}]}");
    std::string error;
    const bool loaded = store.load(path, &error) != nullptr;
    EXPECT_EQ(loaded, c.error == nullptr) << error;
    if (c.error) {
      EXPECT_NE(error.find(path + ".json: node 'Rig/Eye': " + c.error), std::string::npos) << error;
    }
  }
  store.dropTexts();
  store.clear();
}

}  // namespace
}  // namespace vr
