// Missions: a reached goal pays its reward once and moves its chain on, a goal not reached pays
// nothing, and missions.dat keeps what was collected; a corrupt or foreign file is set aside
// and the missions start over.
#include <filesystem>

#include "platform/base/byte_io.h"
#include "platform/scene/world.h"
#include "profile_fixture.h"
#include "progress/missions.h"

namespace {

// Runs missions against a real profile store and a missions.dat in the test's own save folder.
// Each collect takes the chains, the record of what was collected and the current counts, then
// pays into the store and saves the record. The tests therefore check the returned reward, the
// money and the reloaded file together. Other tests feed the loader damaged files and check the
// order of the shipped table.
class MissionsTest : public ProfileTest {
 protected:
  // The slash is needed because the file name is appended directly.
  std::string dir() const { return folder + "/"; }
  std::string file() const { return dir() + clMissionFile::cFILENAME; }
  // Two chains: races won (1 pays 100, 3 pay 300) and cars owned (2 pay 50).
  const std::vector<stMissionChain> chains = {
      {eMissionGoal::RACES_WON, {1, 3}, {100, 300}},
      {eMissionGoal::CARS_OWNED, {2}, {50}},
  };
  static stMissionCounts counts(int64_t won, int64_t cars) {
    stMissionCounts c;
    // Counts are indexed by goal kind, not by the position of a chain.
    c.value[size_t(eMissionGoal::RACES_WON)] = won;
    c.value[size_t(eMissionGoal::CARS_OWNED)] = cars;
    return c;
  }
};

TEST_F(MissionsTest, AReachedGoalPaysOnceAndTheChainMovesOn) {
  clProfileManager* p = createStore();
  stMissionRecord rec = clMissionFile::mLoad(dir());
  // One win reaches the first target of chain 0, but one car is short of the 2 that chain 1 asks
  // for, so one mission is ready.
  EXPECT_EQ(clMissions::mReadyCount(chains, rec, counts(1, 1)), 1);
  EXPECT_EQ(clMissions::mCollect(*p, chains, rec, counts(1, 1), 0, dir()), 100);
  // The chain now stands at its second target, 3 wins, so the same counts pay nothing.
  EXPECT_EQ(clMissions::mCollect(*p, chains, rec, counts(1, 1), 0, dir()), 0) << "paid once";
  EXPECT_EQ(p->mGetShopTokens(), 100);
  EXPECT_EQ(clMissions::mCurrentStep(chains, rec, 0), 1);
  EXPECT_EQ(clMissions::mReadyCount(chains, rec, counts(1, 1)), 0);

  // A restart reads what was collected: the same goal does not pay again.
  p = restart();
  // The record is read from disk again, so the checks below rest on what the first collect saved,
  // not on the copy in memory.
  rec = clMissionFile::mLoad(dir());
  EXPECT_EQ(clMissions::mCollect(*p, chains, rec, counts(1, 1), 0, dir()), 0);
  EXPECT_EQ(clMissions::mCollect(*p, chains, rec, counts(1, 1), 1, dir()), 0) << "one car is not two";
  EXPECT_EQ(clMissions::mCollect(*p, chains, rec, counts(5, 2), 0, dir()), 300);
  EXPECT_EQ(clMissions::mCurrentStep(chains, rec, 0), -1) << "the chain is through";
  EXPECT_EQ(clMissions::mCollect(*p, chains, rec, counts(9, 2), 0, dir()), 0);
  // 100 from before the restart plus 300 after it, so the first reward had reached the profile
  // file as well.
  EXPECT_EQ(p->mGetShopTokens(), 400);
}

TEST_F(MissionsTest, GoldCollectedInRacesIsTalliedInTheMissionsFile) {
  const std::vector<stMissionChain> gold = {{eMissionGoal::GOLD_COLLECTED, {500}, {70}}};
  clMissions::mAddRaceGold(dir(), 300);
  // A negative amount is ignored: the tally stays at 300 instead of falling to 280.
  clMissions::mAddRaceGold(dir(), -20);
  stMissionRecord rec = clMissionFile::mLoad(dir());
  EXPECT_EQ(rec.goldCollected, 300);
  // The counts are empty because this goal is measured by the tally in the record: 300 of 500 is
  // not enough.
  EXPECT_FALSE(clMissions::mReady(gold, rec, {}, 0));
  clMissions::mAddRaceGold(dir(), 200);
  rec = clMissionFile::mLoad(dir());
  // 300 + 200 is exactly 500, and meeting the target is enough.
  EXPECT_TRUE(clMissions::mReady(gold, rec, {}, 0));
}

TEST_F(MissionsTest, ABadFileIsSetAsideAndTheMissionsStartOver) {
  // Builds a file in the stored order: version, gold, number of chains, then one step per chain.
  // The count is given separately so that it can disagree with the steps that follow.
  auto bytes = [](int32_t version, int64_t gold, int32_t count, std::vector<int32_t> steps) {
    vr::ByteWriter w;
    w.i32(version);
    w.i64(gold);
    w.i32(count);
    for (int32_t s : steps) w.i32(s);
    return w.take();
  };
  struct Case {
    const char* what;
    std::vector<uint8_t> data;
  };
  const Case cases[] = {
      {"short", {1, 0, 0}},
      {"another version", bytes(7, 10, 1, {1})},
      {"too many chains", bytes(1, 10, 1000, {})},
      {"fewer steps than counted", bytes(1, 10, 3, {1})},
      {"a negative step", bytes(1, 10, 1, {-2})},
      {"too long", std::vector<uint8_t>(4096, 1)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Written anew for each case, since loading a bad file moves it away.
    writeFile(file(), c.data);
    vr::LogCapture log;
    const stMissionRecord rec = clMissionFile::mLoad(dir());
    EXPECT_EQ(rec.goldCollected, 0);
    EXPECT_TRUE(rec.collected.empty());
    EXPECT_EQ(log.count("WARNING: clMissionFile::mLoad: "), 1);
    EXPECT_FALSE(std::filesystem::exists(file()));
    // The copy keeps the damaged bytes unchanged. There is one such name, so each case replaces
    // the copy left by the one before.
    EXPECT_EQ(fileBytes(file() + clMissionFile::cBAD_SUFFIX), c.data);
  }
  // A good file reads back as written.
  stMissionRecord good;
  good.goldCollected = 1234;
  // The 0 in the middle must come back in its place, since a step belongs to a chain by its
  // position.
  good.collected = {2, 0, 5};
  ASSERT_TRUE(clMissionFile::mSave(dir(), good));
  const stMissionRecord back = clMissionFile::mLoad(dir());
  EXPECT_EQ(back.goldCollected, 1234);
  EXPECT_EQ(back.collected, good.collected);
}

TEST_F(MissionsTest, TheShippedTableLoadsWithEveryGoalKind) {
  const std::vector<stMissionChain> shipped = clMissionTable::mLoad();
  ASSERT_EQ(shipped.size(), size_t(kMISSION_GOAL_COUNT));
  for (size_t i = 0; i < shipped.size(); ++i) {
    // The chains must stand in the order of the goal kinds, one for each.
    EXPECT_EQ(int32_t(shipped[i].goal), int32_t(i));
    ASSERT_FALSE(shipped[i].targets.empty());
    // Targets must rise strictly. With an equal or lower one, the next mission would already be
    // reached when the one before it is collected.
    for (size_t s = 1; s < shipped[i].targets.size(); ++s) EXPECT_GT(shipped[i].targets[s], shipped[i].targets[s - 1]);
  }
}

}  // namespace
