// Hostile template content: nesting that would overflow the stack, numbers that do not fit
// their field, files of the wrong shape. Each is refused with one line naming the file; none
// crashes.
#include <gtest/gtest.h>

#include <string>

#include "platform/base/log.h"
#include "platform/loop/engine.h"
#include "tests/platform/templates/template_test_types.h"

namespace vr {
namespace {

// Feeds the template store texts it must refuse, and some right at its limits, and checks what it
// reports. The builders below make long or deep JSON at run time, limitCases pairs each text with
// the start of its message, and the parameterised test puts one text into the global store, loads
// it and asks again through instantiate. The last test takes nesting exactly as deep as allowed.
// Store and layers are process-wide, so they are reset once the test's Engine is gone.
std::string repeat(const std::string& s, int n) {
  std::string out;
  out.reserve(s.size() * size_t(n));
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

// A template whose root TestRig sets one field to `value`.
std::string rigWith(const std::string& field, const std::string& value) {
  // The value is pasted in as raw JSON, so a bare NaN or an unclosed list reaches the parser as
  // written. The byte offset worked out in limitCases counts on exactly four characters, "}}]}",
  // following it.
  return "{\"name\": \"Rig\", \"components\": [{\"type\": \"TestRig\", \"fields\": {\"" + field + "\": " + value + "}}]}";
}

// `levels` nodes, each the only child of the one above.
std::string childChain(int levels) {
  // childChain(3) is two openings, the leaf and two closings. Each opening adds an object and an
  // array, so n nodes make 2n - 1 JSON levels. levels must be at least 1, since repeat needs a
  // count that is not negative.
  return repeat("{\"name\": \"n\", \"children\": [", levels - 1) + "{\"name\": \"n\"}" + repeat("]}", levels - 1);
}

// expected is compared as a prefix, so a case may stop at "not valid JSON: " and leave the
// parser's own wording open.
struct LimitCase {
  const char* label;
  std::string text;
  std::string expected;  // the message after "<file>: "
};
// Found by gtest through the argument's namespace; it keeps failure output to the label, as a text
// can be 50000 brackets long.
void PrintTo(const LimitCase& c, std::ostream* os) { *os << c.label; }

const int kDeep = Value::kMaxDepth;

std::vector<LimitCase> limitCases() {
  // The numbers sit just past a boundary or pick the stage that refuses them. 4294967296 is 2^32,
  // one more than laps can hold, and 2147483648 is one more than an int in lanes. 1e308 fits a
  // double but not the float speed, so the field check names the node; 1e999 fits no double, so
  // the parser refuses it before any node is known.
  return {
      {"BracketsInAField", rigWith("lanes", repeat("[", 25000) + repeat("]", 25000)),
       "not valid JSON: nested deeper than " + std::to_string(kDeep) + " levels at byte " +
           // The value starts four levels down, after the root, "components", the component
           // and "fields"; the offset is that of the first bracket past the limit.
           std::to_string(rigWith("lanes", "").size() - 4 + kDeep - 4)},
      {"ChildrenBeyondTheLimit", childChain(15000),
       "not valid JSON: nested deeper than " + std::to_string(kDeep) + " levels"},
      {"FloatOverflow", rigWith("speed", "1e308"), "node 'Rig': TestRig.speed: number out of range"},
      {"DoubleInfinity", rigWith("distance", "1e999"), "not valid JSON: "},
      {"NegativeUnsigned", rigWith("laps", "-1"), "node 'Rig': TestRig.laps: integer out of range"},
      {"HugeUnsigned", rigWith("laps", "4294967296"), "node 'Rig': TestRig.laps: integer out of range"},
      {"EnumOutOfRange", rigWith("mode", "5000000000"), "node 'Rig': TestRig.mode: enumeration value out of range"},
      {"PositionOverflow", "{\"name\": \"Rig\", \"position\": [0, 1e39, 0]}", "node 'Rig': position: number 1 out of range"},
      {"ColourInfinity", rigWith("tint", "[1, 1, -1e999]"), "not valid JSON: "},
      {"ColourOverflow", rigWith("tint", "[1, 1, -1e300]"), "node 'Rig': TestRig.tint: number 2 out of range"},
      {"Int32Overflow", rigWith("lanes", "[1, 2147483648]"), "node 'Rig': TestRig.lanes[1]: integer out of range"},
      {"Int64Overflow", rigWith("serial", "9223372036854775808"), "node 'Rig': TestRig.serial: integer out of range"},
      {"Int64Underflow", rigWith("serial", "-9223372036854775809"), "node 'Rig': TestRig.serial: integer out of range"},
      {"NaNLiteral", rigWith("speed", "NaN"), "not valid JSON: "},
      {"TopLevelArray", "[{\"name\": \"Rig\"}]", "the file must hold one node object or {\"nodes\": [...]}"},
      {"TopLevelNumber", "7", "the file must hold one node object or {\"nodes\": [...]}"},
      {"TopLevelString", "\"Cars/Racer\"", "the file must hold one node object or {\"nodes\": [...]}"},
      {"SceneNodesObject", "{\"nodes\": {\"name\": \"Rig\"}}", "a scene file holds only \"nodes\": [ ... ]"},
      {"SceneNodeString", "{\"nodes\": [\"Rig\"]}", "a node must be an object, found a string"},
      {"ComponentsObject", "{\"name\": \"Rig\", \"components\": {\"type\": \"TestRig\"}}",
       "node 'Rig': components: expected an array"},
      {"ComponentString", "{\"name\": \"Rig\", \"components\": [\"TestRig\"]}",
       "node 'Rig': a component must be an object"},
      {"FieldsArray", "{\"name\": \"Rig\", \"components\": [{\"type\": \"TestRig\", \"fields\": [1]}]}",
       "node 'Rig': TestRig: fields: expected an object"},
      {"ChildrenObject", "{\"name\": \"Rig\", \"children\": {\"name\": \"Wheel\"}}",
       "node 'Rig': children: expected an array of nodes"},
      {"EmptyFieldName", "{\"name\": \"Rig\", \"components\": [{\"type\": \"TestRig\", \"fields\": {\"\": 1}}]}",
       "node 'Rig': TestRig.: unknown field"},
  };
}

class TemplateLimitTest : public ::testing::TestWithParam<LimitCase> {
 protected:
  void SetUp() override { tpltest::useFixtures(); }
  // The Engine is a local of the test body, so it is already destroyed when the shared state is
  // reset here.
  void TearDown() override {
    TemplateStore::global().setRoot("");
    Layers::reset();
  }
};

TEST_P(TemplateLimitTest, IsRefusedWithOneLineNamingTheFile) {
  const LimitCase& c = GetParam();
  EngineConfig cfg;
  cfg.installDefaultSystems = false;
  Engine e(cfg);
  TemplateStore& store = TemplateStore::global();
  // The cases share one path, so a failure still cached from the case before would show up below
  // as the wrong message.
  store.putText("Hostile/Input", c.text);
  LogCapture log;
  std::string error;
  EXPECT_EQ(store.load("Hostile/Input", &error), nullptr);
  std::string want = store.fileOf("Hostile/Input") + ": " + c.expected;
  EXPECT_EQ(error.substr(0, want.size()), want);
  EXPECT_EQ(instantiate(NodeTemplate("Hostile/Input")), nullptr);
  // The count covers both load and instantiate: a second line would mean the failure was not
  // cached. It is an ASSERT because the next line indexes the list.
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_EQ(log.lines()[0], "ERROR: " + error);
  EXPECT_EQ(e.world().nodeCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Hostile, TemplateLimitTest, ::testing::ValuesIn(limitCases()),
                         [](const ::testing::TestParamInfo<LimitCase>& info) { return std::string(info.param.label); });

TEST(TemplateLimitEdgeTest, DeepestAllowedNestingStillLoadsAndClones) {
  // There is no fixture here, so setup and reset are done by hand; the inner block ends the Engine
  // before the reset.
  tpltest::useFixtures();
  {
    EngineConfig cfg;
    cfg.installDefaultSystems = false;
    Engine e(cfg);
    TemplateStore& store = TemplateStore::global();
    // Brackets inside strings do not count; exactly the limit of real ones is fine.
    store.putText("Edge/Brackets", rigWith("lanes", repeat("[", kDeep - 4) + repeat("]", kDeep - 4)));
    store.putText("Edge/Strings", "{\"name\": \"" + repeat("[{", 5000) + "\"}");
    // The tallest column allowed. It loads only while 2 * kMaxNodeDepth - 1 JSON levels also stay
    // within Value::kMaxDepth.
    store.putText("Edge/Column", childChain(TemplateStore::kMaxNodeDepth));
    std::string error;
    // The load still fails, but with a field error instead of a nesting error, which shows that
    // the parser accepted the full depth.
    EXPECT_EQ(store.load("Edge/Brackets", &error), nullptr);  // lanes is a list of ints, not of lists
    EXPECT_NE(error.find("TestRig.lanes[0]: expected an integer"), std::string::npos) << error;
    EXPECT_NE(store.load("Edge/Strings"), nullptr);
    SceneNode* column = instantiate(NodeTemplate("Edge/Column"));
    ASSERT_NE(column, nullptr);
    EXPECT_EQ(e.world().nodeCount(), size_t(TemplateStore::kMaxNodeDepth));
  }
  TemplateStore::global().setRoot("");
  Layers::reset();
}

}  // namespace
}  // namespace vr
