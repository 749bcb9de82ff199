// The gunman fires at a car 10 to 30 away once the race is live, walks after a farther one and
// walks off after his first shot; the sentry checks its patrol, and seeks, gives up, walks back
// and waits before patrolling again; the class-wide defaults come back at the race's start.
#include "hostile_fixture.h"
#include "race/hostile/sentry.h"

namespace hostile_test {
namespace {

// The gunman stands at z 100 in a live race, so a car at z 80 is 20 away from him. The pool holds
// one coin, one gunman and four shots.
class GunmanTest : public HostileTest {
 protected:
  void SetUp() override {
    HostileTest::SetUp();
    buildHostilePool({1, 0, 0, 0, 0, 1, 4});
    clEngine::gameIsLive = true;
    gunman = take<clEnemy_E>(clEnemyFactory::cENEMY_E);
    ASSERT_TRUE(gunman);
    gunman->StartEnemy({0, 0, 100}, {0, 0, 0}, -1, -1);
  }
  // The 4 is the number of shots given to the pool in SetUp(), so both have to change together.
  int32_t shotsOut() const { return 4 - freeOf(clEnemyFactory::cENEMY_F); }
  clEnemy_E* gunman = nullptr;
};

TEST_F(GunmanTest, HeFiresAtACarInRangeAndFollowsAFartherOne) {
  struct Case {
    float carZ;
    bool fires;
    int32_t state;
  };
  // The distance is 100 minus carZ. Only the first case lies within the firing range of 10 to 30;
  // the others are 5, 40 and 60 away.
  const Case cases[] = {{80, true, clEnemy_E::STATE_SLEEPING},       // 20 away
                        {95, false, clEnemy_E::STATE_FOLLOW_PLAYER}, // too close to shoot: moves
                        {60, false, clEnemy_E::STATE_FOLLOW_PLAYER}, // 40: walks after it
                        {40, false, clEnemy_E::STATE_SLEEPING}};     // 60: out of sight
  for (const Case& c : cases) {
    SCOPED_TRACE(c.carZ);
    // Rebuilds the whole scene for each case, since a gunman who has fired or walked would carry
    // his state and position into the next one.
    TearDown();
    SetUp();
    setCar({0, 0, c.carZ});
    raceFrame();
    EXPECT_EQ(shotsOut(), c.fires ? 1 : 0);
    EXPECT_EQ(gunman->currentState, c.state);
    EXPECT_EQ(gunman->hasFiredOnce, c.fires);
  }
}

TEST_F(GunmanTest, AfterHisFirstShotHeWalksOffAndIsGoneAfterEightSeconds) {
  setCar({0, 0, 80});
  // One second in, he has fired but still stands; walking off comes later.
  raceFrame(60);
  EXPECT_TRUE(gunman->hasFiredOnce);
  EXPECT_EQ(gunman->currentState, clEnemy_E::STATE_SLEEPING);
  // 60 + 250 frames make 310, or about 5.2 s since the start.
  raceFrame(250);  // 5.2 s
  EXPECT_EQ(gunman->currentState, clEnemy_E::STATE_GO_AWAY);
  // 510 frames in all, 8.5 s, which is just past the eight seconds after which he is back in the
  // pool.
  raceFrame(200);  // 8.5 s
  EXPECT_TRUE(gunman->isAvailable);
}

TEST_F(GunmanTest, TwoDamageTakesHimOutWithSmoke) {
  EXPECT_FLOAT_EQ(gunman->NotifyTakeDamage(1), 1.f);
  EXPECT_EQ(soundsPlayed(), std::vector<int32_t>{clGameFx::cMANAGED_SOUND_BULLET_ON_BODY});
  clearSounds();
  // He starts with 2 HP and the first hit left 1, so a hit of 5 answers only 1.
  EXPECT_FLOAT_EQ(gunman->NotifyTakeDamage(5), 1.f);
  EXPECT_TRUE(gunman->isAvailable);
  EXPECT_EQ(effectsNamed("EN_G_ExplosiveSmoke"), 1);
  const std::vector<int32_t> s = soundsPlayed();
  // Looks for the explosion among the sounds instead of comparing the whole list, so other sounds
  // of his death do not matter here.
  EXPECT_NE(std::find(s.begin(), s.end(), clGameFx::cMANAGED_SOUND_EXPLOSION_BIG), s.end());
}

TEST_F(HostileTest, TheRaceEnginesStartSetsTheClassWideDefaultsAgain) {
  // The fixture has already set the defaults, so they are spoiled with 9 first; otherwise the
  // checks would pass even if the engine's start did nothing.
  clEnemy_B::defaultHP = 9;
  clEnemy_E::defaultHP = 9;
  clEnemy_E::fireRate = 9;
  clEnemy_F::defaultHP = 9;
  vr::SceneNode* n = world().createNode("AnotherEngine");
  n->addComponent<clEngine>();
  // The new engine component gets its start within this frame.
  frames(1);
  EXPECT_FLOAT_EQ(clEnemy_B::defaultHP, 1.f);
  EXPECT_FLOAT_EQ(clEnemy_E::defaultHP, 2.f);
  EXPECT_FLOAT_EQ(clEnemy_E::fireRate, 2.f);
  EXPECT_FLOAT_EQ(clEnemy_F::defaultHP, 2.5f);
}

// The sentry does not come from the enemy pool, so no pool is built here; post() instantiates it
// straight from its template.
class SentryTest : public HostileTest {
 protected:
  // A sentry post from the content, at `at`, with a car far away.
  clSentry* post(vr::Vec3 at = {0, 0, 200}) {
    vr::SceneNode* n = vr::instantiate(vr::NodeTemplate("Game/Hostile/Sentry"), nullptr, at, vr::Quat::identity());
    return n ? n->getComponentInChildren<clSentry>() : nullptr;
  }
};

TEST_F(SentryTest, ABadPatrolIsLoggedAndDisablesTheSentry) {
  struct Case {
    size_t keep;
    bool nullNode;
    const char* error;
  };
  const Case cases[] = {
      {1, false, "ERROR: Obstacle interpolator configured as mover but the pivot array is less than 2. Disabling script!"},
      {3, true, "ERROR: null node found on moveArray for sentry: Sentry"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    clSentry* s = post();
    ASSERT_TRUE(s);
    // The patrol is spoiled before the first frame, because that is when the sentry checks it. The
    // first case leaves one node, too few for a leg; the second has three nodes, one of them null.
    s->moveNodeArray.resize(c.keep);
    if (c.nullNode) s->moveNodeArray[1] = vr::NodeRef();
    log.clear();
    frames(1);
    EXPECT_EQ(log.count(c.error), 1);
    EXPECT_FALSE(s->enabled());
  }
}

TEST_F(SentryTest, ItPatrolsSeeksTheCarGivesUpWalksBackAndWaits) {
  setCar({0, 0, -100});
  clSentry* s = post();
  ASSERT_TRUE(s);
  frames(1);
  ASSERT_TRUE(s->enabled());
  EXPECT_EQ(s->currentState, clSentry::eState::PATROL);
  // moveSpeed is the share of the leg covered per second: 5 units a second over 6 units gives 5 /
  // 6, so the leg takes 1.2 s.
  EXPECT_FLOAT_EQ(s->moveSpeed, 5.f / 6.f) << "the first leg is 6 long";
  const vr::Vec3 start = s->node().position();
  frames(30);
  // Half a second at 5 units a second is about 2.5 units, well over the 1 asked for.
  EXPECT_GT(s->node().position().x, start.x + 1) << "walking its first leg towards +x";
  EXPECT_EQ(s->mrHead->material.get(), s->matInactive.get());

  // The car is placed relative to where the sentry has walked by now, 8 away from it.
  setCar(s->node().position() + vr::Vec3(0, 0, 8));
  frames(1);
  EXPECT_EQ(s->currentState, clSentry::eState::SEEK);
  EXPECT_EQ(s->mrHead->material.get(), s->matActive.get());
  frames(30);
  EXPECT_LT(vr::Vec3::distance(s->node().position(), clJumper::staticPlayerPosition), 8.f) << "closing in";

  // Back at z -100 the car is some 300 away, so the sentry gives up the chase.
  setCar({0, 0, -100});
  frames(1);
  EXPECT_EQ(s->currentState, clSentry::eState::RETURN);
  EXPECT_EQ(s->mrHead->material.get(), s->matInactive.get());
  // Counts the frames of the walk back, so that a sentry that never arrives fails the next check
  // instead of looping forever.
  int f = 0;
  while (s->currentState == clSentry::eState::RETURN && f++ < 600) frames(1);
  EXPECT_EQ(s->currentState, clSentry::eState::WAIT_BEFORE_PATROL);
  // 32 frames are a little over half a second, enough for the wait to run out.
  frames(32);
  EXPECT_EQ(s->currentState, clSentry::eState::PATROL);
}

TEST_F(SentryTest, ItsColliderStopsTheSeekByName) {
  clSentry* s = post();
  frames(1);
  // Puts the sentry into the chase first, so the RETURN state below can only come from the stop
  // call.
  s->StartFollowingPlayer();
  // The handler is found by its name as a string, so renaming the method without its registered
  // name would leave no handler to run and a count of 0.
  EXPECT_GT(world().callHandlers(s->node(), "StopFollowingPlayer"), 0);
  EXPECT_EQ(s->currentState, clSentry::eState::RETURN);
}

}  // namespace
}  // namespace hostile_test
