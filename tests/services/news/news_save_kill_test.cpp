// newsdata.dat under sudden death: a child process saves two alternating states in a loop and
// is killed at random moments; the file must always be one of them, whole.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "platform/base/files.h"
#include "services/news_file.h"
#include "tests/support/temp_dir.h"

namespace {

using Data = clNewsManagerDefs::clData;

TEST(NewsDataSave, KilledMidSaveLeavesTheOldOrTheNewFile) {
  vrtest::TempDir dir("vr_news_kill_");
  const std::string path = (dir / "newsdata.dat").string();
  Data a, b;
  a.pEntryIdx = 0x01020304;
  a.pInfo = true;
  b.pEntryIdx = 0x7F7F7F7F;
  b.pVideo = true;
  b.pShown = true;
  const std::vector<uint8_t> bytesA = clNewsFile::mEncodeData(a), bytesB = clNewsFile::mEncodeData(b);
  std::string error;
  ASSERT_TRUE(clNewsFile::mSaveData(path, a, error)) << error;

  std::mt19937 rng(20240506);
  std::uniform_int_distribution<int> delayUs(0, 3000);
  constexpr int cKILLS = 320;
  int killedWhileRunning = 0;
  for (int i = 0; i < cKILLS; ++i) {
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      std::string err;
      for (bool flip = false;; flip = !flip) clNewsFile::mSaveData(path, flip ? b : a, err);
    }
    std::this_thread::sleep_for(std::chrono::microseconds(delayUs(rng)));
    kill(pid, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    if (WIFSIGNALED(status)) ++killedWhileRunning;

    std::vector<uint8_t> now;
    ASSERT_TRUE(vr::Files::readAll(path, now, &error)) << "after kill " << i << ": " << error;
    ASSERT_EQ(now.size(), clNewsFile::cDATA_FILE_SIZE) << "after kill " << i;
    ASSERT_TRUE(now == bytesA || now == bytesB) << "after kill " << i << ": a mixed record";
    vr::Files::removeStaleTemp(path);  // what a start after the crash does
  }
  EXPECT_EQ(killedWhileRunning, cKILLS);
}

}  // namespace
