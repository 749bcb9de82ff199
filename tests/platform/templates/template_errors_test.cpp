// Bad template content: one clear message naming the file, the node path and the field; the
// load fails, the clone is refused, nothing crashes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/base/log.h"
#include "platform/loop/engine.h"
#include "tests/platform/templates/template_test_types.h"

namespace vr {
namespace {

struct BadCase {
  const char* path;      // resource path that is loaded
  bool namesFile;        // the message starts with the file
  const char* expected;  // the rest of the message, after "<file>: "
  const char* detail = "";  // also somewhere in the message
};
void PrintTo(const BadCase& c, std::ostream* os) { *os << c.path; }

// Each message as the store writes it, after the file.
const BadCase kBadCases[] = {
    {"Bad/UnknownType", true, "node 'Crate/Lid': unknown component type 'NoSuchType'"},
    {"Bad/UnknownField", true, "node 'Crate/Lid': TestSensor.rnage: unknown field"},
    {"Bad/WrongType", true, "node 'Crate/Lid': TestRig.speed: expected a number, found a string"},
    {"Bad/WrongTypeInList", true,
     "node 'Crate/Lid': TestRig.gears[1].teeth: expected an integer, found a number"},
    {"Bad/PastLimit", true, "node 'Crate/Lid': TestSensor.range: 1e+09 is outside the field's limits, 0 to 100"},
    {"Bad/PastLimitInList", true,
     "node 'Crate/Lid': TestRig.gears[0].teeth: -4 is outside the field's limits, 1 to 500"},
    {"Bad/DanglingNode", true, "node 'Crate/Lid': TestRig.body: no node at path 'Lid/Hinge'"},
    {"Bad/DanglingComponent", true,
     "node 'Crate/Lid': TestRig.sensor: node 'Crate' has no TestSensor component"},
    {"Bad/DanglingTemplate", true,
     "node 'Crate/Lid': TestRig.exhaust: template 'Effects/Missing' does not exist"},
    {"Bad/EscapingTemplate", true,
     "node 'Crate/Lid': TestRig.exhaust: template path '../templates/Effects/Puff' is not a resource path"},
    {"Bad/Malformed", true, "not valid JSON: ", "line 2"},
    {"Bad/MissingNested", true, "node 'Crate/Lid': template 'Nested/NoSuchPart' does not exist"},
    {"Bad/SelfNest", true,
     "node 'Loop/Again': template 'Bad/SelfNest' nests itself (Bad/SelfNest -> Bad/SelfNest)"},
    {"Bad/NestedScene", true, "node 'Crate/Lid': template 'Nested/Garage' is a scene, not one node"},
    {"Bad/Absent", true, "template 'Bad/Absent' not found"},
    {"../templates/Cars/Racer", false, "template path '../templates/Cars/Racer' is not a resource path"},
    {"Cars/../Cars/Racer", false, "template path 'Cars/../Cars/Racer' is not a resource path"},
};

class TemplateErrorTest : public ::testing::TestWithParam<BadCase> {
 protected:
  void SetUp() override { tpltest::useFixtures(); }
  void TearDown() override {
    TemplateStore::global().setRoot("");
    Layers::reset();
  }
};

TEST_P(TemplateErrorTest, FailsWithOneMessageNamingWhereAndWhat) {
  const BadCase& c = GetParam();
  EngineConfig cfg;
  cfg.installDefaultSystems = false;
  Engine e(cfg);
  TemplateStore& store = TemplateStore::global();
  std::string want = c.namesFile ? store.fileOf(c.path) + ": " + c.expected : std::string(c.expected);

  LogCapture log;
  std::string error;
  EXPECT_EQ(store.load(c.path, &error), nullptr);
  EXPECT_EQ(error.substr(0, want.size()), want);
  EXPECT_NE(error.find(c.detail), std::string::npos) << error;
  // One line, logged once even when the template is asked for again (the failure is cached).
  EXPECT_EQ(instantiate(NodeTemplate(c.path)), nullptr);
  EXPECT_EQ(store.load(c.path), nullptr);
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_EQ(log.lines()[0], "ERROR: " + error);
  EXPECT_EQ(error.find('\n'), std::string::npos);
  EXPECT_EQ(e.world().nodeCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(BadContent, TemplateErrorTest, ::testing::ValuesIn(kBadCases),
                         [](const ::testing::TestParamInfo<BadCase>& info) {
                           std::string n;
                           for (const char* p = info.param.path; *p; ++p)
                             if (isalnum(static_cast<unsigned char>(*p))) n += *p;
                           return n + "_" + std::to_string(info.index);
                         });

}  // namespace
}  // namespace vr
