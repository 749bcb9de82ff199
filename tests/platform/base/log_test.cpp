// The log's routing: which lines the terminal shows, the run's own log file in the save folder
// (only the last few kept, each capped) and the explicit level of a call site.
#include "platform/base/log.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <vector>

#include "tests/support/temp_dir.h"

namespace vr {
namespace {

namespace fs = std::filesystem;

// The table pins how a level is derived from the text. An error or warning word counts at the very
// start of the line, also in lower case, so the indented ERROR is only detail. Further in,
// "failed" does not count, while "-> Exception:" does.
TEST(LogLevel, TheLineSaysWhetherItMatters) {
  struct Case {
    const char* line;
    LogLevel level;
  } cases[] = {
      {"ERROR: layers file x: bad", LogLevel::Attention},
      {"ERROR -> unable to get enemy type: 3", LogLevel::Attention},
      {"WARNING: Settings: ignoring override", LogLevel::Attention},
      {"WARNING : On the fly cache is out of cache", LogLevel::Attention},
      {"Warning: No Particle System Attached! System Disabled.", LogLevel::Attention},
      {"error: lower case too", LogLevel::Attention},
      {"clProfiles::mLoadData -> Exception: cannot open", LogLevel::Attention},
      {"velocrun: stopped after 3 frames", LogLevel::Attention},
      {"AdProvider (stand-in): init", LogLevel::Detail},
      {"ConsentManager (stand-in) asks", LogLevel::Detail},
      {"Interstitial loaded", LogLevel::Detail},
      {"Notify list not found in PostNotification: NTF_X", LogLevel::Detail},
      {"MENU: page 2 on screen", LogLevel::Detail},
      {"Country: PT", LogLevel::Detail},
      {"ENGINE: GAME OVER!", LogLevel::Detail},
      {"Video rewarded failed", LogLevel::Detail},  // "failed" inside a line is not a failure line
      {"screenshot: a.png (768 x 1024)", LogLevel::Detail},
      {"  ERROR: indented", LogLevel::Detail},
      {"", LogLevel::Detail},
  };
  // Quoted so that an empty or indented line is visible in the failure message.
  for (const Case& c : cases) EXPECT_EQ(levelOf(c.line), c.level) << '"' << c.line << '"';
}

// The terminal copy goes to a temporary file the test reads back.
class LogRouting : public ::testing::Test {
 protected:
  void SetUp() override {
    terminal_ = std::tmpfile();
    ASSERT_NE(terminal_, nullptr);
    logcfg::setTerminal(terminal_);
    logcfg::setStderr(true);
  }
  void TearDown() override {
    // The logger must let go of the file before it is closed below. Verbose mode and the run log
    // are shared by the process and would carry over into the next test.
    logcfg::setTerminal(nullptr);
    logcfg::setVerbose(false);
    logcfg::stopRunLog();
    std::fclose(terminal_);
  }
  // What the terminal got since the last call.
  std::string terminal() {
    std::fflush(terminal_);
    std::rewind(terminal_);
    std::string out;
    // An int, because a char could not tell EOF from a 0xFF byte.
    for (int c; (c = std::fgetc(terminal_)) != EOF;) out += char(c);
    // A fresh file per call is what limits the result to new output. Nothing may be logged between
    // this close and setTerminal, as the old pointer is still the one set.
    std::fclose(terminal_);
    terminal_ = std::tmpfile();
    logcfg::setTerminal(terminal_);
    return out;
  }
  static std::string text(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  FILE* terminal_ = nullptr;
};

TEST_F(LogRouting, TerminalShowsWarningsAndStatusUnlessVerboseWhileCapturesGetAll) {
  auto writeAll = [] {
    logLine("AdProvider (stand-in): load");
    logLine("WARNING: a");
    logLine(LogLevel::Attention, "no display: plain text that matters");
    // The level given contradicts the text: ERROR would mean Attention, but the call says Detail,
    // and the call must win.
    logLine(LogLevel::Detail, "ERROR: said by a call site to be chatter");
  };
  LogCapture capture;
  writeAll();
  EXPECT_EQ(terminal(), "WARNING: a\nno display: plain text that matters\n");
  // The capture also holds the two lines the terminal left out.
  EXPECT_EQ(capture.lines().size(), 4u);

  logcfg::setVerbose(true);
  writeAll();
  EXPECT_EQ(terminal(),
            "AdProvider (stand-in): load\nWARNING: a\nno display: plain text that matters\n"
            "ERROR: said by a call site to be chatter\n");

  // Silences the terminal even though verbose is still on.
  logcfg::setStderr(false);
  writeAll();
  EXPECT_EQ(terminal(), "");
  // TearDown does not put this switch back.
  logcfg::setStderr(true);
}

TEST_F(LogRouting, RunLogGetsEveryLineAndOnlyTheNewestRunLogsStay) {
  vrtest::TempDir dir("vr_runlog_");
  // Earlier runs, oldest first by name, and files that are not run logs.
  const char* old[] = {"velocrun-20200101-000000-000-1.log", "velocrun-20200101-000000-000-2.log",
                       "velocrun-20210101-000000-000-1.log", "velocrun-20220101-000000-000-1.log",
                       "velocrun-20230101-000000-000-1.log", "velocrun-20240101-000000-000-1.log"};
  for (const char* name : old) dir.write(name, "old run\n");
  for (const char* other : {"profiles.dat", "velocrun-.log", "velocrun-notes.txt", "settings.json"})
    dir.write(other, "keep me");
  // Named like a log but a folder, so it must survive as well.
  dir.mkdir("velocrun-folder.log");

  std::string path, error;
  ASSERT_TRUE(logcfg::startRunLog(dir.str(), path, error)) << error;
  EXPECT_EQ(fs::path(path).parent_path(), dir.path());
  EXPECT_TRUE(logcfg::isRunLogName(fs::path(path).filename().string())) << path;
  logLine("AdProvider (stand-in): load");
  logLine("WARNING: a");

  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(dir.path())) names.insert(e.path().filename().string());
  // Six old logs and the new one make seven, and the five newest by name stay, so old[0] and
  // old[1] go. Names that merely resemble a run log are neither counted nor deleted.
  const std::set<std::string> expected = {old[2], old[3], old[4], old[5], fs::path(path).filename().string(),
                                          "profiles.dat", "velocrun-.log", "velocrun-notes.txt", "settings.json",
                                          "velocrun-folder.log"};
  EXPECT_EQ(names, expected);
  // Read while the log is still open, so lines must reach the file without waiting for a close.
  EXPECT_EQ(text(path), "AdProvider (stand-in): load\nWARNING: a\n");
  EXPECT_EQ(terminal(), "WARNING: a\n");

  // A second start (another run) leaves this one's file whole and closed.
  std::string second;
  // Both starts can fall within the same second, so the names must differ by more than the time in
  // seconds.
  ASSERT_TRUE(logcfg::startRunLog(dir.str(), second, error)) << error;
  EXPECT_NE(second, path);
  logLine("WARNING: b");
  EXPECT_EQ(text(path), "AdProvider (stand-in): load\nWARNING: a\n");
  EXPECT_EQ(text(second), "WARNING: b\n");
}

TEST_F(LogRouting, RunLogStopsChatterAtItsCapAndWarningsSoonAfter) {
  vrtest::TempDir dir("vr_runlog_");
  logcfg::RunLogPolicy policy;
  policy.capBytes = 1000;
  // Warnings may go past the cap by this much, so the file ends near 1300 bytes.
  policy.attentionReserveBytes = 300;
  std::string path, error;
  ASSERT_TRUE(logcfg::startRunLog(dir.str(), path, error, policy)) << error;
  // Both texts have 49 characters (9 + 40 for the warning); the newline makes 50 bytes.
  const std::string chatter(49, 'c'), warning = "WARNING: " + std::string(40, 'w');
  for (int i = 0; i < 100; ++i) logLine(chatter);
  for (int i = 0; i < 100; ++i) logLine(warning);

  std::istringstream lines(text(path));
  std::vector<std::string> got;
  for (std::string l; std::getline(lines, l);) got.push_back(l);
  // That is 20 chatter lines, the cap note, at least two warnings and the closing note. ASSERT, as
  // the indexing below needs these lines.
  ASSERT_GE(got.size(), 24u);
  // 20 lines of 50 bytes fill the cap; a note says so, then warnings go on into the reserve.
  EXPECT_EQ(std::count(got.begin(), got.end(), chatter), 20);
  EXPECT_NE(got[20].find("reached 1000 bytes"), std::string::npos) << got[20];
  EXPECT_EQ(got[21], warning);
  EXPECT_NE(got.back().find("is full"), std::string::npos) << got.back();
  const uintmax_t size = fs::file_size(path);
  // The slack of 100 bytes allows for whole lines and the notes: the size must lie above 1200 and
  // not exceed 1400.
  EXPECT_LE(size, policy.capBytes + policy.attentionReserveBytes + 100);
  EXPECT_GT(size, policy.capBytes + policy.attentionReserveBytes - 100);
}

TEST_F(LogRouting, RunLogInAFolderThatCannotHoldItFailsWithTheReason) {
  vrtest::TempDir dir("vr_runlog_");
  // The stale value shows that a failed start clears path.
  std::string path = "stale", error;
  EXPECT_FALSE(logcfg::startRunLog((dir / "missing").string(), path, error));
  EXPECT_TRUE(path.empty());
  EXPECT_NE(error.find((dir / "missing").string()), std::string::npos) << error;
  logLine("WARNING: still fine");  // no file: nothing breaks
  EXPECT_EQ(terminal(), "WARNING: still fine\n");
}

}  // namespace
}  // namespace vr
