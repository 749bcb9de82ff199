// The texture scaler against plain one-thread resizers: bilinear and point over sizes that
// split into uneven bands, 1-pixel sources and heights below the processor count; the weights
// of a 2 -> 3 stretch; bad sizes leave the texture alone; bands whose worker cannot start run
// on the calling thread.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/base/log.h"
#include "platform/base/threads.h"
#include "platform/render/texture.h"
#include "services/dev_tools/texture_scale.h"
#include "tests/services/dev_tools/scale_reference.h"

namespace {

// Checks the banded texture scaler by giving it and a plain resizer the same noise picture and
// comparing the results channel by channel. Both work in place, so each run builds two textures
// from one seed. Besides the pixels, the tests read the scaler's static state after a call: the
// band count, the finish count and the shared colour arrays. Refused sizes are recognised by the
// return value, an unchanged texture and one warning.
struct Size {
  int sw, sh, dw, dh;
};

// Uneven splits, shrinking and growing, 1-pixel sides, one destination row.
const Size kSizes[] = {
    {64, 64, 33, 17}, {5, 7, 13, 3}, {100, 80, 7, 5}, {3, 3, 40, 41}, {1, 1, 4, 4},
    {1, 9, 6, 5},     {9, 1, 5, 6},  {16, 16, 16, 1}, {2, 2, 3, 3},   {37, 29, 37, 29},
};

class TextureScaleTest : public ::testing::Test {
 protected:
  void SetUp() override { vr::logcfg::setStderr(false); }
  void TearDown() override {
    // The limit is static and outlives the fixture, so without this the 0 set by one test would
    // carry over into the next.
    clTextureScale::debugWorkerLimit = -1;
    vr::logcfg::setStderr(true);
  }
  vr::LogCapture log;
};

TEST_F(TextureScaleTest, BilinearMatchesTheOneThreadResizer) {
  for (const Size& s : kSizes) {
    SCOPED_TRACE(std::to_string(s.sw) + "x" + std::to_string(s.sh) + " -> " + std::to_string(s.dw) + "x" +
                 std::to_string(s.dh));
    vr::Texture scaled(scaleref::noise(s.sw, s.sh, unsigned(s.sw * 31 + s.dh)));
    vr::Texture expected(scaleref::noise(s.sw, s.sh, unsigned(s.sw * 31 + s.dh)));
    // Read after construction and before scaling, so a higher number later can only come from the
    // scaling itself.
    const uint64_t revision = scaled.revision();
    ASSERT_TRUE(clTextureScale::Bilinear(scaled, s.dw, s.dh));
    scaleref::bilinear(expected, s.dw, s.dh);
    EXPECT_LE(scaleref::worstDifference(scaled.image(), expected.image()), 1);
    EXPECT_GT(scaled.revision(), revision) << "the new pixels are uploaded";
    // With 8 processors, 17 rows give 8 bands, which cannot be equally high, while 5 rows give
    // only 5 bands and a single row gives 1.
    EXPECT_EQ(clTextureScale::mLastBandCount(), std::min(vr::processorCount(), s.dh))
        << "one band per processor, one per row when there are fewer rows";
    // The arrays are shared statics, so they must be null again on return and not keep pointing at
    // a finished job's pixels.
    EXPECT_TRUE(clTextureScale::texColors == nullptr && clTextureScale::newColors == nullptr);
  }
  EXPECT_FALSE(log.contains("WARNING"));
}

TEST_F(TextureScaleTest, PointMatchesTheOneThreadResizer) {
  for (const Size& s : kSizes) {
    SCOPED_TRACE(std::to_string(s.sw) + "x" + std::to_string(s.sh) + " -> " + std::to_string(s.dw) + "x" +
                 std::to_string(s.dh));
    vr::Texture scaled(scaleref::noise(s.sw, s.sh, 7));
    vr::Texture expected(scaleref::noise(s.sw, s.sh, 7));
    ASSERT_TRUE(clTextureScale::Point(scaled, s.dw, s.dh));
    scaleref::point(expected, s.dw, s.dh);
    // No blending means no rounding, so not even one level is allowed; differing sizes give -1 and
    // fail too.
    EXPECT_EQ(scaleref::worstDifference(scaled.image(), expected.image()), 0) << "point sampling copies pixels";
  }
}

// The step is (2 - 1) / 3 of a source pixel, so the three columns sample at 0, 1/3 and 2/3, and
// white at 255 contributes 0, 85 and 170. Alpha is 255 in both pixels and stays there.
TEST_F(TextureScaleTest, StretchingTwoPixelsToThreeBlendsByThirdsAndNeverLandsOnTheLastAlone) {
  vr::Image row(2, 1);
  row.setPixel(0, 0, vr::Rgba32(0, 0, 0, 255));
  row.setPixel(1, 0, vr::Rgba32(255, 255, 255, 255));
  vr::Texture tex(std::move(row));
  ASSERT_TRUE(clTextureScale::Bilinear(tex, 3, 1));
  ASSERT_EQ(tex.width(), 3);
  EXPECT_EQ(tex.image().pixel(0, 0).r, 0);
  EXPECT_EQ(tex.image().pixel(1, 0).r, 85);   // 1/3 of the way
  EXPECT_EQ(tex.image().pixel(2, 0).r, 170);  // 2/3: the last source column is not reached
  EXPECT_EQ(tex.image().pixel(2, 0).a, 255);
}

TEST_F(TextureScaleTest, BadSizesLeaveTheTextureAsItWas) {
  struct Bad {
    int w, h;
  };
  // Each pair has just one bad side, zero, negative or one above the maximum, so each side's check
  // is tried by itself.
  const Bad bad[] = {{0, 10}, {10, 0}, {-3, 4}, {4, -1}, {clTextureScale::cMAX_SIZE + 1, 2}};
  for (const Bad& b : bad) {
    SCOPED_TRACE(std::to_string(b.w) + " x " + std::to_string(b.h));
    for (bool bilinear : {true, false}) {
      vr::Texture tex(scaleref::noise(6, 5, 3));
      const vr::Image before = tex.image();
      const uint64_t revision = tex.revision();
      // Cleared before every call, so the count below is exactly one warning per refused call.
      log.clear();
      EXPECT_FALSE(bilinear ? clTextureScale::Bilinear(tex, b.w, b.h) : clTextureScale::Point(tex, b.w, b.h));
      EXPECT_EQ(scaleref::worstDifference(tex.image(), before), 0);
      EXPECT_EQ(tex.revision(), revision);
      EXPECT_EQ(log.count("WARNING: clTextureScale."), 1);
    }
  }
  // Here the target size is fine and the source has no pixels, which must be refused as well.
  vr::Texture empty;
  EXPECT_FALSE(clTextureScale::Bilinear(empty, 4, 4));
  EXPECT_EQ(empty.width(), 0);
}

TEST_F(TextureScaleTest, BandsWhoseWorkerCannotStartRunOnTheCallingThread) {
  clTextureScale::debugWorkerLimit = 0;
  vr::Texture scaled(scaleref::noise(50, 40, 11));
  vr::Texture expected(scaleref::noise(50, 40, 11));
  ASSERT_TRUE(clTextureScale::Bilinear(scaled, 31, 23));
  scaleref::bilinear(expected, 31, 23);
  EXPECT_LE(scaleref::worstDifference(scaled.image(), expected.image()), 1);
  // Bands run on the calling thread must raise the count just as workers do, or it would fall
  // short of the band count.
  EXPECT_EQ(clTextureScale::finishCount, clTextureScale::mLastBandCount()) << "every band counted itself";
}

}  // namespace
