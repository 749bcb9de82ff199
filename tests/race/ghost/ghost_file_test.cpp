// ghosts.dat: the book of best runs round-trips whole, a faster win replaces the stage's run and
// a slower one does not, every kind of damage is refused without touching the book, and the
// store sets an unreadable file aside and keeps the switch across loads.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "platform/base/byte_io.h"
#include "platform/base/files.h"
#include "platform/base/log.h"
#include "race/ghost/ghost_file.h"
#include "race/ghost/ghost_rider.h"
#include "race/ghost/ghost_store.h"
#include "tests/support/temp_dir.h"

namespace {

// Sample i sits at x = 0.1 * (i % 7) and z = 0.4 * i, so x sways between 0 and 0.6 while z only
// grows: 100 samples end at z = 39.6. The finish time and the sample count are independent
// arguments, which lets a test build a run whose two halves disagree.
stGhostRun run(const std::string& stage, float finish, size_t samples) {
  stGhostRun r;
  r.stage = stage;
  r.finishSeconds = finish;
  for (size_t i = 0; i < samples; ++i) r.samples.push_back({0.1f * float(i % 7), 0.4f * float(i)});
  return r;
}

// The switch is off here because a store without a file reports it on; a decoder that dropped the
// field would otherwise go unnoticed. The runs differ in stage, time and length, so swapped or
// merged entries show up too.
stGhostBook sampleBook() {
  stGhostBook b;
  b.enabled = false;
  b.runs = {run("SnowPass", 1.5f, 100), run("CityNight", 0.9f, 60)};
  return b;
}

TEST(GhostFile, BookRoundTripsWhole) {
  const stGhostBook in = sampleBook();
  stGhostBook out;
  std::string error;
  ASSERT_TRUE(clGhostFile::mDecode(clGhostFile::mEncode(in), out, error)) << error;
  EXPECT_EQ(out.enabled, false);
  ASSERT_EQ(out.runs.size(), 2u);
  for (size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(out.runs[i].stage, in.runs[i].stage);
    EXPECT_EQ(out.runs[i].finishSeconds, in.runs[i].finishSeconds);
    ASSERT_EQ(out.runs[i].samples.size(), in.runs[i].samples.size());
    // Comparing the last sample is enough to catch a slipped read position, since z differs for
    // each index.
    EXPECT_EQ(out.runs[i].samples.back().z, in.runs[i].samples.back().z);
  }
}

// The offers share one book, so their order matters: 50 is stored, an equal 50 and a slower 51
// bounce off, then 49.5 gets in. Each offer for SnowPass that could be confused with another has
// its own sample count, and the 3000 found at the end proves that the samples were replaced along
// with the time.
TEST(GhostFile, OnlyAFasterRunReplacesTheStagesBest) {
  stGhostBook b;
  EXPECT_TRUE(b.mOffer(run("SnowPass", 50, 3100))) << "the first win of a stage";
  EXPECT_FALSE(b.mOffer(run("SnowPass", 50, 3200))) << "as fast is not better";
  EXPECT_FALSE(b.mOffer(run("SnowPass", 51, 3200)));
  EXPECT_TRUE(b.mOffer(run("SnowPass", 49.5f, 3000)));
  EXPECT_TRUE(b.mOffer(run("CoastSunset", 60, 3700))) << "another stage keeps its own";
  // Zero would win a plain "less than 60" comparison, so it has to be turned away as a special
  // case.
  EXPECT_FALSE(b.mOffer(run("CoastSunset", 0, 10))) << "a run that never reached the finish";
  ASSERT_EQ(b.runs.size(), 2u);
  EXPECT_EQ(b.mFind("SnowPass")->finishSeconds, 49.5f);
  EXPECT_EQ(b.mFind("SnowPass")->samples.size(), 3000u);
  EXPECT_EQ(b.mFind("Countryside"), nullptr);
}

TEST(GhostFile, DamagedOrForeignDataIsRefused) {
  const std::vector<uint8_t> good = clGhostFile::mEncode(sampleBook());
  // Byte offsets: tag 0-3, version 4-7, switch 8, count 9-12, first name's length 13.
  auto patched = [&](size_t at, std::vector<uint8_t> bytes) {
    std::vector<uint8_t> b = good;
    std::copy(bytes.begin(), bytes.end(), b.begin() + std::ptrdiff_t(at));
    return b;
  };
  // Spoils the run before encoding, so the bytes stay well formed and the refusal has to come from
  // a check on the values.
  auto withRun = [](const std::function<void(stGhostRun&)>& spoil) {
    stGhostBook b;
    b.runs = {run("SnowPass", 1.5f, 100)};
    spoil(b.runs[0]);
    return clGhostFile::mEncode(b);
  };
  // Every ordered comparison with NaN is false, so a check that only asks whether a place is too
  // large or too small would let it through.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
  };
  const Case cases[] = {
      {"empty", {}},
      {"another file's tag", patched(0, {'P', 'N', 'G', 0})},
      {"a later version", patched(4, {2, 0, 0, 0})},
      {"more runs than allowed", patched(9, {0xff, 0xff, 0, 0})},
      {"cut short", std::vector<uint8_t>(good.begin(), good.end() - 5)},
      {"bytes after the last run", [&] { auto b = good; b.push_back(0); return b; }()},
      {"a run without samples", withRun([](stGhostRun& r) { r.samples.clear(); })},
      {"a finish after the samples end", withRun([](stGhostRun& r) { r.finishSeconds = 9; })},
      {"a place that is not a number", withRun([&](stGhostRun& r) { r.samples[5].x = nan; })},
      {"a place off the world", withRun([](stGhostRun& r) { r.samples[5].z = 1e9f; })},
      {"no stage name", withRun([](stGhostRun& r) { r.stage.clear(); })},
      {"two runs of a stage", [] {
         // Fills the list directly, because mOffer would keep just one run for the stage.
         stGhostBook b;
         b.runs = {run("SnowPass", 1, 100), run("SnowPass", 1, 100)};
         return clGhostFile::mEncode(b);
       }()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    stGhostBook book;
    // Starts with a run already in the book, so a decoder that clears or partly fills its output
    // before failing is caught.
    book.runs = {run("Kept", 1, 80)};
    std::string error;
    EXPECT_FALSE(clGhostFile::mDecode(c.bytes, book, error));
    EXPECT_FALSE(error.empty());
    ASSERT_EQ(book.runs.size(), 1u) << "the book is left as it was";
    EXPECT_EQ(book.runs[0].stage, "Kept");
  }
}

// A ghost that falls behind fades out before it can ride between the camera and the car.
TEST(GhostRider, FadesOutOnceItFallsBehindTheCar) {
  // Positive values mean behind the car. The share stays whole up to 1 and is gone at 3; halfway,
  // at 2, it is 0.5.
  const std::pair<float, float> cases[] = {{-30.f, 1.f}, {0.f, 1.f}, {1.f, 1.f}, {2.f, 0.5f}, {3.f, 0.f}, {40.f, 0.f}};
  for (auto [behind, share] : cases) EXPECT_FLOAT_EQ(clGhostRider::mVisibility(behind), share) << behind;
}

TEST(GhostFile, GapTextHasASignAndOneDecimal) {
  // The sign has to follow the rounded value: -0.04 rounds to zero and must read "+0.0 s", where
  // plain number formatting would leave a minus.
  const std::pair<float, const char*> cases[] = {
      {-1.23f, "-1.2 s"}, {0.84f, "+0.8 s"}, {-0.04f, "+0.0 s"}, {0.f, "+0.0 s"}, {12.06f, "+12.1 s"}};
  for (auto [gap, text] : cases) EXPECT_EQ(clGhostRider::mGapText(gap), text) << gap;
}

// Gives each test its own save folder. The directory is a member, so it exists before SetUp points
// the store at it and is destroyed only after TearDown has pointed the store elsewhere.
class GhostStoreTest : public ::testing::Test {
 protected:
  void SetUp() override { vr::Files::setSaveFolder(dir.str()); }
  void TearDown() override { vr::Files::setSaveFolder(""); }
  vrtest::TempDir dir{"vr_ghost_"};
};

TEST_F(GhostStoreTest, SavedBookAndSwitchLoadBack) {
  EXPECT_TRUE(clGhostStore::mEnabled()) << "ghosts are on without a file";
  ASSERT_TRUE(clGhostStore::mSave(sampleBook()));
  EXPECT_EQ(clGhostStore::mLoad().runs.size(), 2u);
  EXPECT_FALSE(clGhostStore::mEnabled());
  // Changing the switch has to rewrite the file with the runs already in it; saving a fresh book
  // would lose both.
  ASSERT_TRUE(clGhostStore::mSetEnabled(true));
  EXPECT_TRUE(clGhostStore::mEnabled());
  EXPECT_EQ(clGhostStore::mLoad().runs.size(), 2u) << "the switch keeps the runs";
}

TEST_F(GhostStoreTest, UnreadableFileIsSetAsideWithOneLine) {
  const std::string path = clGhostStore::mPath();
  dir.write("ghosts.dat", "not a ghost file at all");
  // Capturing starts before the load, since the load is what writes the line counted below.
  vr::LogCapture log;
  const stGhostBook book = clGhostStore::mLoad();
  EXPECT_TRUE(book.runs.empty());
  EXPECT_TRUE(book.enabled);
  EXPECT_FALSE(vr::Files::exists(path));
  EXPECT_TRUE(vr::Files::exists(path + ".bad"));
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_NE(log.lines()[0].find("ghosts.dat is unreadable"), std::string::npos) << log.lines()[0];
}

}  // namespace
