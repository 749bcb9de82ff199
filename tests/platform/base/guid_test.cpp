#include "platform/base/guid.h"

#include <gtest/gtest.h>

#include <set>

#include "platform/base/random.h"

namespace vr {
namespace {

TEST(Guid, LowercaseVersion4TextAndUnique) {
  std::set<std::string> seen;
  for (int i = 0; i < 2000; ++i) {
    const std::string g = newGuid();
    ASSERT_EQ(g.size(), 36u) << g;
    for (size_t k = 0; k < g.size(); ++k) {
      if (k == 8 || k == 13 || k == 18 || k == 23) ASSERT_EQ(g[k], '-') << g;
      else ASSERT_TRUE((g[k] >= '0' && g[k] <= '9') || (g[k] >= 'a' && g[k] <= 'f')) << g;
    }
    EXPECT_EQ(g[14], '4') << g;                                  // version
    EXPECT_NE(std::string("89ab").find(g[19]), std::string::npos) << g;  // variant
    seen.insert(g);
  }
  EXPECT_EQ(seen.size(), 2000u);
}

TEST(Guid, IndependentOfTheGameGenerator) {
  // Reseeding the game's generator must not make GUIDs repeat, nor may making one move it.
  Random::seed(1);
  const std::string first = newGuid();
  const RandomState before = Random::state();
  Random::seed(1);
  EXPECT_NE(newGuid(), first);
  EXPECT_EQ(Random::state(), before);
}

}  // namespace
}  // namespace vr
