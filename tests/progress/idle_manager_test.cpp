// The idle manager: the cost, value and percentage tables in 32-bit floats, the unlock target,
// upgrades against the profile's money and file, and offline earnings.
#include <limits>

#include "platform/scene/world.h"
#include "profile_fixture.h"
#include "progress/idle_manager.h"
#include "progress/profile_file.h"
#include "core/notification_center.h"
#include "core/notification_names.h"

namespace {

using Idle = clIdleManager;

// Checks the idle manager at two levels. Plain tests call its static tables, or a bare manager
// outside any scene, and compare costs, values, targets and earnings with worked numbers. Tests on
// this fixture run it in a headless engine beside a real profile store, so an upgrade can be
// followed from the level field through the money to the bytes in the file. start() must run
// before such a test uses the idle manager, and it can run again to begin afresh with another
// profile. The clock is fixed by the base fixture, so saved session times are exact.
class IdleTest : public ProfileTest {
 protected:
  // The profile store with `d` in its file, then the idle manager from its template.
  void start(const clProfileManagerDefs::clData& d = {}) {
    // A store from an earlier start() has to go before the file is rewritten, so that the new
    // store is the only one and reads the new bytes.
    if (store) engine->world().destroyImmediate(&store->node());
    // The file must be in place before createStore(), because the store loads it while it is being
    // created.
    writeFile(path(), clProfileFile::mEncode(d));
    // ASSERT macros return without a value, so start() has to stay void. A failure here leaves
    // start() only, not the test that called it.
    ASSERT_NE(createStore(), nullptr);
    vr::SceneNode* n = vr::instantiate(vr::NodeTemplate("Managers/IdleManager"), nullptr);
    ASSERT_NE(n, nullptr);
    idle = n->getComponent<Idle>();
    ASSERT_NE(idle, nullptr);
  }
  static clProfileManagerDefs::clData withMoney(int64_t aMoney) {
    clProfileManagerDefs::clData d;
    d.pShop.pTokens = aMoney;
    return d;
  }
  // The idle block as the file holds it now.
  clProfileManagerDefs::stIdleData savedIdle() {
    clProfileManagerDefs::clData d;
    std::string error;
    // EXPECT is used because this function returns a value, which ASSERT does not allow.
    EXPECT_TRUE(clProfileFile::mDecode(fileBytes(path()), d, error)) << error;
    return d.pIdleData;
  }

  // Set by start() and owned by the scene. It dangles once its node is destroyed, until the next
  // start().
  Idle* idle = nullptr;
};

// Up to level 9 the cost is 200 * 1.16^level with the fraction dropped: level 8 gives 655.68, so
// 655. From level 10 it is linear, and the rows sit on both sides of each change of segment: 49
// costs 5530 and 50 costs 6400.
TEST(IdleCosts, TableAtTheSwitchAndSegmentBoundaries) {
  struct Case {
    int32_t level;
    int64_t cost;
  };
  const Case cases[] = {
      {0, 200},    {1, 232},    {2, 269},    {3, 312},    {4, 362},     {5, 420},     {6, 487},
      {7, 565},    {8, 655},    {9, 760},    {10, 850},   {29, 3130},   {30, 3250},   {49, 5530},
      {50, 6400},  {74, 9760},  {75, 11400}, {89, 13640}, {90, 18000},  {99, 19800},  {100, 20000},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Idle::GetUpgradeCostForLevel(c.level, Idle::cCOST_BASE_STRENGTH, Idle::cPROGRESSION_POWER_STRENGTH),
              c.cost)
        << "level " << c.level;
}

TEST(IdleCosts, LinearLevelsFollowTheirSegmentExactly) {
  // Float rounding anywhere in the product would show as an off-by-one at some level.
  for (int32_t L = Idle::cSWITCH_TO_LINEAR_COST_AT_LEVEL; L <= Idle::cMAX_LEVEL; ++L) {
    // The segments in integer arithmetic, as a reference for the float code. At level 75 the third
    // one applies: 160 * 75 - 600 = 11400.
    const int64_t expected = L < 50 ? 120 * L - 350 : L < 75 ? 140 * L - 600 : L < 90 ? 160 * L - 600 : 200 * L;
    EXPECT_EQ(Idle::GetUpgradeCostForLevel(L, 200, 1.16f), expected) << "level " << L;
  }
}

TEST_F(IdleTest, EveryParameterCostsTheSameForItsOwnLevel) {
  start();
  // Four different levels, so a getter that reads another parameter's field returns a visibly
  // wrong cost.
  idle->strengthLevel = 1;
  idle->speedLevel = 10;
  idle->skippingLevel = 50;
  idle->offlineLevel = 99;
  EXPECT_EQ(idle->GetStrengthUpgradeCost(), 232);
  EXPECT_EQ(idle->GetSpeedUpgradeCost(), 850);
  EXPECT_EQ(idle->GetSkippingUpgradeCost(), 6400);
  EXPECT_EQ(idle->GetOfflineUpgradeCost(), 19800);
}

TEST(IdleValues, PercentagesValuesAndOfflineMultiplierOverAllLevels) {
  EXPECT_EQ(Idle::GetPercentageForLevel(0), 1);
  EXPECT_EQ(Idle::GetPercentageForLevel(7), 71);
  EXPECT_EQ(Idle::GetPercentageForLevel(100), 1001);
  Idle m;  // not in a scene: only the getters of its fields are used
  for (int32_t L = 0; L <= Idle::cMAX_LEVEL; ++L) {
    EXPECT_EQ(Idle::GetPercentageForLevel(L), 1 + 10 * L) << "level " << L;
    m.strengthLevel = m.speedLevel = m.skippingLevel = m.offlineLevel = L;
    EXPECT_FLOAT_EQ(m.GetStrengthForCurrentLevel(), L / 100.0f);
    EXPECT_FLOAT_EQ(m.GetSpeedForCurrentLevel(), L / 100.0f);
    EXPECT_FLOAT_EQ(m.GetSkippingForCurrentLevel(), L / 100.0f);
    // Integer division: the multiplier grows by one every ten levels, so 9 gives 1, 10 gives 2 and
    // 100 gives 11.
    EXPECT_EQ(m.GetOfflineForCurrentLevel(), 1 + L / 10) << "level " << L;
    EXPECT_EQ(m.GetOfflinePercentage(), 1 + 10 * L);
  }
}

// The target is 2 * targetLevel + 1, and GetNewTarget raises targetLevel until the target is above
// the player level. Player level 6 stops at 7 (targetLevel 3), while 7 has reached that target and
// moves on to 9 (targetLevel 4).
TEST(IdleTarget, NewTargetPassesThePlayerLevelAndNeverGoesBack) {
  struct Case {
    int32_t targetLevel, playerLevel, target, targetLevelAfter;
  };
  // The largest int32 is odd, so it is itself a target, with targetLevel (kMax - 1) / 2. No higher
  // target fits the type, so here the target equals the player level instead of passing it.
  const int32_t kMax = std::numeric_limits<int32_t>::max();
  const Case cases[] = {
      {0, 0, 1, 0},  // a new player: nothing changes
      {0, 1, 3, 1},  {0, 6, 7, 3}, {0, 7, 9, 4},
      {3, 6, 7, 3},  // not reached yet
      {5, 2, 11, 5},  // a player level below an earlier target keeps the target
      {0, kMax, kMax, (kMax - 1) / 2},  // no overflow at the top of the range
  };
  for (const Case& c : cases) {
    Idle m;
    m.targetLevel = c.targetLevel;
    EXPECT_EQ(m.GetNewTarget(c.playerLevel), c.target) << c.targetLevel << " / " << c.playerLevel;
    EXPECT_EQ(m.targetLevel, c.targetLevelAfter) << c.targetLevel << " / " << c.playerLevel;
    EXPECT_EQ(m.GetCurrentTarget(), c.target);
  }
}

// The three parameters that cost money share their rules; each row names one.
struct PaidParameter {
  const char* name;
  // Pointers to members let one loop body read and set the matching field in the manager and in
  // the saved block.
  int32_t Idle::*level;
  int32_t clProfileManagerDefs::stIdleData::*saved;
  // The lambdas in the table capture nothing, so they convert to this plain function pointer. The
  // bool is passed on to the upgrade, where true means free.
  bool (*upgrade)(Idle&, bool);
};
const PaidParameter kPaid[] = {
    {"strength", &Idle::strengthLevel, &clProfileManagerDefs::stIdleData::strengthLevel, [](Idle& m, bool f) { return m.UpgradeParameterStrength(f); }},
    {"skipping", &Idle::skippingLevel, &clProfileManagerDefs::stIdleData::skippingLevel, [](Idle& m, bool f) { return m.UpgradeParameterSkipping(f); }},
    {"offline", &Idle::offlineLevel, &clProfileManagerDefs::stIdleData::offlineLevel, [](Idle& m, bool f) { return m.UpgradeParameterOffline(f); }},
};

TEST_F(IdleTest, PaidUpgradeTakesTheCostAndSavesTheLevels) {
  for (const PaidParameter& p : kPaid) {
    SCOPED_TRACE(p.name);
    start(withMoney(1000));
    // Loading comes before the level is set by hand. An upgrade on a manager that has not loaded
    // takes the levels from the profile, which are 0 here.
    idle->LoadData();
    idle->*p.level = 9;  // costs 760
    ASSERT_TRUE(p.upgrade(*idle, false));
    EXPECT_EQ(idle->*p.level, 10);
    // 1000 - 760 = 240: the price is that of the level being left, 9, not of the level reached.
    EXPECT_EQ(store->mGetShopTokens(), 240);
    const auto saved = savedIdle();
    EXPECT_EQ(saved.*p.saved, 10);
    EXPECT_EQ(saved.lastSession, cNOW);
    EXPECT_EQ(clProfileFile::mEncode(store->data()), fileBytes(path()));  // money saved with it
    // start() replaces the store but not the idle manager, so each round removes its own before
    // the next one is created.
    engine->world().destroyImmediate(&idle->node());
  }
}

TEST_F(IdleTest, UpgradeBeyondTheMoneyFloorsItAtZero) {
  // The menus refuse such a purchase; the economy itself never leaves the money negative.
  for (const PaidParameter& p : kPaid) {
    SCOPED_TRACE(p.name);
    // One short of the price: a plain subtraction would leave -1.
    start(withMoney(849));
    idle->LoadData();
    idle->*p.level = 10;  // costs 850
    EXPECT_TRUE(p.upgrade(*idle, false));
    EXPECT_EQ(idle->*p.level, 11);
    EXPECT_EQ(store->mGetShopTokens(), 0);
    EXPECT_EQ(savedIdle().*p.saved, 11);
    engine->world().destroyImmediate(&idle->node());
  }
}

TEST_F(IdleTest, FreeUpgradesNeedNoMoney) {
  for (const PaidParameter& p : kPaid) {
    SCOPED_TRACE(p.name);
    start(withMoney(0));
    idle->LoadData();
    EXPECT_TRUE(p.upgrade(*idle, true));
    EXPECT_EQ(idle->*p.level, 1);
    EXPECT_EQ(store->mGetShopTokens(), 0);
    engine->world().destroyImmediate(&idle->node());
  }
}

TEST_F(IdleTest, SpeedCostsNothingAndSkipsTheTargetsPassedOver) {
  clProfileManagerDefs::clData d = withMoney(5000);
  d.pScore.pLevel = 6;  // passed targets 1, 3 and 5
  start(d);
  idle->LoadData();
  EXPECT_TRUE(idle->UpgradeParameterSpeed(false));
  EXPECT_EQ(idle->speedLevel, 1);
  // Three targets passed give targetLevel 3, and 2 * 3 + 1 = 7 is the first target above level 6.
  EXPECT_EQ(idle->GetCurrentTarget(), 7);
  EXPECT_EQ(store->mGetShopTokens(), 5000);
  EXPECT_EQ(savedIdle().speedLevel, 1);
  EXPECT_EQ(savedIdle().targetLevel, 3);
}

TEST_F(IdleTest, LoadDataTakesTheProfileLevelsAndClampsBadOnes) {
  // A file with such levels is refused at load; a record set in memory can still hold them.
  start(withMoney(100'000));
  // In field order: strength, speed, skipping, offline, target, last session. The values -5, 1000
  // and -3 are out of range, which accounts for the three warnings expected below.
  store->mSetIdleData({21, 22, -5, 1000, -3, 638000000000000000});
  EXPECT_FALSE(Idle::idleSystemInitialized);
  vr::LogCapture log;
  ASSERT_TRUE(idle->LoadData());
  EXPECT_TRUE(Idle::idleSystemInitialized);
  EXPECT_EQ(idle->strengthLevel, 21);
  EXPECT_EQ(idle->speedLevel, 22);
  EXPECT_EQ(idle->skippingLevel, 0);
  EXPECT_EQ(idle->offlineLevel, Idle::cMAX_LEVEL);
  EXPECT_EQ(idle->targetLevel, 0);
  EXPECT_EQ(log.count("WARNING: clIdleManager::LoadData"), 3);
}

TEST_F(IdleTest, UpgradeBeforeLoadDataBuildsOnTheSavedLevels) {
  clProfileManagerDefs::clData d = withMoney(100'000);
  d.pIdleData = {21, 22, 23, 24, 5, 638000000000000000};
  start(d);
  // LoadData is deliberately not called. If the upgrade started from zeros, its save would
  // overwrite the other levels in the file.
  ASSERT_TRUE(idle->UpgradeParameterStrength(false));
  const auto saved = savedIdle();
  EXPECT_EQ(saved.strengthLevel, 22);
  EXPECT_EQ(saved.speedLevel, 22);
  EXPECT_EQ(saved.skippingLevel, 23);
  EXPECT_EQ(saved.offlineLevel, 24);
  EXPECT_EQ(saved.targetLevel, 5);
}

TEST_F(IdleTest, WithoutAProfileNothingIsBoughtOrSaved) {
  start(withMoney(100'000));
  engine->world().destroyImmediate(&store->node());
  // The shared reference is cleared along with the node, so the manager finds no profile to work
  // with.
  clGameRefs::pProfileManager = {};
  vr::LogCapture log;
  EXPECT_FALSE(idle->LoadData());
  // Even a free upgrade is refused, because the new level could not be saved.
  EXPECT_FALSE(idle->UpgradeParameterStrength(true));
  EXPECT_FALSE(idle->UpgradeParameterSpeed(false));
  EXPECT_FALSE(idle->SaveData());
  EXPECT_EQ(idle->strengthLevel, 0);
  EXPECT_EQ(idle->speedLevel, 0);
  // One error line for each of the four calls above.
  EXPECT_EQ(log.count("ERROR: clIdleManager::"), 4);
}

// The rate is the upgrade cost divided by 60, rounded down before it is multiplied: 850 / 60 gives
// 14, and 600 minutes pay 8400, not 8500. Fewer than 2 minutes pay nothing, and time counts up to
// 1440 minutes. That cap has to come before the multiplication, or the largest int64 would
// overflow.
TEST(IdleOffline, EarningsForMinutesAway) {
  struct Case {
    int32_t offlineLevel;
    int64_t minutes, earnings;
  };
  // Level 0: cost 200, 3 a minute; level 10: cost 850, 14 a minute; level 100: 333 a minute.
  const Case cases[] = {
      {0, -60, 0},        {0, 0, 0},           {0, 1, 0},          {0, 2, 6},
      {0, 180, 540},      {0, 1440, 4320},     {0, 100000, 4320},  {10, 2, 28},
      {10, 600, 8400},    {100, 1440, 479520}, {0, std::numeric_limits<int64_t>::max(), 4320},
  };
  for (const Case& c : cases) {
    Idle m;
    m.offlineLevel = c.offlineLevel;
    EXPECT_EQ(m.GetOfflineEarningsForMinutes(c.minutes), c.earnings) << c.offlineLevel << " / " << c.minutes;
  }
}

// The span is cut to whole minutes first, so 90 seconds count as 1 minute and fall below the
// minimum of 2. A negative span or an invalid start pays nothing.
TEST(IdleOffline, EarningsBetweenTwoDateTimes) {
  const int64_t kMinute = 60 * vr::Clock::kTicksPerSecond;
  const int64_t t0 = 638505940890000000;
  struct Case {
    const char* what;
    int64_t from, to, earnings;
  };
  const Case cases[] = {
      {"90 seconds", t0, t0 + 90 * vr::Clock::kTicksPerSecond, 0},
      {"one tick short of 2 minutes", t0, t0 + 2 * kMinute - 1, 0},
      {"2 minutes", t0, t0 + 2 * kMinute, 6},
      {"3 hours", t0, t0 + 180 * kMinute, 540},
      {"a week", t0, t0 + 7 * vr::Clock::kTicksPerDay, 4320},
      {"clock set back an hour", t0, t0 - 60 * kMinute, 0},
      {"clock set back to year 1", t0, 0, 0},
      {"bad stored date-time", -1, t0, 0},
      {"from year 1 to the last date-time", 0, vr::Clock::kMaxTicks, 4320},
  };
  Idle m;
  for (const Case& c : cases) EXPECT_EQ(m.GetOfflineEarningsBetween(c.from, c.to), c.earnings) << c.what;
}

TEST(IdleOffline, DebugFlagLogsTheComputation) {
  Idle m;
  vr::LogCapture log;
  m.GetOfflineEarningsForMinutes(1440);
  EXPECT_TRUE(log.lines().empty());
  m.DEBUG_GetOfflineEarnings = true;
  m.GetOfflineEarningsForMinutes(100000);
  // The minutes are logged after the cap, 1440 instead of 100000, and the total is 3 * 1440 =
  // 4320.
  const std::vector<std::string> expected = {"OFFLINE EARNINGS DEBUG", "Upgrade cost: 200", "Earnings per minute: 3",
                                             "minutes: 1440  | Total Earning: 4,320.00"};
  EXPECT_EQ(log.lines(), expected);
}

TEST_F(IdleTest, ObservesItsMessagesFromTheFirstFrameAndIsTheInstance) {
  start();
  EXPECT_EQ(Idle::GetInstance(), idle);
  // The observers are registered in the first frame, so messages posted before this step would not
  // be seen.
  engine->step();
  vr::LogCapture log;
  clNotificationCenter::PostNotification(nullptr, clNotificationNames::NTF_FIRE_COLLECT_RUN_MONEY_POPUP);
  EXPECT_TRUE(log.contains("FireCollectRunMoneyPopup"));
  clNotificationCenter::PostNotification(nullptr, clNotificationNames::NTF_BTN_COLLECT_RUN);
  clNotificationCenter::PostNotification(nullptr, clNotificationNames::NTF_BTN_COLLECT_OFFLINE);
  EXPECT_EQ(store->mGetShopTokens(), 0);  // the collect flows pay nothing

  engine->world().destroy(&idle->node());
  // destroy() is deferred, unlike destroyImmediate(), so a step is needed before the instance and
  // its observers are gone.
  engine->step();
  EXPECT_EQ(Idle::GetInstance(), nullptr);
  EXPECT_EQ(clNotificationCenter::Instance()->observerCount(clNotificationNames::NTF_BTN_COLLECT_RUN), 0u);
}

}  // namespace
