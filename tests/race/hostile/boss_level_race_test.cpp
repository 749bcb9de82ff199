// Boss levels of the shipped race engine, headless, raced by the car alone (no finger: it coasts
// and its gun fires by itself): which levels have a boss, the jeep destroyed by the car's gun
// bringing in the one labelled finish and a win that records the boss, the car destroyed by
// the jeep's shots losing it; and what the three upgrades change in a race.
#include <algorithm>
#include <cmath>

#include "platform/scene/layers.h"
#include "platform/text/text_label.h"
#include "platform/video/video_player_component.h"
#include "progress/idle_manager.h"
#include "race/actors/enemy_factory.h"
#include "race/director/generator_boss_jeep.h"
#include "race/gear/car_gun_mount.h"
#include "race/gear/weapon_auto_aim.h"
#include "race/hostile/enemy_b.h"
#include "race/hostile/enemy_h.h"
#include "tests/race/hostile/shipped_race_fixture.h"

namespace {

class BossLevelRaceTest : public ShippedRaceTest {
 protected:
  struct Upgrades {
    int32_t fireRate = 0, firePower = 0, health = 0;  // strength, speed, skipping
  };
  // The shipped race engine at player level `aLevel` with the upgrades, until the race is live.
  clEngine* startRace(int32_t aLevel, Upgrades aUp) {
    auto* idle = world().createNode("IdleManager")->addComponent<clIdleManager>();
    idle->strengthLevel = aUp.fireRate;
    idle->speedLevel = aUp.firePower;
    idle->skippingLevel = aUp.health;
    profile->mSetLevel(aLevel);
    vr::SceneNode* n = vr::instantiate(vr::NodeTemplate("Game/Engine"), nullptr);
    if (!n) return nullptr;
    shell_links::assignWithoutScript(clGameRefs::pEngine, n);
    clEngine* e = n->getComponent<clEngine>();
    e->mCompleteHolder(clGameRefs::pEngine);
    maestro = e->maestro.get();
    frames(2);
    for (int i = 0; i < 600 && !maestro->hasRequestedFadeIn; ++i) frames(1);
    if (!maestro->hasRequestedFadeIn) return nullptr;
    e->mGameBegin();
    frames(2);
    return e;
  }
  static clEnemy_H* jeepOf(clEngine* e) {
    std::vector<clEnemy_H*> jeeps;
    e->node().getComponentsInChildren(jeeps, true);
    return jeeps.empty() ? nullptr : jeeps.front();
  }
  static clWeaponAutoAim* gunOf(clEngine* e) { return e->jumper->node().getComponentInChildren<clWeaponAutoAim>(); }
  static std::vector<clEnemy_B*> liveShots(clEngine* e) {
    std::vector<clEnemy_B*> out;
    for (const auto& r : e->enemyFactory->enemyArray)
      if (auto* b = dynamic_cast<clEnemy_B*>(r.get()); b && !b->isAvailable) out.push_back(b);
    return out;
  }
  // Steps the race to its end (at most 90 s of play).
  void raceToTheEnd(clEngine* e) {
    for (int i = 0; i < 90 * 60 && e->currentState != clEngine::STATE_DEAD; ++i) frames(1);
  }
};

TEST(BossLevelRule, EveryFifthLevelFromTheTenthAsThePlayerCountsThem) {
  struct Case {
    int32_t playerLevel;  // 0-based: the HUD shows one more
    int32_t boss;
  } cases[] = {{0, 0}, {4, 0}, {8, 0}, {9, 1}, {10, 0}, {13, 0}, {14, 2}, {19, 3}, {24, 4}, {99, 19}, {-1, 0}};
  for (const Case& c : cases)
    EXPECT_EQ(clMaestro::mBossNumberForLevel(c.playerLevel), c.boss) << "player level " << c.playerLevel;
  EXPECT_LT(clGeneratorBossJeep::mBossHitPoints(1), clGeneratorBossJeep::mBossHitPoints(2));
  EXPECT_EQ(clGeneratorBossJeep::mBossHitPoints(50), clGeneratorBossJeep::cBOSS_HP_MOST) << "a late boss stays beatable";
}

TEST_F(BossLevelRaceTest, DestroyingTheJeepBringsInOneLabelledFinishAndRecordsTheBoss) {
  vr::LogCapture log;
  clEngine* e = startRace(9, {0, 0, 400});  // level 10; health enough to sit out every volley
  ASSERT_TRUE(e);
  ASSERT_EQ(maestro->bossNumber, 1);
  ASSERT_EQ(maestro->levelMode, clMaestro::MODE_ON_THE_FLY);
  clEnemy_H* jeep = jeepOf(e);
  ASSERT_TRUE(jeep && jeep->currentState == clEnemy_H::STATE_FOLLOW_PLAYER);
  EXPECT_FLOAT_EQ(jeep->hp, clGeneratorBossJeep::mBossHitPoints(1));
  EXPECT_EQ(e->jumper->racePosition, 1) << "the jeep counts as ahead";

  float lastHp = jeep->hp;
  bool hpOnlyFalls = true;
  int finishesSeen = 0;
  for (int i = 0; i < 90 * 60 && !maestro->mBossBeaten(); ++i) {
    frames(1);
    hpOnlyFalls = hpOnlyFalls && jeep->hp <= lastHp;
    lastHp = jeep->hp;
  }
  ASSERT_TRUE(maestro->mBossBeaten()) << "the car's gun never destroyed the jeep";
  EXPECT_TRUE(hpOnlyFalls);
  EXPECT_EQ(log.count("clGeneratorBossJeep: development race: the boss jeep takes a lethal hit"), 0);
  EXPECT_FALSE(maestro->raceIsOver) << "the race waits for the finish";
  const float exitZ = maestro->playerExitPos->position().z;
  const float carZ = clJumper::staticPlayerPosition.z;
  EXPECT_GT(exitZ, carZ);
  EXPECT_LT(exitZ - carZ, maestro->onTheFlyFinishLead + 60 + 80) << "the finish comes soon after the wreck";
  std::vector<vr::TextLabel*> labels;
  maestro->node().getComponentsInChildren(labels, true);
  for (vr::TextLabel* l : labels)
    if (l->text() == "FINISH") ++finishesSeen;
  EXPECT_EQ(finishesSeen, 1) << "one labelled finish";

  raceToTheEnd(e);
  ASSERT_EQ(e->currentState, clEngine::STATE_DEAD);
  EXPECT_TRUE(e->jumper->finishedLevel);
  EXPECT_EQ(log.count("Crossed the finish line of the on-the-fly track"), 1);
  EXPECT_LT(clJumper::staticPlayerPosition.z - exitZ, 60) << "the race ended at that finish, not at the video's end";
  EXPECT_EQ(profile->mGetBossLevel(), 10);
}

TEST_F(BossLevelRaceTest, TheJeepsShotsDestroyACarWithoutHealthAndTheRaceIsLost) {
  clEngine* e = startRace(9, {0, 0, 0});
  ASSERT_TRUE(e);
  clEnemy_H* jeep = jeepOf(e);
  ASSERT_TRUE(jeep);
  raceToTheEnd(e);
  ASSERT_EQ(e->currentState, clEngine::STATE_DEAD);
  EXPECT_FALSE(e->jumper->finishedLevel);
  EXPECT_LE(e->jumper->health, 0) << "destroyed, not outlasted";
  EXPECT_GT(jeep->hp, 0) << "the jeep survived";
  EXPECT_EQ(profile->mGetBossLevel(), 0);
}

TEST_F(BossLevelRaceTest, UpgradesSetTheGunsRateTheShotsDamageAndTheCarsHealth) {
  struct Case {
    const char* name;
    Upgrades up;
    float rate, multiplier, health;
  } cases[] = {
      {"no upgrades: the weapon's own rule", {0, 0, 0}, 0.1f, 1.f, clJumper::cBASE_HEALTH},
      {"FIRE RATE 50", {50, 0, 0}, 0.055f, 1.f, clJumper::cBASE_HEALTH},
      {"FIRE POWER 5", {0, 5, 0}, 0.1f, 1.5f, clJumper::cBASE_HEALTH},
      {"HEALTH 10", {0, 0, 10}, 0.1f, 1.f, 2 * clJumper::cBASE_HEALTH},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    clEngine* e = startRace(9, c.up);
    ASSERT_TRUE(e);
    clWeaponAutoAim* gun = gunOf(e);
    ASSERT_TRUE(gun);
    EXPECT_TRUE(gun->isFiring);
    // The shots in flight deal the gun's damage; the rate shows in how many fly in a second.
    std::vector<std::pair<clEnemy_B*, int32_t>> seen;
    for (int i = 0; i < 60; ++i) {
      frames(1);
      for (clEnemy_B* b : liveShots(e)) {
        EXPECT_NEAR(b->shotDamage, clEnemy_B::defaultHP * c.multiplier, 1e-5f);
        if (std::find(seen.begin(), seen.end(), std::make_pair(b, b->GUID)) == seen.end()) seen.emplace_back(b, b->GUID);
      }
    }
    // The timer restarts on the frame that shoots: a shot every whole number of frames.
    const float perSecond = 60.f / std::ceil(c.rate * 60.f - 1e-3f);
    EXPECT_NEAR(float(seen.size()), perSecond, 1.5f) << "shots in one second";
    TearDown();
    SetUp();
  }
}

}  // namespace
