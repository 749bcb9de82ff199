// Runs the built executable: the summary line, exit codes, scripted quit, and the stop when
// the start scene cannot load.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/run_summary.h"
#include "platform/templates/value.h"
#include "tests/support/run_command.h"

namespace vr {
namespace {

namespace fs = std::filesystem;

using Outcome = vrtest::CommandOutcome;

// Starts the built executable through a command line and judges it from outside, by its exit code,
// its printed text and the files it leaves. Standard error is merged into standard output, so log
// lines, usage text and the JSON summary arrive as one string. Tests that need figures pass that
// string to summaryOf and read the fields with number. The fixture gives them a scratch folder for
// saves, scripts and content, and removes it after each test.
Outcome run(const std::string& args) {
  return vrtest::runCommand(std::string(VR_BUILD_DIR) + "/velocrun " + args + " 2>&1");
}

// The last line of `out` that parses as a JSON object.
bool summaryOf(const std::string& out, Value& json) {
  std::istringstream lines(out);
  std::string line, error;
  bool found = false;
  // The loop does not stop at the first hit, so a later JSON object replaces an earlier one.
  // Checking for '{' first keeps ordinary log lines away from the parser.
  while (std::getline(lines, line))
    if (!line.empty() && line.front() == '{' && Value::parse(line, json, error)) found = true;
  return found;
}

// A missing or non-numeric field is recorded as a failure and then read as -1, so the calling test
// carries on without dereferencing null.
double number(const Value& json, const char* key) {
  const Value* v = json.find(key);
  EXPECT_TRUE(v && v->isNumber()) << key;
  return v && v->isNumber() ? v->asNumber() : -1;
}

class VelocrunRunTest : public ::testing::Test {
 protected:
  // The process id keeps test processes that run at the same time out of each other's folders.
  fs::path dir = fs::temp_directory_path() / ("vr_app_" + std::to_string(::getpid()));
  void SetUp() override {
    // A fatal failure in SetUp skips the test body, so a missing executable gives this hint
    // instead of a row of confusing exit codes.
    ASSERT_TRUE(fs::exists(std::string(VR_BUILD_DIR) + "/velocrun")) << "build the velocrun target";
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  // Starts with a space so it can be appended directly to other arguments.
  std::string saveDir() const { return " --save-dir " + (dir / "save").string(); }
};

TEST_F(VelocrunRunTest, HeadlessSummaryReportsTheRun) {
  Outcome r = run("--headless --frames 30 --summary" + saveDir());
  ASSERT_EQ(r.exitCode, 0) << r.out;
  Value s;
  ASSERT_TRUE(summaryOf(r.out, s)) << r.out;
  EXPECT_EQ(number(s, "frames"), 30);
  EXPECT_NEAR(number(s, "seconds"), 0.5, 1e-3);
  double p50 = number(s, "frame_ms_p50"), p99 = number(s, "frame_ms_p99");
  EXPECT_GE(p50, 0);
  EXPECT_GE(p99, p50);
  EXPECT_GT(number(s, "peak_rss_mb"), 1);
  // Headless frames never wait, so their work is the whole frame; own memory is part of the peak.
  EXPECT_NEAR(number(s, "work_ms_p50"), p50, 1e-6);
  EXPECT_LE(number(s, "work_ms_max"), number(s, "frame_ms_max"));
  EXPECT_GT(number(s, "anon_rss_mb"), 1);
  EXPECT_LT(number(s, "anon_rss_mb"), number(s, "peak_rss_mb"));
}

// 10 frames of 0.05 s give 0.5 s; at the default step they would give about 0.167 s, so the sum
// shows that --dt was used.
TEST_F(VelocrunRunTest, TimeStepAndPlatformReachTheRun) {
  Outcome r = run("--headless --frames 10 --dt 0.05 --platform android --summary" + saveDir());
  ASSERT_EQ(r.exitCode, 0) << r.out;
  Value s;
  ASSERT_TRUE(summaryOf(r.out, s)) << r.out;
  EXPECT_NEAR(number(s, "seconds"), 0.5, 1e-3);
  const Value* platform = s.find("platform");
  ASSERT_TRUE(platform && platform->isString());
  EXPECT_EQ(platform->asString(), "android");
}

// The missing content folder and script are well-formed options that fail only when their paths
// are looked up, yet they must end with the same exit code 2 as a parse error.
TEST_F(VelocrunRunTest, BadOptionsExitWithUsage) {
  for (const char* args : {"--frames ten", "--bogus", "--platform windows", "--content /no/such/dir",
                           "--input /no/such/script.json"}) {
    SCOPED_TRACE(args);
    Outcome r = run(std::string("--headless ") + args + saveDir());
    EXPECT_EQ(r.exitCode, 2) << r.out;
    EXPECT_NE(r.out.find("velocrun: "), std::string::npos) << r.out;
  }
  Outcome bad = run("--bogus");
  EXPECT_NE(bad.out.find("usage: velocrun"), std::string::npos) << bad.out;
  Outcome help = run("--help");
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_NE(help.out.find("--summary"), std::string::npos);
}

TEST_F(VelocrunRunTest, InputScriptCanEndAnUnboundedRun) {
  // The temporary stream is destroyed at the end of this statement, which flushes and closes the
  // script before the program reads it.
  std::ofstream(dir / "quit.json") << R"({"events": [{"frame": 0, "tap": [384, 512]},
                                                    {"frame": 5, "quit": true}]})";
  Outcome r = run("--headless --summary --input " + (dir / "quit.json").string() + saveDir());
  ASSERT_EQ(r.exitCode, 0) << r.out;
  Value s;
  ASSERT_TRUE(summaryOf(r.out, s)) << r.out;
  // Frames count from 0 and the one that quits is counted too: 0 to 5 makes 6.
  EXPECT_EQ(number(s, "frames"), 6);
}

// Without its start scene the game cannot run: it stops at once with exit code 3 and one
// ERROR line on the terminal saying why, never an empty scene that runs for ever.
TEST_F(VelocrunRunTest, AStartSceneThatCannotLoadStopsTheGameWithExitCode3) {
  struct Case {
    const char* name;
    const char* scene;  // the content of Scenes/Start.json; null: no file at all
    const char* says;
  } cases[] = {
      {"empty content folder", nullptr, "is not in the content folder"},
      {"not JSON", "{\"nodes\": [", "is unreadable"},
      {"unknown types", R"({"nodes": [{"name": "Loader", "components": [{"type": "clNotYetWritten"}]}]})",
       "clNotYetWritten"},
      {"refused field", R"({"nodes": [{"name": "Cam", "components": [{"type": "Camera", "fields": {"nearPlane": -1}}]}]})",
       "failed to load"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(dir / "content");
    fs::create_directories(dir / "content" / "Scenes");
    if (c.scene) std::ofstream(dir / "content" / "Scenes" / "Start.json") << c.scene;
    Outcome r = run("--headless --summary --content " + (dir / "content").string() + saveDir());
    EXPECT_EQ(r.exitCode, 3) << r.out;
    EXPECT_NE(r.out.find("ERROR: velocrun: start scene 'Scenes/Start' "), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(c.says), std::string::npos) << r.out;
  }
}

// A recording that could not be written is refused before the run, not found out after it.
TEST_F(VelocrunRunTest, RecordIntoAFolderThatCannotBeWrittenFailsAtStart) {
  const std::string target = (dir / "no-such-folder" / "run.json").string();
  Outcome r = run("--headless --frames 3 --summary --record " + target + saveDir());
  EXPECT_EQ(r.exitCode, 2) << r.out;
  EXPECT_NE(r.out.find("velocrun: --record: cannot write '" + target + "'"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("\"frames\""), std::string::npos) << "no run: " << r.out;
}

std::string fileText(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The terminal shows warnings and status only, unless --verbose; the run's log file in the
// save folder always holds every line. A mistyped --set key and a shot the run never reaches
// are warned about.
TEST_F(VelocrunRunTest, TerminalIsQuietUnlessVerboseAndTheSaveFolderKeepsTheWholeLog) {
  // Sets up one case of each kind: a key with the wrong letter case, which must warn, a known key,
  // which must not, and a screenshot at frame 900 of a 30-frame run.
  const std::string args = "--headless --frames 30 --summary --set newsServerURL=typo --set adAppKey=" +
                           std::string(48, 'a') + " --screenshot " + (dir / "late.png").string() +
                           " --at-frame 900" + saveDir();
  for (bool verbose : {false, true}) {
    SCOPED_TRACE(verbose ? "verbose" : "quiet");
    // Each pass needs an empty save folder, otherwise the second would find the first one's log as
    // well and the count of one below would fail.
    fs::remove_all(dir / "save");
    Outcome r = run(args + (verbose ? " --verbose" : ""));
    ASSERT_EQ(r.exitCode, 0) << r.out;
    Value s;
    EXPECT_TRUE(summaryOf(r.out, s)) << r.out;
    EXPECT_NE(r.out.find("velocrun: stopped after 30 frames"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("WARNING: --set newsServerURL: no such setting"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("--set adAppKey"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("WARNING: screenshot " + (dir / "late.png").string() + " not taken"), std::string::npos)
        << r.out;
    // Comparing the search result with the flag covers both directions: the line must be there
    // when verbose and absent when quiet.
    EXPECT_EQ(r.out.find("AdProvider (stand-in)") != std::string::npos, verbose) << r.out;

    std::vector<fs::path> logs;
    for (const auto& e : fs::directory_iterator(dir / "save"))
      if (e.path().extension() == ".log") logs.push_back(e.path());
    ASSERT_EQ(logs.size(), 1u);
    const std::string log = fileText(logs[0]);
    for (const char* line : {"velocrun: starting", "AdProvider (stand-in)", "WARNING: --set newsServerURL",
                             "velocrun: stopped after 30 frames"})
      EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << log;
  }
}

// The samples run from 100 down to 1, so percentile has to order them itself. With 100 values the
// rank equals the percentage: the 50th smallest is 50. An empty list gives 0, and a single sample
// is the answer for any percentage asked.
TEST(RunSummaryTest, PercentilesAreNearestRank) {
  std::vector<float> ms;
  for (int i = 1; i <= 100; ++i) ms.push_back(float(101 - i));
  EXPECT_EQ(percentile(ms, 50), 50);
  EXPECT_EQ(percentile(ms, 99), 99);
  EXPECT_EQ(percentile(ms, 100), 100);
  EXPECT_EQ(percentile(std::vector<float>{}, 50), 0);
  EXPECT_EQ(percentile(std::vector<float>{7}, 99), 7);
}

}  // namespace
}  // namespace vr
