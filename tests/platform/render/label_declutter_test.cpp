// Tags that would overlap on screen: the nearest of each pile shows, tags apart all show.
#include "platform/render/label_declutter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vr {
namespace {

TEST(LabelDeclutter, NearestOfEachOverlapShows) {
  struct Case {
    const char* what;
    std::vector<TagBox> tags;
    std::vector<uint8_t> shown;
  } cases[] = {
      {"none", {}, {}},
      {"apart", {{0, 0, 10, 10, 5}, {20, 0, 30, 10, 9}}, {1, 1}},
      {"touching edges are apart", {{0, 0, 10, 10, 5}, {10, 0, 20, 10, 9}}, {1, 1}},
      {"the farther of two overlapping hides", {{0, 0, 10, 10, 9}, {5, 5, 15, 15, 5}}, {0, 1}},
      {"a queue: each hides behind the nearest", {{0, 0, 10, 4, 30}, {1, 0, 11, 4, 20}, {2, 0, 12, 4, 10}}, {0, 0, 1}},
      // The middle tag is hidden by the nearest, so it hides nothing: the far one shows.
      {"a hidden tag hides nothing", {{0, 0, 10, 4, 10}, {8, 0, 18, 4, 20}, {16, 0, 26, 4, 30}}, {1, 0, 1}},
      {"equal depth keeps the earlier", {{0, 0, 10, 10, 5}, {5, 0, 15, 10, 5}}, {1, 0}},
  };
  std::vector<uint32_t> order;
  std::vector<uint8_t> shown;
  for (const Case& c : cases) {
    declutterTags(c.tags, order, shown);
    EXPECT_EQ(shown, c.shown) << c.what;
  }
}

}  // namespace
}  // namespace vr
