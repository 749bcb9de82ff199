// Crash safety of profile saves: a child process saves in a loop and is killed at random
// moments; whatever moment it dies at, profiles.dat is there, whole, and from one save.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <thread>

#include "profile_fixture.h"
#include "progress/profile_file.h"

namespace {

// Every save writes the same number n into several fields spread over the file, so a file
// that mixes two saves shows unequal values.
void stamp(clProfileManager& s, int32_t n) {
  s.mSetLevel(n);
  s.mSetShopTokens(n);
  s.mSetBossLevel(n);
  clProfileManagerDefs::stIdleData idle = s.mGetIdleData();
  idle.targetLevel = n;
  idle.strengthLevel = n % 101;  // upgrade levels stop at 100
  idle.lastSession = int64_t(n) * 1000;
  s.mSetIdleData(idle);
}

TEST_F(ProfileTest, KilledWhileSavingNeverLeavesABrokenFile) {
  ASSERT_NE(createStore(), nullptr);
  stamp(*store, 0);
  ASSERT_TRUE(store->mSaveData());
  std::mt19937 rng(12345);
  std::uniform_int_distribution<int> delayUs(0, 2500);
  const int kKills = 240;
  int32_t lastSeen = 0;
  int killedMidRun = 0;
  for (int k = 0; k < kKills; ++k) {
    // Every child's numbers are its own and stay within the level's range.
    const int32_t base = (k + 1) * 4'000;
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      // The child: nothing but saves, as fast as it can.
      for (int32_t n = base;; ++n) {
        stamp(*store, n);
        store->mSaveData();
      }
    }
    std::this_thread::sleep_for(std::chrono::microseconds(delayUs(rng)));
    kill(pid, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    if (WIFSIGNALED(status)) ++killedMidRun;

    const std::vector<uint8_t> bytes = fileBytes(path());
    ASSERT_EQ(bytes.size(), clProfileFile::cFILE_SIZE) << "after kill " << k;
    clProfileManagerDefs::clData d;
    std::string error;
    ASSERT_TRUE(clProfileFile::mDecode(bytes, d, error)) << error;
    const int32_t n = d.pScore.pLevel;
    ASSERT_EQ(int64_t(n), d.pShop.pTokens);
    ASSERT_EQ(n, d.pScore.pBossLevel);
    ASSERT_EQ(n % 101, d.pIdleData.strengthLevel);
    ASSERT_EQ(n, d.pIdleData.targetLevel);
    ASSERT_EQ(int64_t(n) * 1000, d.pIdleData.lastSession);
    ASSERT_GE(n, lastSeen);  // never an older save than one already seen
    lastSeen = n;
  }
  EXPECT_EQ(killedMidRun, kKills);
  EXPECT_GT(lastSeen, 0);  // some children got to save
  // The next start sweeps the temp files the killed children left.
  ASSERT_NE(restart(), nullptr);
  for (const auto& e : std::filesystem::directory_iterator(folder))
    EXPECT_EQ(e.path().filename().string().find("profiles.dat.tmp"), std::string::npos) << e.path();
}

}  // namespace
