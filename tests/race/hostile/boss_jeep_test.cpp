// The boss jeep: it rides at the player's x and z, its volleys go through the master animator's
// shooting clip to a burst of shots fireBurstInterval apart, aimed low at a car on the road;
// destroyed, it answers the damage it could take, ends the on-the-fly event once, shows its
// death and goes back to the pool once its wreck has fallen; its health bar follows its HP.
#include "hostile_fixture.h"
#include "ui/menu_gauge.h"
#include "platform/anim/animator.h"
#include "race/director/generator_base.h"
#include "race/hostile/energy_bar.h"
#include "race/hostile/ik_control.h"

namespace hostile_test {
namespace {

// Counts what the director asks of its level event.
class StopCounter : public clGeneratorBase {
  VR_TYPE(StopCounter, clGeneratorBase)

 public:
  // Starts at zero for each test. The damage test expects exactly one stop after the killing hit,
  // and still one after a further hit on the wreck.
  int stops = 0;
  void InitGenerator() override {}
  void StartGenerator() override {}
  void StopGenerator() override { ++stops; }
};

class BossJeepTest : public HostileTest {
 protected:
  void SetUp() override {
    HostileTest::SetUp();
    vr::TypeRegistry::global().add<StopCounter>();
    // Counts go by type slot: eight shots at slot 6 and one jeep at slot 8. shotsOut() subtracts
    // from that same 8, so the two numbers have to change together.
    buildHostilePool({0, 0, 0, 0, 0, 0, 8, 0, 1});
    // An on-the-fly race whose event the jeep ends.
    maestro->levelMode = clMaestro::MODE_ON_THE_FLY;
    event = world().createNode("Event", race)->addComponent<StopCounter>();
    maestro->onTheFlyGenerator = event;
    setCar({1, 0, 100});
    // The jeep follows and fires only in a live race; the last test switches this off to show it.
    clEngine::gameIsLive = true;
    jeep = take<clEnemy_H>(clEnemyFactory::cENEMY_H);
    ASSERT_TRUE(jeep);
    jeep->StartEnemy(clJumper::staticPlayerPosition, {0, 0, 0}, -1, -1);
    // Clears whatever the set-up started, so that soundsPlayed() in a test reports only the sounds
    // of its own actions.
    clearSounds();
  }
  int32_t shotsOut() const { return 8 - freeOf(clEnemyFactory::cENEMY_F); }
  // Walks every slot of the pool and keeps the shots in use; the cast in actorAt leaves out actors
  // of other kinds, such as the jeep.
  std::vector<clEnemy_F*> liveShots() {
    std::vector<clEnemy_F*> out;
    for (int32_t i = 0; i < factory->ENEMY_COUNT; ++i)
      if (auto* s = actorAt<clEnemy_F>(i); s && !s->isAvailable) out.push_back(s);
    return out;
  }
  StopCounter* event = nullptr;
  clEnemy_H* jeep = nullptr;
};

TEST_F(BossJeepTest, ItStartsRidingWithTheCarAtFullHealthAndFlashesTheScreen) {
  EXPECT_EQ(jeep->currentState, clEnemy_H::STATE_FOLLOW_PLAYER);
  EXPECT_FLOAT_EQ(jeep->GetCurrentHP(), 20.f);
  EXPECT_FLOAT_EQ(jeep->GetMaxHP(), 20.f);
  EXPECT_TRUE(clGameFx::screenFlashRequest);
  EXPECT_FLOAT_EQ(jeep->fireElapsedTime, -1.f) << "the first volley waits a second longer";
  clIkControl* ik = jeep->ikControl.get();
  ASSERT_TRUE(ik);
  EXPECT_TRUE(ik->ikHandsActive);
  EXPECT_EQ(ik->leftHandObj.get(), jeep->weaponHandleLeft.get());
  // The car is lifted by 0.4, yet the jeep is expected at y 0: it copies the car's x and z and
  // stays on the road.
  setCar({-2, 0.4f, 180});
  raceFrame(2);
  EXPECT_TRUE(nearPos(jeep->node().position(), {-2, 0, 180}));
  EXPECT_TRUE(nearPos(jeep->lastPos, {-2, 0, 180}));
  // The gunner's hands hold the gun's grips after the animators have posed him.
  EXPECT_LT(vr::Vec3::distance(ik->leftHandBone->position(), jeep->weaponHandleLeft->position()), 1e-3f);
}

TEST_F(BossJeepTest, AVolleyIsABurstOfShotsFireBurstIntervalApartAimedAtTheCar) {
  jeep->fireBurstTargetCount = 3;
  jeep->fireBurstInterval = 0.19f;
  jeep->fireRate = 100;  // no second volley during the test
  // Calls the clip's event directly, so the burst is timed without waiting for the animation to
  // reach it.
  jeep->GotAnimEvent_FireLow();
  std::vector<int> shotFrames;
  for (int f = 0; f < 60; ++f) {
    // A shot is noticed by the rise in shots out across one frame, so the frame index where the
    // count grows is the frame it left.
    const int before = shotsOut();
    raceFrame();
    if (shotsOut() > before) shotFrames.push_back(f);
  }
  ASSERT_EQ(shotFrames.size(), 3u);
  EXPECT_EQ(shotFrames[0], 0) << "the first shot leaves in the frame after the event";
  // 0.19 s is 11.4 frames: after 11 frames only 0.183 s have passed, so the shot leaves on the
  // 12th, at 0.2 s.
  EXPECT_EQ(shotFrames[1] - shotFrames[0], 12);  // 0.19 s, in whole frames of 1/60 s
  EXPECT_EQ(shotFrames[2] - shotFrames[1], 12);
  EXPECT_FALSE(jeep->fireBurstActive);
  // The probe lists each sound once however often it started, so three shots still give a single
  // entry.
  EXPECT_EQ(soundsPlayed(), std::vector<int32_t>{clGameFx::cMANAGED_SOUND_SHOOT_ARROW});
  for (clEnemy_F* s : liveShots()) {
    EXPECT_LT(s->desiredMoveVector.y, 0) << "a low shot at a car on the road";
    EXPECT_LT(s->desiredMoveVector.z, 0) << "back at the car behind the jeep's look";
    EXPECT_NEAR(s->desiredMoveVector.length(), 20, 1e-3f);
  }
}

TEST_F(BossJeepTest, ItsVolleysGoThroughTheShootingClipOfItsMasterAnimator) {
  struct Case {
    float carY;
    const char* clip;
    bool low;
  };
  for (const Case& c : {Case{0, "ShootLow", true}, Case{3.5f, "ShootHigh", false}}) {
    SCOPED_TRACE(c.clip);
    setCar({0, c.carY, 100});
    // With the elapsed time already equal to the rate, a volley is due at once. The rate goes back
    // to 100 below so that only this volley runs while the clip plays up to its event.
    jeep->fireRate = 0.1f;
    jeep->fireElapsedTime = 0.1f;
    raceFrame(2);
    const vr::AnimClip* clip = jeep->masterAnimator->currentClip();
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->name, c.clip);
    jeep->fireRate = 100;
    raceFrame(40);
    EXPECT_EQ(jeep->metaShotType, c.low ? jeep->cMETA_SHOT_LOW : jeep->cMETA_SHOT_HIGH);
    EXPECT_GE(shotsOut(), 1) << "the clip's event started the burst";
    // Hits the shots still in flight before the next case, whose check for at least one shot out
    // could otherwise be met by leftovers.
    for (clEnemy_F* s : liveShots()) s->NotifyTakeDamage(1);
  }
}

TEST_F(BossJeepTest, TwentyFiveDamageAtTwentyHpAnswersTwentyAndEndsTheEventOnce) {
  // The answer is capped at the HP left: 25 against 20 gives 20, and the HP stops at 0 instead of
  // going to -5.
  EXPECT_FLOAT_EQ(jeep->NotifyTakeDamage(25), 20.f);
  EXPECT_FLOAT_EQ(jeep->GetCurrentHP(), 0.f);
  EXPECT_EQ(jeep->currentState, clEnemy_H::STATE_DIE);
  EXPECT_EQ(event->stops, 1);
  EXPECT_TRUE(maestro->onTheFlyStopGenerating);
  // The order here is that of the sound table, which soundsPlayed() walks, and says nothing about
  // which sound started first.
  EXPECT_EQ(soundsPlayed(), (std::vector<int32_t>{clGameFx::cMANAGED_SOUND_ENEMY_DIES,
                                                  clGameFx::cMANAGED_SOUND_EXPLOSION_NUCLEAR}));
  EXPECT_EQ(effectsNamed("Nuke"), 1);
  EXPECT_EQ(jeep->NotifyTakeDamage(25), 0.f) << "a wreck takes no more damage";
  EXPECT_EQ(event->stops, 1);
}

TEST_F(BossJeepTest, AHitThatDoesNotKillSoundsAndFillsTheHealthBarLess) {
  auto* bar = dynamic_cast<clEnergyBar*>(jeep->healthBar.get());
  ASSERT_TRUE(bar) << "the jeep carries its health bar";
  raceFrame();
  EXPECT_FLOAT_EQ(jeep->NotifyTakeDamage(5), 5.f);
  EXPECT_EQ(soundsPlayed(), std::vector<int32_t>{clGameFx::cMANAGED_SOUND_BULLET_ON_BODY});
  EXPECT_EQ(event->stops, 0);
  raceFrame();
  // 5 of 20 HP are gone, so the gauge shows 15 / 20 = 0.75. It is read after a race frame, which
  // gives the bar time to take up the new HP.
  EXPECT_FLOAT_EQ(bar->gauge->value, 0.75f);
  EXPECT_TRUE(bar->gaugeRoot->activeSelf());
  jeep->NotifyTakeDamage(15);
  raceFrame();
  EXPECT_FALSE(bar->gaugeRoot->activeSelf()) << "the bar goes with the last HP";
}

TEST_F(BossJeepTest, TheWreckFallsWithItsExplosionsAndTheJeepGoesBackToThePool) {
  jeep->NotifyTakeDamage(20);
  vr::SceneNode* relayNode = &jeep->masterAnimationReceiver->node();
  int frames = 0;
  // The cap of 600 frames, ten seconds of play, turns a wreck that never returns into a failed
  // check instead of an endless loop.
  while (!jeep->isAvailable && frames < 600) {
    raceFrame();
    ++frames;
  }
  EXPECT_TRUE(jeep->isAvailable) << "the wreck never fell below -40";
  EXPECT_GT(frames, 60) << "the wreck is seen falling first";
  EXPECT_EQ(dispenser->enemyCount, 0);
  EXPECT_GE(effectsNamed("EN_G_ExplosiveSmoke", relayNode), 1);
  EXPECT_EQ(jeep->node().parent(), &factory->node());

  // Used again, it rides in its driving pose, healthy.
  auto* again = take<clEnemy_H>(clEnemyFactory::cENEMY_H);
  // The pool holds a single jeep, so taking one again must give the same object, and the checks
  // below show that its death left nothing behind.
  ASSERT_EQ(again, jeep);
  jeep->StartEnemy(clJumper::staticPlayerPosition, {0, 0, 0}, -1, -1);
  raceFrame();
  EXPECT_EQ(jeep->masterAnimator->currentClip()->name, "Drive");
  // The fall took the pickup far below the road, so a restart has to lift it again.
  EXPECT_GT(jeep->pickupMain->position().y, 0);
  EXPECT_FLOAT_EQ(jeep->GetCurrentHP(), 20.f);
}

TEST_F(BossJeepTest, TheRelayFiresOneExplosionPerPivotAndStartsOverPastTheLast) {
  clEnemy_H_MasterAnimReceiver* relay = jeep->masterAnimationReceiver.get();
  ASSERT_TRUE(relay);
  EXPECT_EQ(relay->enemyH.get(), jeep);
  const size_t pivots = relay->explosionParticlesPivots.size();
  ASSERT_GE(pivots, 2u);
  relay->ANIM_EV_RESET_PARTICLES_COUNTER();
  for (size_t i = 0; i < pivots; ++i) relay->ANIM_EV_FIRE_NEXT_EXPLOSION_PARTICLE();
  EXPECT_EQ(effectsNamed("EN_G_ExplosiveSmoke", &relay->node()), int(pivots));
  // The call past the last pivot only sets the index back to 0 and shows no effect, which is why
  // the count below is unchanged. The call after it would begin at the first pivot again.
  relay->ANIM_EV_FIRE_NEXT_EXPLOSION_PARTICLE();
  EXPECT_EQ(relay->currentParticleIndex, 0);
  EXPECT_EQ(effectsNamed("EN_G_ExplosiveSmoke", &relay->node()), int(pivots));
}

TEST_F(BossJeepTest, NothingMovesOrShootsWhileTheRaceIsNotLive) {
  clEngine::gameIsLive = false;
  jeep->GotAnimEvent_FireHigh();
  setCar({3, 0, 300});
  // Half a second is ample for a burst, whose first shot leaves one frame after the event in a
  // live race.
  raceFrame(30);
  EXPECT_EQ(shotsOut(), 0);
  EXPECT_FALSE(nearPos(jeep->node().position(), {3, 0, 300}));
}

}  // namespace
}  // namespace hostile_test
