// The layers file: names and the collision matrix; a file of the wrong shape is refused as a
// whole, naming the file, and leaves the table as it was.
#include <gtest/gtest.h>

#include <string>

#include "platform/scene/layers.h"

namespace vr {
namespace {

// Layers is reached through static calls and outlives a test, so it is reset on both sides: names
// left by an earlier test cannot satisfy or spoil these checks, and the ones loaded here do not
// reach a later test.
class LayersFileTest : public ::testing::Test {
 protected:
  void SetUp() override { Layers::reset(); }
  void TearDown() override { Layers::reset(); }
};

TEST_F(LayersFileTest, NamesAndIgnoredPairsAreRead) {
  std::string error;
  // Default is used in an ignored pair without being listed under layers, so the name has to be
  // known already; the check of pair 8, 0 below shows that it is layer 0.
  ASSERT_TRUE(Layers::loadText(R"({"layers": {"8": "Player", "20": "Pickup"}, "ignore": [["Player", "Default"]]})",
                               "Layers.json", error))
      << error;
  EXPECT_EQ(Layers::nameToLayer("Player"), 8);
  EXPECT_EQ(Layers::nameToLayer("Pickup"), 20);
  EXPECT_FALSE(Layers::collides(8, 0));
  EXPECT_TRUE(Layers::collides(8, 20));
}

struct BadLayers {
  const char* label;
  std::string text;
  const char* expected;  // after "Layers.json: "
};
// gtest finds this overload by argument lookup and prints the label for a parameter. Without it a
// failure would dump the raw bytes of the struct.
void PrintTo(const BadLayers& c, std::ostream* os) { *os << c.label; }

class LayersBadFileTest : public LayersFileTest, public ::testing::WithParamInterface<BadLayers> {};

TEST_P(LayersBadFileTest, IsRefusedAndChangesNothing) {
  const BadLayers& c = GetParam();
  std::string error;
  EXPECT_FALSE(Layers::loadText(c.text, "Layers.json", error));
  // rfind with position 0 can match nowhere but at the start, so this is a prefix test. An
  // expected text may therefore stop early, as "nested deeper than" does before the limit.
  EXPECT_EQ(error.rfind(std::string("Layers.json: ") + c.expected, 0), 0u) << error;
  // Several of the bad texts hold a valid "8": "Player" ahead of the fault. A loader that stored
  // entries while reading would return 8 here instead of -1.
  EXPECT_EQ(Layers::nameToLayer("Player"), -1);
  EXPECT_TRUE(Layers::collides(0, 8));
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, LayersBadFileTest,
    ::testing::Values(
        BadLayers{"TopLevelArray", R"([{"layers": {"8": "Player"}}])", "expected an object, found an array"},
        BadLayers{"LayersArray", R"({"layers": ["Player"]})", "layers: expected an object, found an array"},
        BadLayers{"IgnoreObject", R"({"layers": {"8": "Player"}, "ignore": {"Player": "Default"}})",
                  "ignore: expected an array, found an object"},
        BadLayers{"UnknownKey", R"({"layers": {"8": "Player"}, "ignroe": []})", "unknown key 'ignroe'"},
        BadLayers{"IndexOutOfRange", R"({"layers": {"8": "Player", "32": "Far"}})",
                  "layers: \"32\" must map an index 1..31 to a name"},
        BadLayers{"IndexNotANumber", R"({"layers": {"8": "Player", "8x": "Odd"}})",
                  "layers: \"8x\" must map an index 1..31 to a name"},
        BadLayers{"UnknownIgnoredLayer", R"({"layers": {"8": "Player"}, "ignore": [["Player", "Ghost"]]})",
                  "ignore: unknown layer in [\"Player\", \"Ghost\"]"},
        BadLayers{"TooDeep", "{\"layers\": {\"8\": \"Player\"}, \"ignore\": " + std::string(30000, '[') + "}",
                  "nested deeper than"}),
    [](const ::testing::TestParamInfo<BadLayers>& info) { return std::string(info.param.label); });

}  // namespace
}  // namespace vr
