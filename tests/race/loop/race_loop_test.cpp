// Whole races in the built game, headless, from an empty save folder, with the autoplay tapping
// the menu pages' buttons between them: holding and steering wins and buys upgrades, coasting
// loses and buys nothing, the profile books the result; the same seed gives the same races and
// the same saved bytes, with the effects pooled or cloned; a recorded session (its taps
// included) replays to the same outcome.
#include <gtest/gtest.h>

#include <unistd.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "platform/templates/value.h"
#include "progress/profile_file.h"
#include "tests/support/run_command.h"

namespace {

namespace fs = std::filesystem;

struct RaceRun {
  int exitCode = -1;
  std::string out;
  vr::Value summary;
  bool hasSummary = false;
};

double number(const vr::Value& json, const char* key) {
  const vr::Value* v = json.find(key);
  return v && v->isNumber() ? v->asNumber() : -1;
}

class RaceLoopTest : public ::testing::Test {
 protected:
  fs::path dir = fs::temp_directory_path() / ("vr_race_loop_" + std::to_string(::getpid()));
  void SetUp() override {
    ASSERT_TRUE(fs::exists(std::string(VR_BUILD_DIR) + "/velocrun")) << "build the velocrun target";
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  // A page whose buttons stop answering would keep a run waiting for its races forever: every
  // run ends after kFrameCap frames (three races take about 10,000).
  static constexpr int kFrameCap = 60000;
  RaceRun run(const std::string& save, const std::string& args) {
    RaceRun r;
    auto o = vrtest::runCommand(std::string(VR_BUILD_DIR) + "/velocrun --headless --summary --frames " +
                                std::to_string(kFrameCap) + " --save-dir " + (dir / save).string() + " " + args +
                                " 2>&1");
    r.exitCode = o.exitCode;
    r.out = o.out;
    std::istringstream lines(o.out);
    std::string line, error;
    while (std::getline(lines, line))
      if (!line.empty() && line.front() == '{' && vr::Value::parse(line, r.summary, error)) r.hasSummary = true;
    return r;
  }

  std::vector<uint8_t> bytes(const std::string& save, const char* file) {
    std::ifstream in(dir / save / file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  // The four upgrade levels as the idle block of profiles.dat stores them (little-endian).
  std::array<int32_t, 4> savedUpgrades(const std::string& save) {
    std::vector<uint8_t> b = bytes(save, "profiles.dat");
    std::array<int32_t, 4> levels{-1, -1, -1, -1};
    if (b.size() < clProfileFile::cIDLE_BLOCK_OFFSET + 16) return levels;
    for (size_t i = 0; i < 4; ++i) {
      uint32_t v = 0;
      for (size_t k = 0; k < 4; ++k) v |= uint32_t(b[clProfileFile::cIDLE_BLOCK_OFFSET + 4 * i + k]) << (8 * k);
      levels[i] = int32_t(v);
    }
    return levels;
  }

  // The summary's upgrade levels in the same order: strength, speed, skipping, offline.
  static std::array<int32_t, 4> summaryUpgrades(const RaceRun& r) {
    std::array<int32_t, 4> levels{-1, -1, -1, -1};
    const vr::Value* u = r.summary.find("upgrades");
    if (!u) return levels;
    const char* keys[] = {"strength", "speed", "skipping", "offline"};
    for (size_t i = 0; i < 4; ++i) levels[i] = int32_t(number(*u, keys[i]));
    return levels;
  }

  clProfileManagerDefs::clData profile(const std::string& save) {
    clProfileManagerDefs::clData d;
    std::string error;
    EXPECT_TRUE(clProfileFile::mDecode(bytes(save, "profiles.dat"), d, error)) << error;
    return d;
  }

  // The two runs (saved under `a` and `b`) played the same `races` races to the same saved bytes.
  void expectSameRaces(const RaceRun& a, const RaceRun& b, const std::string& saveA, const std::string& saveB,
                       size_t races) {
    ASSERT_TRUE(a.hasSummary && b.hasSummary) << a.out << b.out;
    for (const char* key : {"frames", "races", "wins", "losses", "level", "money"})
      EXPECT_EQ(number(a.summary, key), number(b.summary, key)) << key;
    EXPECT_EQ(summaryUpgrades(a), summaryUpgrades(b));
    const vr::Value* ra = a.summary.find("race_seconds");
    const vr::Value* rb = b.summary.find("race_seconds");
    ASSERT_TRUE(ra && rb && ra->isArray() && rb->isArray());
    ASSERT_EQ(ra->items().size(), races);
    ASSERT_EQ(ra->items().size(), rb->items().size());
    for (size_t i = 0; i < ra->items().size(); ++i)
      EXPECT_EQ(ra->items()[i].asNumber(), rb->items()[i].asNumber());
    EXPECT_EQ(bytes(saveA, "profiles.dat"), bytes(saveB, "profiles.dat"));
  }

  // A new player's save folder `save` whose profile starts at `level` (0-based).
  void startAtLevel(const std::string& save, int32_t level, const std::string& seed) {
    run(save, "--frames 10 --seed " + seed);  // past the boot's profile step (frame 5 today)
    clProfileManagerDefs::clData d = profile(save);
    d.pScore.pLevel = level;
    const std::vector<uint8_t> b = clProfileFile::mEncode(d);
    std::ofstream(dir / save / "profiles.dat", std::ios::binary).write(reinterpret_cast<const char*>(b.data()),
                                                                       std::streamsize(b.size()));
  }

  // A content folder like the shipped one (linked, not copied) whose race engine template has
  // no effect pool, so every effect is cloned when it is shown.
  fs::path contentWithoutEffectPool() {
    const fs::path shipped = VR_CONTENT_DIR;
    const fs::path out = dir / "content";
    fs::create_directories(out / "Game");
    for (const auto& e : fs::directory_iterator(shipped))
      if (e.path().filename() != "Game") fs::create_directory_symlink(e.path(), out / e.path().filename());
    for (const auto& e : fs::directory_iterator(shipped / "Game"))
      if (e.path().filename() != "Engine.json") fs::create_symlink(e.path(), out / "Game" / e.path().filename());
    std::ifstream in(shipped / "Game" / "Engine.json");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Cut the component object that names the pool, with the comma after it.
    const size_t at = text.find("\"clEffectPool\"");
    EXPECT_NE(at, std::string::npos) << "the shipped race engine has no effect pool";
    if (at != std::string::npos) {
      const size_t open = text.rfind('{', at);
      size_t close = open, depth = 0;
      for (; close < text.size(); ++close) {
        if (text[close] == '{') ++depth;
        if (text[close] == '}' && --depth == 0) break;
      }
      const size_t comma = text.find_first_not_of(" \n\r\t", close + 1);
      text.erase(open, (text[comma] == ',' ? comma : close) + 1 - open);
    }
    std::ofstream(out / "Game" / "Engine.json") << text;
    return out;
  }
};


TEST_F(RaceLoopTest, HoldingAndSteeringWinsAndBooksTheLevelAndMoney) {
  RaceRun r = run("win", "--autoplay best --races 1 --seed 3");
  ASSERT_EQ(r.exitCode, 0) << r.out;
  ASSERT_TRUE(r.hasSummary) << r.out;
  EXPECT_EQ(number(r.summary, "races"), 1);
  EXPECT_EQ(number(r.summary, "wins"), 1) << r.out;
  EXPECT_EQ(number(r.summary, "level"), 1);
  EXPECT_GT(number(r.summary, "money"), 0);
  auto d = profile("win");
  EXPECT_EQ(d.pScore.pLevel, 1);
  EXPECT_EQ(d.pShop.pTokens, int64_t(number(r.summary, "money")));
  // A race that plays as built logs no failure (a bot without a body, a stage that does not load).
  EXPECT_EQ(r.out.find("ERROR"), std::string::npos) << r.out;
}

TEST_F(RaceLoopTest, HoldingAndSteeringWinsTheFirstLevelsOnEachStageAndBuysUpgrades) {
  // Seeds whose bots once weaved into the car's way on the first, generated and night stages.
  // Each loop goes through the pages' buttons: collect and menu after a race, an upgrade (the
  // first race's reward covers one) and play before the next.
  for (const char* seed : {"2", "7"}) {
    SCOPED_TRACE(seed);
    const std::string save = std::string("levels") + seed;
    RaceRun r = run(save, std::string("--autoplay best --races 3 --seed ") + seed);
    ASSERT_TRUE(r.hasSummary) << r.out;
    EXPECT_EQ(number(r.summary, "wins"), 3) << r.out;
    EXPECT_EQ(number(r.summary, "level"), 3);
    const std::array<int32_t, 4> saved = savedUpgrades(save);
    EXPECT_GE(saved[0] + saved[2], 1) << "no strength or skipping upgrade saved";
    EXPECT_EQ(saved[1], 0);  // speed and offline are not bought with money
    EXPECT_EQ(saved[3], 0);
    EXPECT_EQ(summaryUpgrades(r), saved);
  }
}

TEST_F(RaceLoopTest, CoastingLosesKeepsTheLevelAndBuysNothing) {
  // Three races: the two rewards collected before the last one cover an upgrade it leaves alone.
  RaceRun r = run("coast", "--autoplay coast --races 3 --seed 3");
  ASSERT_EQ(r.exitCode, 0) << r.out;
  ASSERT_TRUE(r.hasSummary) << r.out;
  EXPECT_EQ(number(r.summary, "races"), 3) << r.out;
  EXPECT_EQ(number(r.summary, "losses"), 3) << r.out;
  EXPECT_EQ(number(r.summary, "level"), 0);
  EXPECT_GE(number(r.summary, "money"), 200) << "too little money to show it buys nothing";
  auto d = profile("coast");
  EXPECT_EQ(d.pScore.pLevel, 0);
  EXPECT_EQ(savedUpgrades("coast"), (std::array<int32_t, 4>{0, 0, 0, 0}));
  EXPECT_EQ(summaryUpgrades(r), (std::array<int32_t, 4>{0, 0, 0, 0}));
}

TEST_F(RaceLoopTest, PastTheFifthLevelHoldingLosesAndSteeringWins) {
  // Level 8: bots on the car's starting line and obstacles on it, weavers crossing it.
  for (const char* mode : {"hold", "steer"}) {
    SCOPED_TRACE(mode);
    const std::string save = std::string("past5-") + mode;
    startAtLevel(save, 7, "1");
    RaceRun r = run(save, std::string("--autoplay ") + mode + " --races 1 --seed 1");
    ASSERT_TRUE(r.hasSummary) << r.out;
    const bool steers = std::string(mode) == "steer";
    EXPECT_EQ(number(r.summary, "wins"), steers ? 1 : 0) << r.out;
    EXPECT_EQ(number(r.summary, "level"), steers ? 8 : 7);
    EXPECT_EQ(savedUpgrades(save), (std::array<int32_t, 4>{0, 0, 0, 0})) << "neither mode buys anything";
  }
}

TEST_F(RaceLoopTest, SameSeedGivesTheSameRacesAndTheSameSave) {
  const std::string args = "--autoplay best --races 2 --seed 11";
  RaceRun a = run("a", args), b = run("b", args);
  expectSameRaces(a, b, "a", "b", 2);
}

TEST_F(RaceLoopTest, PooledEffectsChangeNothingAboutTheRaces) {
  // Effects draw from the game's random numbers: a pooled one must draw where a clone would.
  const std::string args = "--autoplay best --races 3 --seed 4";
  RaceRun pooled = run("pooled", args);
  RaceRun cloned = run("cloned", args + " --content " + contentWithoutEffectPool().string());
  expectSameRaces(pooled, cloned, "pooled", "cloned", 3);
  EXPECT_EQ(cloned.out.find("ERROR"), std::string::npos) << cloned.out;
}

TEST_F(RaceLoopTest, ARecordedSessionReplaysToTheSameOutcome) {
  const std::string script = (dir / "session.json").string();
  // Two races: the second one only starts if the recorded taps on the game-over page and the
  // main menu (an upgrade among them) drive the pages on replay as they did live.
  RaceRun rec = run("rec", "--autoplay best --races 2 --seed 5 --record " + script);
  ASSERT_TRUE(rec.hasSummary) << rec.out;
  ASSERT_TRUE(fs::exists(script));
  ASSERT_EQ(number(rec.summary, "races"), 2) << rec.out;
  ASSERT_GE(summaryUpgrades(rec)[0], 1) << rec.out;
  RaceRun replay = run("replay", "--input " + script + " --races 2 --seed 5");
  ASSERT_TRUE(replay.hasSummary) << replay.out;
  EXPECT_EQ(number(replay.summary, "races"), 2) << replay.out;
  for (const char* key : {"frames", "wins", "losses", "level", "money"})
    EXPECT_EQ(number(rec.summary, key), number(replay.summary, key)) << key;
  EXPECT_EQ(summaryUpgrades(rec), summaryUpgrades(replay));
  EXPECT_EQ(bytes("rec", "profiles.dat"), bytes("replay", "profiles.dat"));
}

TEST_F(RaceLoopTest, KeysAloneAndAPadAloneWinRacesAndTheirRecordingsReplay) {
  const struct {
    const char* device;
    const char* pressed;
    int races;  // the keys' second race starts only if the focus walks the game-over page
  } cases[] = {{"keys", "\"keyDown\"", 2}, {"pad", "\"padDown\"", 1}};
  for (const auto& [device, pressed, races] : cases) {
    SCOPED_TRACE(device);
    const std::string script = (dir / (std::string(device) + ".json")).string();
    const std::string count = " --races " + std::to_string(races) + " --seed 5";
    RaceRun rec = run(std::string(device) + "-rec", std::string("--autoplay ") + device + count + " --record " + script);
    ASSERT_TRUE(rec.hasSummary) << rec.out;
    EXPECT_EQ(number(rec.summary, "races"), races) << rec.out;
    EXPECT_EQ(number(rec.summary, "wins"), races) << rec.out;
    std::ifstream in(script);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    EXPECT_NE(text.find(pressed), std::string::npos);
    EXPECT_EQ(text.find("\"press\""), std::string::npos) << "no pointer touched the game";
    RaceRun replay = run(std::string(device) + "-replay", "--input " + script + count);
    ASSERT_TRUE(replay.hasSummary) << replay.out;
    for (const char* key : {"frames", "races", "wins", "level", "money"})
      EXPECT_EQ(number(rec.summary, key), number(replay.summary, key)) << key;
    EXPECT_EQ(bytes(std::string(device) + "-rec", "profiles.dat"), bytes(std::string(device) + "-replay", "profiles.dat"));
  }
}

TEST_F(RaceLoopTest, FocusLossPausesTheRaceUntilThePlayerResumesIt) {
  // Mid-race the window loses its focus, gets it back a second later, and the player presses
  // Escape (resume) ten seconds after the loss.
  const std::string script = (dir / "focus.json").string();
  {
    std::ofstream out(script);
    out << R"({ "events": [ { "frame": 1500, "focus": false }, { "frame": 1560, "focus": true },
                            { "frame": 2100, "key": "Escape" } ] })";
  }
  RaceRun plain = run("plain", "--autoplay keys --races 1 --seed 5");
  RaceRun paused = run("paused", "--autoplay keys --races 1 --seed 5 --input " + script);
  ASSERT_TRUE(plain.hasSummary && paused.hasSummary) << plain.out << paused.out;
  // The race stood still on the pause page: the same race, about 600 frames later.
  const double extra = number(paused.summary, "frames") - number(plain.summary, "frames");
  EXPECT_NEAR(extra, 600, 5);
  for (const char* key : {"wins", "money", "level"})
    EXPECT_EQ(number(plain.summary, key), number(paused.summary, key)) << key;
  const vr::Value* a = plain.summary.find("race_seconds");
  const vr::Value* b = paused.summary.find("race_seconds");
  ASSERT_TRUE(a && b && a->isArray() && b->isArray() && a->items().size() == 1 && b->items().size() == 1);
  EXPECT_NEAR(a->items()[0].asNumber(), b->items()[0].asNumber(), 0.05) << "paused time is no race time";
  EXPECT_EQ(bytes("plain", "profiles.dat"), bytes("paused", "profiles.dat"));
}

}  // namespace
