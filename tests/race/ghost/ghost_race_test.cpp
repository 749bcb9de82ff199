// The ghost in whole races of the built game, headless, on one hand-made level raced again and
// again: a win records the stage's run, the next race rides it and reports the gap at the
// finish, a faster win replaces a slower stored run and a slower one leaves the stored run
// alone, and an unreadable file is set aside while the race goes on and records anew.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "race/ghost/ghost_file.h"
#include "tests/support/run_command.h"

namespace {

namespace fs = std::filesystem;

class GhostRaceTest : public ::testing::Test {
 protected:
  fs::path dir = fs::temp_directory_path() / ("vr_ghost_race_" + std::to_string(::getpid()));
  fs::path save = dir / "save";
  void SetUp() override {
    ASSERT_TRUE(fs::exists(std::string(VR_BUILD_DIR) + "/velocrun")) << "build the velocrun target";
    fs::remove_all(dir);
    fs::create_directories(save);
  }
  void TearDown() override { fs::remove_all(dir); }

  // One seeded race of the Countryside level that autoplay wins without buying anything (an
  // upgrade would change the next race); returns its log.
  std::string race() {
    const fs::path log = dir / "race.log";
    fs::remove(log);
    auto o = vrtest::runCommand(std::string(VR_BUILD_DIR) +
                                "/velocrun --headless --autoplay steer --races 1 --frames 8000 --seed 3"
                                " --set developmentLevel=2 --save-dir " + save.string() + " --log " +
                                log.string() + " 2>&1");
    EXPECT_EQ(o.exitCode, 0) << o.out;
    std::ifstream in(log);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  stGhostBook stored() {
    std::ifstream in(save / "ghosts.dat", std::ios::binary);
    std::vector<uint8_t> b{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    stGhostBook book;
    std::string error;
    EXPECT_TRUE(clGhostFile::mDecode(b, book, error)) << error;
    return book;
  }
  void store(const stGhostBook& book) {
    const std::vector<uint8_t> b = clGhostFile::mEncode(book);
    std::ofstream(save / "ghosts.dat", std::ios::binary).write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
  }
  static bool has(const std::string& log, const std::string& text) { return log.find(text) != std::string::npos; }
};

TEST_F(GhostRaceTest, AWinIsRecordedRiddenAgainAndOnlyBeatenByAFasterOne) {
  // The first win records the run up to and past the finish line.
  std::string log = race();
  ASSERT_TRUE(has(log, "Ghost: a new best on Countryside")) << log;
  const stGhostBook first = stored();
  ASSERT_EQ(first.runs.size(), 1u);
  const stGhostRun best = first.runs[0];
  EXPECT_GT(best.finishSeconds, 40.f);
  EXPECT_GT(float(best.samples.size()) / clGhostFile::cSAMPLE_RATE, best.finishSeconds);
  EXPECT_EQ(best.samples.front().z, 0.f) << "from the start mark";
  const size_t atFinish = size_t(best.finishSeconds * clGhostFile::cSAMPLE_RATE);
  EXPECT_GT(best.samples.back().z, best.samples[atFinish].z + 20.f) << "the ghost drives on past the line";

  // The same seeded race rides that ghost and finishes level with it: nothing is replaced.
  log = race();
  EXPECT_TRUE(has(log, "Ghost: +0.0 s against the best run on Countryside")) << log;
  EXPECT_FALSE(has(log, "new best"));

  // A stored run slower than this race is beaten and replaced by it.
  stGhostBook slow = first;
  slow.runs[0].finishSeconds = best.finishSeconds + 2.f;
  slow.runs[0].samples.push_back(slow.runs[0].samples.back());
  store(slow);
  log = race();
  // (The profile has changed since the first race, so the menus before it drew other numbers:
  // the race is much the same, not the same to the frame.)
  EXPECT_TRUE(has(log, "Ghost: -2.0 s against") || has(log, "Ghost: -1.9 s against") || has(log, "Ghost: -2.1 s against"))
      << log;
  EXPECT_TRUE(has(log, "Ghost: a new best on Countryside"));
  EXPECT_NEAR(stored().runs[0].finishSeconds, best.finishSeconds, 0.1f);

  // With ghosts off no ghost rides and no gap is shown, but a better win is still kept.
  slow.enabled = false;
  store(slow);
  log = race();
  EXPECT_FALSE(has(log, "against the best run")) << log;
  EXPECT_TRUE(has(log, "Ghost: a new best on Countryside"));
  EXPECT_FALSE(stored().enabled) << "the switch stays off";
}

TEST_F(GhostRaceTest, AnUnreadableFileIsSetAsideAndTheRaceGoesOn) {
  std::ofstream(save / "ghosts.dat", std::ios::binary) << "VRGH but nothing that follows makes sense";
  const std::string log = race();
  EXPECT_TRUE(has(log, "ghosts.dat is unreadable")) << log;
  EXPECT_FALSE(has(log, "against the best run"));
  EXPECT_TRUE(has(log, "Ghost: a new best on Countryside")) << "the won race records a fresh run";
  EXPECT_TRUE(fs::exists(save / "ghosts.dat.bad"));
  EXPECT_EQ(stored().runs.size(), 1u);
}

}  // namespace
