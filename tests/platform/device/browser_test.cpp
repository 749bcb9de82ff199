/*
 * Runs openInBrowser against small shell scripts installed with setBrowserCommand, so no real
 * browser starts. The usual script writes the arguments of its run to a file in a temporary
 * folder; since it runs as a separate process, the tests poll for that file before they compare
 * it. Other scripts sleep or exit with an error, to show that the call returns early, leaves no
 * zombie and logs a failure that comes later. The command is shared state outside the fixture, so
 * it is set in each test and cleared after it.
 */
#include "platform/device/browser.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/base/log.h"
#include "tests/support/temp_dir.h"

namespace vr {
namespace {

namespace fs = std::filesystem;

// Polls `done` every 10 ms for up to `seconds`.
template <class Pred>
bool waitFor(Pred done, double seconds = 10) {
  // A steady clock keeps the limit right even if the system time is changed during the wait.
  auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < end) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // One last look after the deadline, for a condition that came true during the final sleep.
  return done();
}

// Zombie children of this process, read from /proc.
int zombieChildren() {
  int count = 0;
  for (const auto& e : fs::directory_iterator("/proc")) {
    std::ifstream in(e.path() / "stat");
    std::string stat;
    // Entries without a readable stat, and processes that ended since the listing, give no line
    // and are skipped.
    if (!std::getline(in, stat)) continue;
    // The process name stands in parentheses and may itself hold spaces or ')'. Searching from the
    // end finds the real close: in "12 (a) b) Z 7" the fields after it are the state Z and the
    // parent 7.
    size_t close = stat.rfind(')');
    if (close == std::string::npos) continue;
    std::istringstream rest(stat.substr(close + 1));
    char state = 0;
    long ppid = 0;
    rest >> state >> ppid;
    if (ppid == getpid() && state == 'Z') ++count;
  }
  return count;
}

class BrowserTest : public ::testing::Test {
 protected:
  // `$$` is the shell's process id, which gives separate runs separate files. NUL ends each
  // argument because an argument can hold spaces or line breaks but never a NUL. The rename within
  // one folder keeps a polling test from reading a half-written record.
  void SetUp() override {
    // Records its argument count and each argument NUL-terminated, then publishes the record whole.
    recorder_ = writeScript("record.sh",
                            "out=\"" + dir_ + "/rec.$$\"\n"
                            "{ printf '%s\\n' \"$#\"; for a in \"$@\"; do printf '%s\\0' \"$a\"; done; } > \"$out.part\"\n"
                            "mv \"$out.part\" \"$out\"\n");
  }
  void TearDown() override { setBrowserCommand(""); }
  std::string writeScript(const std::string& name, const std::string& body) {
    const std::string path = dir_ + "/" + name;
    // The unnamed stream closes at the end of this statement, so the script is complete on disk
    // before it is made executable and run.
    std::ofstream(path) << "#!/bin/sh\n" << body;
    chmod(path.c_str(), 0755);
    return path;
  }
  std::vector<fs::path> records() const {
    std::vector<fs::path> out;
    for (const auto& e : fs::directory_iterator(dir_)) {
      std::string n = e.path().filename().string();
      // "rec." with the dot leaves out record.sh, which lives in the same folder, and the second
      // test leaves out records still being written.
      if (n.rfind("rec.", 0) == 0 && n.find(".part") == std::string::npos) out.push_back(e.path());
    }
    return out;
  }
  // The arguments the opener received on its one recorded run; the record is consumed.
  std::vector<std::string> takeRecordedArgs() {
    EXPECT_TRUE(waitFor([&] { return !records().empty(); })) << "the opener never ran";
    auto recs = records();
    if (recs.size() != 1) {
      ADD_FAILURE() << recs.size() << " records";
      return {};
    }
    std::ifstream in(recs[0], std::ios::binary);
    std::string countLine;
    std::getline(in, countLine);
    std::vector<std::string> args;
    // Each argument ends with its own NUL, so the loop adds no empty entry at the end, while an
    // argument that is really empty is still kept. The count written by the script cross-checks
    // the split.
    for (std::string a; std::getline(in, a, '\0');) args.push_back(a);
    // Without this, the next address in the same test would find two records.
    fs::remove(recs[0]);
    EXPECT_EQ(std::to_string(args.size()), countLine);
    return args;
  }
  // `dir_` is initialised from `tmp_`, so `tmp_` has to be declared first.
  vrtest::TempDir tmp_{"vr-browser-"};
  std::string dir_ = tmp_.str(), recorder_;
};

TEST_F(BrowserTest, AddressArrivesAsExactlyOneUntouchedArgument) {
  setBrowserCommand(recorder_);
  const std::string pwned = dir_ + "/pwned";
  // Spaces, quotes, `;`, `$()`, backticks, wildcards and redirection would each be altered or
  // acted on if the address went through a shell. Two of the schemes are in mixed or upper case,
  // which must be accepted.
  const std::string urls[] = {
      "https://example.com/a b  c",
      "http://example.com/?q=\"quoted\"&x='single'",
      "https://example.com/;touch " + pwned + ";",
      "https://example.com/$(touch " + pwned + ")",
      "HTTPS://EXAMPLE.COM/`touch " + pwned + "`",
      "hTTp://example.com/*?[a]|>out",
      "https://example.com/\xE4\xB8\xAD\\ -n",
  };
  for (const std::string& url : urls) {
    LogCapture log;
    ASSERT_TRUE(openInBrowser(url)) << url;
    EXPECT_EQ(takeRecordedArgs(), std::vector<std::string>{url});
    EXPECT_EQ(log.lines().size(), 0u) << url;
  }
  EXPECT_FALSE(fs::exists(pwned));
  // `|>out` would have created this file in the working folder if a shell had read it.
  EXPECT_FALSE(fs::exists(fs::current_path() / "out"));
}

TEST_F(BrowserTest, ForbiddenAddressesAreRefusedWithOneLogLine) {
  setBrowserCommand(recorder_);
  const std::string bad[] = {
      "file:///etc/passwd", "javascript:alert(1)", "", "https://example.com/\nrm -rf /",
      "http://example.com/\ttab", std::string("http://x/\0y", 11), "http://x/\x7F", "ftp://example.com",
      "http://", " https://example.com", "httpx://example.com", "data:text/html,hi",
  };
  for (const std::string& url : bad) {
    LogCapture log;
    EXPECT_FALSE(openInBrowser(url)) << url;
    ASSERT_EQ(log.lines().size(), 1u) << url;
    EXPECT_NE(log.lines()[0].find("WARNING: openInBrowser refused"), std::string::npos);
    EXPECT_EQ(log.lines()[0].find('\n'), std::string::npos) << "the log line must stay one line";
  }
  // One allowed address afterwards: its record must be the only one.
  ASSERT_TRUE(openInBrowser("https://example.com/ok"));
  EXPECT_EQ(takeRecordedArgs(), std::vector<std::string>{"https://example.com/ok"});
}

TEST_F(BrowserTest, ReturnsWithoutWaitingAndLeavesNoZombie) {
  const std::string done = dir_ + "/done";
  setBrowserCommand(writeScript("slow.sh", "sleep 1\ntouch \"" + done + "\"\n"));
  ASSERT_TRUE(openInBrowser("https://example.com/slow"));
  // The script creates `done` only after a second, so its absence here shows that the call came
  // back earlier.
  EXPECT_FALSE(fs::exists(done)) << "openInBrowser waited for the opener";
  ASSERT_TRUE(waitFor([&] { return fs::exists(done); }));
  // The finished opener stays a zombie until it is reaped, which may happen a little after `done`
  // appears, hence the wait.
  EXPECT_TRUE(waitFor([] { return zombieChildren() == 0; }, 5));
}

TEST_F(BrowserTest, OpenerThatCannotStartOrFailsIsLogged) {
  {
    LogCapture log;
    setBrowserCommand(dir_ + "/no-such-opener");
    // A command that does not exist is known at once and gives false. One that starts and then
    // fails gives true, and its exit code reaches the log later.
    EXPECT_FALSE(openInBrowser("https://example.com/"));
    EXPECT_EQ(log.count("WARNING: openInBrowser could not start"), 1);
  }
  {
    LogCapture log;
    setBrowserCommand(writeScript("fail.sh", "exit 3\n"));
    EXPECT_TRUE(openInBrowser("https://example.com/"));  // started; its failure shows up later
    EXPECT_TRUE(waitFor([&] { return log.count("failed with exit code 3") == 1; }));
  }
}

}  // namespace
}  // namespace vr
