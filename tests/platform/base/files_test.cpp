/*
 * Tests file saving, reading and the choice of folders against a real temporary folder. The tests
 * of interrupted and failing saves fork child processes, because they kill the writer or give it
 * limits that cannot be undone, and the parent then looks at what is left on disk. The rule they
 * check is that a target holds one complete content, old or new. The folder tests change
 * environment variables and shared settings, so their fixture restores them.
 */
#include "platform/base/files.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <random>
#include <thread>

#include "platform/base/log.h"
#include "tests/support/temp_dir.h"

namespace vr {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

// The modulus 251 is prime, so the repeat does not line up with power-of-two blocks, and losing or
// shifting such a block changes the bytes. With mul 7 and add 1 the bytes start 1, 8, 15 and wrap
// at i = 36, where 253 becomes 2.
Bytes pattern(size_t n, int mul, int add) {
  Bytes b(n);
  for (size_t i = 0; i < n; ++i) b[i] = static_cast<uint8_t>((i * mul + add) % 251);
  return b;
}

Bytes readFile(const std::string& path) {
  Bytes b;
  std::string err;
  // EXPECT, since ASSERT cannot be used in a function that returns a value; on failure the test
  // goes on with whatever readAll left in b.
  EXPECT_TRUE(Files::readAll(path, b, &err)) << err;
  return b;
}

// Names in `folder` that look like temp files of `target`.
std::vector<std::string> tempsOf(const std::string& target) {
  std::vector<std::string> out;
  const std::string prefix = fs::path(target).filename().string() + ".tmp";
  // The iterator throws if the parent folder does not exist, so it must be there.
  for (const auto& e : fs::directory_iterator(fs::path(target).parent_path()))
    if (e.path().filename().string().rfind(prefix, 0) == 0) out.push_back(e.path().filename().string());
  return out;
}

class FilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    chmod(dir_.c_str(), 0755);  // so a child without privileges can reach the folders inside
  }
  // Declared before dir_, whose initializer reads it.
  vrtest::TempDir tmp_{"vr-files-"};
  std::string dir_ = tmp_.str();
};

TEST_F(FilesTest, KilledWriterLeavesEitherTheOldOrTheNewFileWhole) {
  // Two contents of different lengths so a short, long or mixed file cannot pass for either.
  const Bytes a = pattern(150000, 7, 1), b = pattern(4099, 13, 5);
  const std::string target = dir_ + "/profiles.dat";
  ASSERT_TRUE(Files::atomicWrite(target, a));

  // Size the random kill delays to how long one save takes here, so kills land in every phase.
  auto t0 = std::chrono::steady_clock::now();
  // The last round (i = 5) writes a, so the kill loop starts from a known content.
  for (int i = 0; i < 6; ++i) ASSERT_TRUE(Files::atomicWrite(target, i % 2 ? a : b));
  const auto perSave = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - t0) / 6;
  // A save of 200 us gives delays below 1100 us, about five saves long. The cap of 40 ms keeps the
  // 250 sleeps within about 10 s.
  const int maxDelayUs = static_cast<int>(std::min<int64_t>(3 * perSave.count() + 500, 40000));

  std::mt19937 rng(20240611);
  int seenA = 0, seenB = 0;
  const int kills = 250;
  for (int k = 0; k < kills; ++k) {
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      // The child writes b first, then alternates until killed. It leaves by _exit so that it does
      // not run the parent's exit handlers or flush its copied buffers.
      for (unsigned n = 0;; ++n)
        if (!Files::atomicWrite(target, n % 2 ? a : b)) _exit(3);
    }
    std::this_thread::sleep_for(std::chrono::microseconds(rng() % maxDelayUs));
    kill(pid, SIGKILL);
    int status = 0;
    // Reaping the child first makes sure it is no longer writing when the file is read.
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself, status " << status;

    ASSERT_TRUE(Files::exists(target)) << "kill " << k;
    Bytes got = readFile(target);
    if (got == a) {
      ++seenA;
    } else if (got == b) {
      ++seenB;
    } else {
      FAIL() << "kill " << k << ": file of " << got.size() << " bytes is neither content";
    }
  }
  // Both contents must have been observed, or the writer never got a save through.
  EXPECT_GT(seenA, 0);
  EXPECT_GT(seenB, 0);

  // Leftover temps of the killed writers are recognised and cleaned; nothing else is touched.
  std::ofstream(dir_ + "/profiles.dat.tmpnotes") << "x";
  std::ofstream(dir_ + "/other.dat.tmp123") << "x";
  Files::removeStaleTemp(target);
  // tempsOf matches on the bare prefix, so it also finds the notes file, which removeStaleTemp
  // must not take for a temp.
  EXPECT_EQ(tempsOf(target), std::vector<std::string>{"profiles.dat.tmpnotes"});
  EXPECT_TRUE(Files::exists(dir_ + "/other.dat.tmp123"));
  EXPECT_TRUE(Files::exists(target));
}

TEST_F(FilesTest, FailedSaveKeepsTheOldFileAndLeavesNoTemp) {
  const Bytes oldBytes = pattern(300, 3, 9), newBytes = pattern(200000, 5, 2);
  struct Case {
    const char* what;
    std::string target;
    std::function<void()> inChild;  // makes the save fail inside the writing process
    bool oldIsFile;
  } cases[] = {
      {"missing folder", dir_ + "/missing/profiles.dat", [] {}, false},
      {"target is a folder", dir_ + "/asdir/profiles.dat", [] {}, false},
      {"file size limit mid-write", dir_ + "/limit/profiles.dat",
       [] {
         // By default SIGXFSZ ends the process. Ignored, it lets write fail with EFBIG once a file
         // reaches 65536 of the 200000 bytes, so atomicWrite gets to handle the error.
         signal(SIGXFSZ, SIG_IGN);
         rlimit lim{65536, 65536};
         setrlimit(RLIMIT_FSIZE, &lim);
       },
       true},
      {"unwritable folder", dir_ + "/readonly/profiles.dat",
       [] {
         if (geteuid() == 0 && setuid(65534) != 0) _exit(9);  // root writes anywhere: drop to nobody
       },
       true},
  };
  // A non-empty folder sits at the target path, so a rename of a file onto it cannot succeed.
  fs::create_directories(dir_ + "/asdir/profiles.dat/inside");
  for (const char* d : {"/limit", "/readonly"}) fs::create_directories(dir_ + d);
  for (const Case& c : cases) {
    if (c.oldIsFile) {
      ASSERT_TRUE(Files::atomicWrite(c.target, oldBytes)) << c.what;
    }
  }
  // Done only now, since the old file had to be saved into this folder first.
  chmod((dir_ + "/readonly").c_str(), 0555);

  for (const Case& c : cases) {
    // The child's memory is separate after fork, so its error text comes back through a pipe.
    int pipeFd[2];
    ASSERT_EQ(pipe(pipeFd), 0);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      close(pipeFd[0]);
      c.inChild();
      std::string err;
      bool ok = Files::atomicWrite(c.target, newBytes, &err);
      ssize_t ignored = write(pipeFd[1], err.data(), err.size());
      (void)ignored;
      // The sense is reversed: 0 means the save failed as wanted, 1 that it went through.
      _exit(ok ? 1 : 0);
    }
    // Without this close the parent would hold a write end itself and the read loop would never
    // see the end of the data.
    close(pipeFd[1]);
    std::string err;
    char buf[256];
    for (ssize_t n; (n = read(pipeFd[0], buf, sizeof buf)) > 0;) err.append(buf, n);
    close(pipeFd[0]);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status)) << c.what;
    EXPECT_EQ(WEXITSTATUS(status), 0) << c.what << ": the save should have failed";
    EXPECT_FALSE(err.empty()) << c.what;

    if (c.oldIsFile) {
      EXPECT_EQ(readFile(c.target), oldBytes) << c.what;
    }
    // tempsOf would throw for the missing folder case.
    if (fs::exists(fs::path(c.target).parent_path())) {
      EXPECT_TRUE(tempsOf(c.target).empty()) << c.what;
    }
  }
  EXPECT_FALSE(fs::exists(dir_ + "/missing"));
  EXPECT_TRUE(fs::is_directory(dir_ + "/asdir/profiles.dat/inside"));
}

TEST_F(FilesTest, ReadAllAndExists) {
  const std::string file = dir_ + "/data.bin", empty = dir_ + "/empty.bin";
  const Bytes content = pattern(100000, 11, 3);
  ASSERT_TRUE(Files::atomicWrite(file, content));
  ASSERT_TRUE(Files::atomicWrite(empty, Bytes{}));
  EXPECT_EQ(readFile(file), content);
  EXPECT_TRUE(readFile(empty).empty());
  EXPECT_TRUE(Files::exists(file));
  EXPECT_TRUE(Files::exists(empty));
  EXPECT_FALSE(Files::exists(dir_));  // a folder is not a file
  EXPECT_FALSE(Files::exists(dir_ + "/nothing"));

  // Filled beforehand to show that a failed read empties the buffer.
  Bytes out = {1, 2, 3};
  std::string err;
  EXPECT_FALSE(Files::readAll(dir_ + "/nothing", out, &err));
  EXPECT_TRUE(out.empty());
  EXPECT_NE(err.find(dir_ + "/nothing"), std::string::npos) << err;
  EXPECT_FALSE(Files::readAll(dir_, out, &err));  // reading a folder fails with a reason

  // A bounded read stops at its limit, even inside a read block.
  for (size_t limit : {size_t(0), size_t(102), size_t(65537), content.size(), content.size() + 1}) {
    SCOPED_TRACE(limit);
    ASSERT_TRUE(Files::readAll(file, out, &err, limit)) << err;
    // A limit of 102 gives the first 102 bytes; one of 100001 gives the whole 100000.
    EXPECT_EQ(out, Bytes(content.begin(), content.begin() + std::min(limit, content.size())));
  }
}

class SaveFolderTest : public FilesTest {
 protected:
  void SetUp() override {
    FilesTest::SetUp();
    // nullopt records an unset variable, which must be unset again rather than set to an empty
    // text.
    for (const char* name : {"XDG_DATA_HOME", "HOME"})
      if (const char* v = std::getenv(name)) saved_.emplace_back(name, v);
      else saved_.emplace_back(name, std::nullopt);
  }
  void TearDown() override {
    for (auto& [name, value] : saved_)
      if (value) setenv(name.c_str(), value->c_str(), 1);
      else unsetenv(name.c_str());
    Files::setSaveFolder("");
    Files::setDataFolder("");
    FilesTest::TearDown();
  }
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST_F(SaveFolderTest, DefaultFollowsXdgThenHomeAndIsCreated) {
  struct Case {
    std::optional<std::string> xdg;
    std::string home;
    std::string expect;
  } cases[] = {
      {dir_ + "/xdg/", dir_ + "/home1", dir_ + "/xdg/velocrun"},
      {std::nullopt, dir_ + "/home2", dir_ + "/home2/.local/share/velocrun"},
      {std::string("relative/xdg"), dir_ + "/home3", dir_ + "/home3/.local/share/velocrun"},  // ignored
      {std::string(""), dir_ + "/home4/", dir_ + "/home4/.local/share/velocrun"},
  };
  for (const Case& c : cases) {
    if (c.xdg) setenv("XDG_DATA_HOME", c.xdg->c_str(), 1);
    else unsetenv("XDG_DATA_HOME");
    setenv("HOME", c.home.c_str(), 1);
    // The variables change between cases within one process, so a folder remembered from an
    // earlier case would fail here.
    EXPECT_EQ(Files::saveFolder(), c.expect);
    EXPECT_TRUE(fs::is_directory(c.expect)) << c.expect;
  }
}

TEST_F(SaveFolderTest, OverrideWinsAndAnUncreatableFolderIsReportedOnce) {
  Files::setSaveFolder(dir_ + "/custom/saves//");
  EXPECT_EQ(Files::saveFolder(), dir_ + "/custom/saves");
  EXPECT_TRUE(fs::is_directory(dir_ + "/custom/saves"));

  // A plain file where a folder is needed makes creation fail even for root, whom permissions
  // would not stop.
  std::ofstream(dir_ + "/plainfile") << "x";
  LogCapture log;
  Files::setSaveFolder(dir_ + "/plainfile/saves");
  EXPECT_EQ(Files::saveFolder(), dir_ + "/plainfile/saves");
  EXPECT_EQ(Files::saveFolder(), dir_ + "/plainfile/saves");
  // Two calls, one warning: the failure is not logged again for the same folder.
  EXPECT_EQ(log.count("WARNING: Files::saveFolder"), 1);

  std::string err;
  EXPECT_FALSE(Files::atomicWrite(Files::saveFolder() + "/profiles.dat", Bytes{1}, &err));
  EXPECT_FALSE(err.empty());
}

TEST_F(SaveFolderTest, DataFolderDefaultsToContentAndCanBeSet) {
  EXPECT_FALSE(Files::dataFolder().empty());
  EXPECT_NE(Files::dataFolder().back(), '/');
  Files::setDataFolder(dir_ + "/content/");
  EXPECT_EQ(Files::dataFolder(), dir_ + "/content");
}

}  // namespace
}  // namespace vr
