// The shots: a shot flies at exactly its start velocity, shows its trail from its second frame
// and goes after 2.0 s (or on damage, or against a "PlayerWalls" solid, never against the
// ground); a shot kind without looks logs and hands its pool slot straight back; the weapons'
// projectile takes a random look, lives 0.75 s, bursts below the kill height and splatters
// in its own colour on the ground.
#include <set>

#include "hostile_fixture.h"
#include "platform/physics/volume.h"
#include "platform/render/trail_renderer.h"

namespace hostile_test {
namespace {

// The two kinds under test share one launch call, StartEnemy(position, direction, third argument,
// speed), but read the third argument differently: a clEnemy_F takes it as a look index, a
// clEnemy_B stores it as the bot index and draws its look itself.
class ShotTest : public HostileTest {
 protected:
  void SetUp() override {
    HostileTest::SetUp();
    buildHostilePool({0, 0, 3, 0, 0, 0, 3});
  }
  // A solid static box on `layer` centred at `at`.
  void wall(const char* layer, vr::Vec3 at, vr::Vec3 size) {
    vr::SceneNode* n = world().createNode(std::string("Wall") + layer);
    n->setLayer(vr::Layers::nameToLayer(layer));
    n->setPosition(at);
    // The box is centred on its node, so its top lies at at.y plus half the height: the ground
    // pieces below, at y -0.05 and 0.1 high, have their surface at y 0.
    n->addComponent<vr::BoxVolume>()->size = size;
  }
};

TEST_F(ShotTest, AShotFliesAtItsVelocityShowsItsTrailFromTheSecondFrameAndGoesAfterTwoSeconds) {
  auto* shot = take<clEnemy_F>(clEnemyFactory::cENEMY_F);
  ASSERT_TRUE(shot);
  shot->StartEnemy({0, 2, 50}, {0, 0, -1}, -1, 20);
  EXPECT_EQ(shot->currentState, clEnemy_F::STATE_ACTIVE);
  EXPECT_FLOAT_EQ(shot->GetCurrentHP(), 2.5f);
  EXPECT_FLOAT_EQ(shot->GetDamagePower(), 5.f);
  vr::TrailRenderer* trail = shot->trail.get();
  ASSERT_TRUE(trail);
  raceFrame();
  EXPECT_FLOAT_EQ(trail->time, clEnemy_F::cTRAIL_TIME_OFF) << "held back in the first frame";
  raceFrame();
  EXPECT_FLOAT_EQ(trail->time, clEnemy_F::cTRAIL_TIME_ON);
  EXPECT_TRUE(trail->enabled());
  // The frames add up across the test at 60 a second: 1 + 1 + 58 is one second, 59 more make 119
  // frames (1.983 s) and the last two make 121 (2.017 s), just past the lifetime.
  raceFrame(58);  // one second in all
  EXPECT_NEAR(shot->node().position().z, 50 - 20 * 1.0f, 0.5f);
  EXPECT_NEAR(shot->node().position().y, 2, 1e-3f) << "no gravity on a shot";

  raceFrame(59);  // 1.983 s
  EXPECT_EQ(shot->currentState, clEnemy_F::STATE_ACTIVE);
  // Counted just before the shot expires, so the difference belongs to the expiry alone.
  const int hitsBefore = effectsNamed("EnemyBulletHit");
  raceFrame(2);  // past 2.0 s
  EXPECT_TRUE(shot->isAvailable);
  EXPECT_EQ(shot->currentState, clEnemyBase::STATE_LIMBO);
  EXPECT_EQ(dispenser->enemyCount, 0);
  EXPECT_EQ(effectsNamed("EnemyBulletHit"), hitsBefore + 1);
  EXPECT_FALSE(trail->enabled());
}

TEST_F(ShotTest, WallsStopAShotAndTheGroundDoesNot) {
  wall("Ground", {0, -0.05f, 40}, {9, 0.1f, 20});
  wall("PlayerWalls", {0, 0, 20}, {9, 6, 1});
  auto* shot = take<clEnemy_F>(clEnemyFactory::cENEMY_F);
  ASSERT_TRUE(shot);
  // The path sinks 0.02 per unit from y 0.2, so it meets the ground's surface after 10 units, at z
  // 35, where the ground (z 30 to 50) still lies under it. After 45 frames it has flown 15 units
  // and must be near z 30.
  shot->StartEnemy({0, 0.2f, 45}, vr::Vec3(0, -0.02f, -1).normalized(), -1, 20);
  raceFrame(45);  // 0.75 s: over the ground, short of the wall
  EXPECT_EQ(shot->currentState, clEnemy_F::STATE_ACTIVE) << "the ground is no wall for a shot";
  EXPECT_LT(shot->node().position().z, 31.f);
  // That makes 85 frames, or 1.42 s. The wall's near face at z 20.5 is reached after about 1.23 s,
  // so the 2.0 s lifetime cannot be what ends this shot.
  raceFrame(40);
  EXPECT_TRUE(shot->isAvailable) << "the wall at z 20 takes the shot";
}

TEST_F(ShotTest, DamageRemovesAShotAndAnswersNothing) {
  auto* shot = take<clEnemy_F>(clEnemyFactory::cENEMY_F);
  ASSERT_TRUE(shot);
  shot->StartEnemy({0, 2, 50}, {0, 0, -1}, -1, 20);
  EXPECT_EQ(shot->NotifyTakeDamage(10), 0.f);
  // No frame is stepped after the hit: the slot must be back in the pool when NotifyTakeDamage
  // returns.
  EXPECT_TRUE(shot->isAvailable);
  EXPECT_EQ(dispenser->enemyCount, 0);
}

TEST_F(ShotTest, AShotKindWithoutLooksLogsAndGivesItsSlotBack) {
  struct Case {
    int32_t type;
    const char* name;
  };
  for (const Case& c : {Case{clEnemyFactory::cENEMY_F, "Shot"}, Case{clEnemyFactory::cENEMY_B, "Projectile"}}) {
    SCOPED_TRACE(c.name);
    // Read before the take, so the comparison below covers the whole round trip of the slot.
    const int32_t freeBefore = freeOf(c.type);
    auto* shot = take<clEnemy_F>(c.type);
    ASSERT_TRUE(shot);
    shot->skinArray.clear();
    // The log is emptied so that only messages from this launch are counted.
    log.clear();
    shot->StartEnemy({0, 2, 50}, {0, 0, -1}, -1, 20);
    EXPECT_EQ(log.count("ERROR: Enemy skin length == 0. : " + shot->node().name()), 1);
    EXPECT_TRUE(shot->isAvailable);
    EXPECT_EQ(shot->currentState, clEnemyBase::STATE_LIMBO);
    EXPECT_EQ(freeOf(c.type), freeBefore);
    EXPECT_EQ(dispenser->enemyCount, 0) << "the hand-out is counted back";
    EXPECT_EQ(effectsNamed("EnemyBulletHit"), 0) << "a shot that never flew hit nothing";
  }
}

TEST_F(ShotTest, AnUnknownLookIsLoggedAndTheFirstIsShown) {
  auto* shot = take<clEnemy_F>(clEnemyFactory::cENEMY_F);
  ASSERT_TRUE(shot);
  shot->StartEnemy({0, 2, 50}, {0, 0, -1}, 4, 20);
  EXPECT_EQ(log.count("ERROR: Trying to use invalid skin index 4"), 1);
  EXPECT_EQ(shot->currentSkin, 0);
  EXPECT_TRUE(shot->skinArray[0]->activeSelf());
  EXPECT_EQ(shot->currentState, clEnemy_F::STATE_ACTIVE);
}

TEST_F(ShotTest, TheProjectileTakesARandomLookAndLivesThreeQuartersOfASecond) {
  std::set<int32_t> looks;
  for (int i = 0; i < 24; ++i) {
    auto* p = take<clEnemy_B>(clEnemyFactory::cENEMY_B);
    ASSERT_TRUE(p);
    p->StartEnemy({0, 2, 50}, {0, 0, 1}, 7, 60);
    EXPECT_EQ(p->bulletMetaBotIndex, 7);
    looks.insert(p->currentSkin);
    // Exactly one look may be active. Slots are used again within this loop, so a look left on by
    // an earlier flight would show here.
    for (size_t s = 0; s < p->skinArray.size(); ++s)
      EXPECT_EQ(p->skinArray[s]->activeSelf(), int32_t(s) == p->currentSkin);
    // Damage hands the projectile back before the next round; without it the 24 takes would drain
    // the small pool.
    p->NotifyTakeDamage(1);
  }
  // With even draws, 24 rounds miss one of the four looks only about 0.4% of the time (4 x
  // 0.75^24).
  EXPECT_EQ(looks.size(), 4u);

  auto* p = take<clEnemy_B>(clEnemyFactory::cENEMY_B);
  p->StartEnemy({0, 2, 50}, {0, 0, 1}, -1, 10);
  EXPECT_FLOAT_EQ(p->GetMaxHP(), 1.f);
  EXPECT_FLOAT_EQ(p->GetDamagePower(), 1.f);
  raceFrame(45);
  EXPECT_EQ(p->currentState, clEnemy_F::STATE_ACTIVE);
  raceFrame(2);
  EXPECT_TRUE(p->isAvailable);
}

TEST_F(ShotTest, TheProjectileBurstsBelowTheKillHeightAndSplattersOnTheGround) {
  maestro->killAtY = -7;
  auto* falling = take<clEnemy_B>(clEnemyFactory::cENEMY_B);
  // At 10 units a second it falls 0.17 a frame, from -6.9 to about -7.07 in the first, so three
  // frames leave some room.
  falling->StartEnemy({0, -6.9f, 50}, {0, -1, 0}, -1, 10);
  raceFrame(3);
  EXPECT_TRUE(falling->isAvailable);
  EXPECT_EQ(effectsNamed("PlayerExplode"), 1);

  wall("Ground", {0, -0.05f, 60}, {9, 0.1f, 20});
  auto* p = take<clEnemy_B>(clEnemyFactory::cENEMY_B);
  p->StartEnemy({0, 1, 60}, {0, -1, 0}, -1, 20);
  // The look is drawn in StartEnemy, so the name can only be read after it; it is copied before
  // the burst, while the projectile is still in flight.
  const std::string splatter = clEnemy_B::cSplatterParticle[size_t(p->currentSkin)];
  // The ground is one unit down, three frames at this speed. Twelve frames are 0.2 s, too short
  // for the 0.75 s lifetime and for a fall to the kill height at -7.
  raceFrame(12);
  EXPECT_TRUE(p->isAvailable);
  EXPECT_EQ(effectsNamed(splatter), 1);
}

}  // namespace
}  // namespace hostile_test
