// What decides the car's race: crashes and their timing, which contacts count, bumping what
// was hit, the win and the loss with their gold, the closing timers and the respawn.
#include <cmath>

#include "platform/anim/animator.h"
#include "platform/particles/particle_system.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigid_body.h"
#include "platform/physics/volume.h"
#include "race/actors/coin.h"
#include "race/actors/enemy_a.h"
#include "race/stage/video_actor.h"
#include "tests/race/car/car_fixture.h"

namespace {

using BotState = clEnemy_A::eBotState;

class CarOutcomeTest : public CarTest {
 protected:
  // Frames until the car is back in RUN (at most `limit`); the count.
  int framesUntilRun(int limit = 200) {
    // A car already in RUN gives 0 without stepping a frame. Reaching the limit ends the loop
    // without failing, so callers check the state or the count themselves.
    int n = 0;
    while (car->currentState != State::RUN && n < limit) {
      frames(1);
      ++n;
    }
    return n;
  }
  // A bot on an inactive node, as the pool parks it, at `pos`.
  clEnemy_A* makeBot(vr::Vec3 pos, vr::SceneNode* parent = nullptr) {
    vr::SceneNode* n = world().createNode("Bot", parent);
    // Deactivated before the component is added, so the bot sits on an inactive node until a test
    // activates it.
    n->setActive(false);
    n->setPosition(pos);
    auto* bot = n->addComponent<clEnemy_A>();
    // The type tells a contact that this pooled actor is a bot to be pushed; a coin's type, used
    // further down, gets no push.
    bot->factoryType = clEnemyFactory::cENEMY_A;
    return bot;
  }
  // Layer and tag are set together because a contact counts as a crash only when both match.
  static void makeHazard(vr::SceneNode* n) {
    n->setLayer(vr::Layers::nameToLayer("PlayerWalls"));
    n->setTag("Hazard");
  }
};

TEST_F(CarOutcomeTest, ACrashSlowsTheCarForEightTenthsOfASecondWhateverTheFrameTime) {
  toRun();
  // The same crash is run at 60 and at 30 frames a second, so a duration counted in frames instead
  // of seconds would fail one of them.
  for (double dt : {1.0 / 60.0, 1.0 / 30.0}) {
    SCOPED_TRACE(dt);
    setFrameTime(dt);
    frames(1);
    car->speed = 1.0f;
    touchHazard("PlayerWalls", "Hazard");
    ASSERT_EQ(car->currentState, State::CRASH);
    EXPECT_FALSE(car->theCollider->enabled());
    EXPECT_TRUE(raceCamera->isShaking);
    EXPECT_FLOAT_EQ(raceCamera->shakeForce, 0.25f);
    frames(2);
    EXPECT_EQ(car->animator->currentClip()->name, "Crash");
    EXPECT_LT(car->speed, 1.0f);
    EXPECT_GE(car->speed, 0.1f);
    EXPECT_FLOAT_EQ(stage->playhead.playbackSpeed, car->speed);
    // The two frames stepped above belong to the crash as well, so they are added to the count.
    int n = 2 + framesUntilRun();
    double seconds = n * dt;
    // The crash ends on the first frame at or after 0.8 seconds, so it may overrun by up to one
    // frame. The small margin absorbs rounding where 0.8 falls on a frame boundary, as with 48
    // frames at 1/60.
    EXPECT_GE(seconds, 0.8 - 1e-4);
    EXPECT_LE(seconds, 0.8 + dt + 1e-4);
    EXPECT_TRUE(car->theCollider->enabled());
  }
  EXPECT_EQ(car->crashCount, 2);
}

TEST_F(CarOutcomeTest, TheThirdCrashWakesTheLeadingBotOnce) {
  clEnemy_A* bot = makeBot({0, 0, 300});
  maestro->botList = {vr::Ref<clEnemy_A>(bot)};
  toRun();
  // Only the third crash wakes the bot. The fourth leaves it waiting, so the trigger is a count of
  // exactly three and not three or more.
  const BotState afterCrash[] = {BotState::WAIT_RANGE, BotState::WAIT_RANGE, BotState::DRIVE, BotState::WAIT_RANGE};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i + 1);
    // The bot is put back to waiting before each crash, so a DRIVE seen afterwards can only come
    // from that crash.
    bot->botState = BotState::WAIT_RANGE;
    touchHazard("PlayerWalls", "Hazard");
    EXPECT_EQ(bot->botState, afterCrash[i]);
    // The car must be back in RUN before the next contact, or that contact would not count as a
    // crash.
    framesUntilRun();
  }
  EXPECT_EQ(car->crashCount, 4);
}

TEST_F(CarOutcomeTest, OnlyHazardsOnThePlayerWallsLayerCount) {
  struct Case {
    const char* layer;
    const char* tag;
    bool counts;
  };
  const Case cases[] = {
      {"PlayerWalls", "Hazard", true},
      {"Enemy", "Hazard", false},
      {"Default", "Hazard", false},
      {"PlayerWalls", "Untagged", false},
      {"PlayerWalls", "Enemy", false},
  };
  toRun();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.layer) + " / " + c.tag);
    // Set again for each case because a counted crash clears it, and a contact that does not count
    // must leave it true.
    car->perfectRun = true;
    touchHazard(c.layer, c.tag);
    EXPECT_EQ(car->currentState, c.counts ? State::CRASH : State::RUN);
    EXPECT_EQ(car->perfectRun, !c.counts);
    // Returns at once for the cases that never left RUN.
    framesUntilRun();
  }
  EXPECT_EQ(car->crashCount, 1);
}

TEST_F(CarOutcomeTest, AContactOutsideRunChangesNoStateButStillBumpsWhatWasHit) {
  toRun();
  touchHazard("PlayerWalls", "Hazard");
  ASSERT_EQ(car->currentState, State::CRASH);
  const vr::Vec3 carPos = carNode->position();

  // A bot is pushed away from the car.
  clEnemy_A* bot = makeBot(carPos + vr::Vec3(1, 0, 2));
  makeHazard(&bot->node());
  // The first crash already cleared the flag, so it is raised again to show that a contact during
  // the crash still spoils the perfect run while state and count stay as they are.
  car->perfectRun = true;
  deliverTrigger(&bot->node());
  EXPECT_EQ(car->currentState, State::CRASH);
  EXPECT_EQ(car->crashCount, 1);
  EXPECT_FALSE(car->perfectRun);
  // Pushed away from the car (the push plays out over the bot's next frames).
  const vr::Vec3 aim = bot->node().position() + bot->mKnockLeft();
  // The remaining push is added to the current position to give where the bot will end up, so the
  // direction can be checked without running frames.
  EXPECT_GT(aim.x, carPos.x + 1);
  EXPECT_GT(aim.z, carPos.z + 2);

  // A pooled actor of another type is left alone, even on a bumpable stage actor.
  vr::SceneNode* actorNode = world().createNode("Actor");
  actorNode->setActive(false);
  actorNode->setPosition(carPos + vr::Vec3(-1, 0, 3));
  auto* actor = actorNode->addComponent<clVideoActor>();
  actor->canBeBumped = true;
  actor->bumpFactor = {1, 0, 1};
  vr::SceneNode* coinNode = world().createNode("Coin", actorNode);
  // The coin's own type decides: its parent could be bumped, yet the contact must not reach past
  // the coin to move it.
  coinNode->addComponent<clCoin>()->factoryType = clEnemyFactory::cENEMY_COIN;
  makeHazard(coinNode);
  deliverTrigger(coinNode);
  EXPECT_EQ(actorNode->position(), carPos + vr::Vec3(-1, 0, 3));

  // A plain volume under a bumpable stage actor bumps the actor.
  vr::SceneNode* part = world().createNode("Part", actorNode);
  makeHazard(part);
  deliverTrigger(part);
  // The actor moves by its offset from the car times its bump factor: (-1, 0, 3) * (1, 0, 1) added
  // to (-1, 0, 3) gives (-2, 0, 6).
  EXPECT_EQ(actorNode->position(), carPos + vr::Vec3(-2, 0, 6));
  actor->canBeBumped = false;
  deliverTrigger(part);
  EXPECT_EQ(actorNode->position(), carPos + vr::Vec3(-2, 0, 6));
}

TEST_F(CarOutcomeTest, ContactsAreLoggedOnRequestAndAMetaCommandWithoutItsScriptIsAnError) {
  toRun();
  vr::LogCapture log;
  touchHazard("Default", "GameMetaCommand");
  EXPECT_EQ(log.count("ERROR: Game meta command has no script"), 1);
  // Contact names are logged only once the dump flag is set, while the missing script is reported
  // regardless.
  EXPECT_FALSE(log.contains("Trigger enter: "));
  car->debugDumpCollisions = true;
  // The rename comes after the contact has been delivered, so the log below still shows the node's
  // earlier name, Hazard.
  touchHazard("Default", "Untagged")->setName("Cone");
  vr::Contact solid;
  solid.other = world().createNode("Barrel");
  world().deliverContact(*carNode, solid, false);
  EXPECT_TRUE(log.contains("Trigger enter: Hazard"));
  EXPECT_TRUE(log.contains("collision: Barrel"));
  EXPECT_EQ(car->currentState, State::RUN);
}

// Here the contact comes from the physics step instead of being delivered by hand, which ties the
// template's capsule, the layers and the trigger volume together.
TEST_F(CarOutcomeTest, TheShippedCapsuleMeetsAHazardTriggerThroughPhysics) {
  toRun();
  vr::SceneNode* wall = world().createNode("Wall");
  makeHazard(wall);
  auto* box = wall->addComponent<vr::BoxVolume>();
  box->isTrigger = true;
  box->size = {1, 2, 1};
  // Raised by half its height of 2, the box stands on the car's level and spans z 0 to 1 ahead of
  // the car's origin, so it overlaps the capsule at once.
  wall->setPosition(carNode->position() + vr::Vec3(0, 1, 0.5f));
  frames(2);
  EXPECT_EQ(car->currentState, State::CRASH);
}

TEST_F(CarOutcomeTest, TheFinishDecidesByPlacingAndBanksTheGoldOnce) {
  struct Case {
    const char* name;
    float botZ;  // relative to the car
    State outcome;
    bool finished;
  };
  const Case cases[] = {
      {"no bot ahead", -5, State::WIN, true},
      {"a bot level with the car is not ahead", 0, State::WIN, true},
      {"a bot ahead", 5, State::LOSE, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    restart();
    toRun();
    // The bot is set well to the side so that only its z can decide the placing. Its node stays
    // inactive and still counts through the director's list.
    clEnemy_A* bot = makeBot(carNode->position() + vr::Vec3(2.9f, 0, c.botZ));
    maestro->botList = {vr::Ref<clEnemy_A>(bot)};
    profile->mSetShopTokens(100);
    car->CollectGold(10);
    car->CollectGold(20);
    // The director's flag alone sends the car to the finish line on the next frame; the outcome is
    // decided only after a further wait.
    maestro->raceIsOver = true;
    frames(1);
    ASSERT_EQ(car->currentState, State::FINISH_LINE);
    EXPECT_FALSE(car->theCollider->enabled());
    frames(59);
    EXPECT_EQ(car->currentState, State::FINISH_LINE);  // one second of frame time
    // Two frames of slack cover rounding in the summed frame time around the one-second mark.
    frames(2);
    EXPECT_EQ(car->currentState, c.outcome);
    EXPECT_TRUE(car->willDie);
    EXPECT_EQ(car->finishedLevel, c.finished);
    EXPECT_EQ(clMaestro::playerHasLostLastGame, !c.finished);
    // 100 already owned plus the 10 and 20 collected in the race. The same 130 after the late
    // calls below shows that the gold is not paid twice.
    EXPECT_EQ(profile->mGetShopTokens(), 130);
    // Nothing decides the race again.
    car->ActivateWinCondition();
    car->NotifyEnemyOfContact_Explode();
    frames(5);
    EXPECT_EQ(profile->mGetShopTokens(), 130);
    EXPECT_EQ(car->finishedLevel, c.finished);
  }
}

TEST_F(CarOutcomeTest, AWinAsksForTheHapticRollAndTheConfetti) {
  toRun();
  car->ActivateWinCondition();
  EXPECT_EQ(fx->hapticRollMode, clGameFx::eHapticRollMode::TARGET_COUNT);
  EXPECT_EQ(fx->hapticRollTargetCount, 2);
  EXPECT_FLOAT_EQ(fx->hapticRollTargetTime, 0.08f);
  EXPECT_EQ(fx->hapticRollIntensity, clIOSTools::ImpactFeedback::Light);
  EXPECT_FALSE(fx->hapticWithSound);
  // The celebration is created under the engine's node, so it is looked up there and not under the
  // car.
  vr::SceneNode* confetti = engineNode->findChild("ConfettiCelebration");
  ASSERT_NE(confetti, nullptr);
  EXPECT_EQ(confetti->position(), vr::Vec3(0, 0, 0));
}

TEST_F(CarOutcomeTest, TheExplodeLossIsGuarded) {
  struct Case {
    const char* name;
    bool invincible;
    bool decided;
    bool loses;
  };
  const Case cases[] = {
      {"a running car loses at once", false, false, true},
      {"an invincible car ignores it", true, false, false},
      {"a decided race ignores it", false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    restart();
    toRun();
    car->isInvincible = c.invincible;
    // Setting the flag by hand imitates a race already decided while the car is still in RUN, so
    // the guard is tested apart from the state.
    car->willDie = c.decided;
    car->CollectGold(10);
    car->NotifyEnemyOfContact_Explode();
    EXPECT_EQ(car->currentState, c.loses ? State::LOSE : State::RUN);
    // Gold is banked only when the loss goes through; an ignored call must leave the balance at 0.
    EXPECT_EQ(profile->mGetShopTokens(), c.loses ? 10 : 0);
  }
}

TEST_F(CarOutcomeTest, ClosingAndRespawnTimersStepAFixedSixteenMillisecondsPerFrame) {
  struct Case {
    const char* name;
    State from;
    State to;
    int frames;  // 1.0 / 0.016 and 1.5 / 0.016, rounded up
  };
  const Case cases[] = {
      {"loss", State::LOSE, State::DEAD, 63},
      {"win", State::WIN, State::DEAD, 94},
      {"respawn", State::RESPAWN, State::RUN, 63},
  };
  // Real frame time would end the one-second loss after about 20 frames at 1/20. Expecting 63 at
  // both rates pins the fixed step: 62 * 0.016 = 0.992 is still short and 63 * 0.016 = 1.008 is
  // past it.
  for (double dt : {1.0 / 60.0, 1.0 / 20.0}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + " at dt " + std::to_string(dt));
      toRun();
      setFrameTime(dt);
      if (c.from == State::LOSE) car->TerminateThePlayerAndGameOver();
      if (c.from == State::WIN) car->ActivateWinCondition();
      if (c.from == State::RESPAWN) car->ReSpawnPlayer(false);
      ASSERT_EQ(car->currentState, c.from);
      frames(c.frames - 1);
      EXPECT_EQ(car->currentState, c.from);
      frames(1);
      EXPECT_EQ(car->currentState, c.to);
      // A finished case leaves the car DEAD or back in RUN, so the race is rebuilt before the next
      // one drives to RUN.
      restart();
    }
  }
}

TEST_F(CarOutcomeTest, RespawnIsIgnoredWhileRespawningAndOnceTheRaceIsDecided) {
  toRun();
  car->ReSpawnPlayer(true);
  EXPECT_EQ(car->currentState, State::RESPAWN);
  EXPECT_FALSE(car->perfectRun);
  EXPECT_TRUE(raceCamera->isStatic);
  EXPECT_FLOAT_EQ(raceCamera->staticElapsedTime, 0.75f);
  frames(10);
  car->ReSpawnPlayer(false);
  // Ten frames of 0.016 make 0.16. Had the second call been accepted, the timer would have started
  // over and be below 0.15.
  EXPECT_GT(car->respawnElapsedTime, 0.15f);  // not restarted

  // No ground below: the car sinks 0.05 a frame along its up axis.
  const float y = carNode->position().y;
  frames(2);
  EXPECT_NEAR(carNode->position().y, y - 0.1f, 1e-5f);

  car->TerminateThePlayerAndGameOver();
  car->ReSpawnPlayer(false);
  EXPECT_EQ(car->currentState, State::LOSE);
  // More than the 63 frames the loss timer needs, so the ignored respawn has not held up the
  // closing either.
  frames(70);
  EXPECT_EQ(car->currentState, State::DEAD);
}

TEST_F(CarOutcomeTest, TheGroundRaySeesOnlyGroundJustBelowTheCar) {
  toRun();
  struct Case {
    const char* name;
    const char* layer;
    float depth;  // of the ground's top below the car
    bool trigger;
    bool hit;
  };
  const Case cases[] = {
      {"ground just below", "Ground", 0.3f, false, true},
      {"ground too deep", "Ground", 0.45f, false, false},
      {"another layer", "Default", 0.3f, false, false},
      {"a ground trigger", "Ground", 0.3f, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    vr::SceneNode* g = world().createNode("Ground");
    g->setLayer(vr::Layers::nameToLayer(c.layer));
    auto* box = g->addComponent<vr::BoxVolume>();
    box->size = {4, 1, 4};
    box->isTrigger = c.trigger;
    // The box is 1 high, so its centre goes half a unit below the wanted top surface.
    g->setPosition(carNode->position() - vr::Vec3(0, c.depth + 0.5f, 0));
    // The ray is cast without running a frame, so the new position has to be pushed to physics
    // first.
    vr::Physics::syncTransforms();
    EXPECT_EQ(car->HasGroundRaycast(), c.hit);
    // Destroyed at once, since ground left over from one case would be hit by the next case's ray.
    world().destroyImmediate(g);
  }
}

}  // namespace

namespace {

// A crash into a bot, from wherever the car meets it: sparks and a flash where they met, the bot
// knocked clear of the car's body within a few frames (they never end overlapping), and the car
// held against it afterwards brushes it without crashing again until the grace is over.
TEST_F(CarOutcomeTest, ACrashKnocksTheBotClearOnceAndDoesNotRepeat) {
  struct Case {
    const char* where;
    vr::Vec3 offset;  // bot position relative to the car when they touch
  };
  const Case cases[] = {
      {"dead ahead", {0, 0, 2.2f}},
      {"ahead to the left", {-0.8f, 0, 2.0f}},
      {"alongside on the right", {1.1f, 0, 0.3f}},
      {"just behind", {0.2f, 0, -1.5f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    restart();
    toRun();
    const vr::Vec3 carPos = carNode->position();
    clEnemy_A* bot = makeBot(carPos + c.offset);
    // The push is played out by the bot's own frames, so its node has to be active here, unlike in
    // the tests that only read the push.
    bot->node().setActive(true);
    bot->currentState = clEnemy_A::STATE_BOT_ACTIVE;
    bot->botState = BotState::STOPPED;  // holds still: only the knock moves it
    makeHazard(&bot->node());
    deliverTrigger(&bot->node());
    ASSERT_EQ(car->currentState, State::CRASH);
    EXPECT_NE(engineNode->findChild("CrashSparks"), nullptr);
    EXPECT_NE(engineNode->findChild("CrashFlash"), nullptr);
    const vr::Vec3 hitAt = bot->node().position();
    frames(1);
    // Compares the way covered in one frame with the whole way, which is that part plus what is
    // left of the push.
    EXPECT_LT((bot->node().position() - hitAt).length(), (bot->mKnockLeft() + bot->node().position() - hitAt).length())
        << "the push is spread over frames, not one jump";
    frames(15);
    EXPECT_LT(bot->mKnockLeft().length(), 0.05f);
    // The two bodies (1.7 x 3.9 each) no longer overlap.
    const vr::Vec3 gap = bot->node().position() - carNode->position();
    // Two equal boxes are apart as soon as their centres differ by a full width of 1.7 in x or a
    // full length of 3.9 in z; one axis is enough.
    EXPECT_TRUE(std::fabs(gap.x) >= 1.7f || std::fabs(gap.z) >= 3.9f) << gap.x << ", " << gap.z;
    EXPECT_GE(std::fabs(gap.x), clEnemy_A::cBUMP_MIN_SIDE - 1e-3f) << "knocked aside";

    // Back in RUN, a hazard contact would normally crash the car, so the ignored contact that
    // follows can only be due to the grace for this bot.
    framesUntilRun();
    deliverTrigger(&bot->node());  // still pressed against it
    EXPECT_EQ(car->currentState, State::RUN);
    EXPECT_EQ(car->crashCount, 1);
    // The grace is in seconds, so it is turned into frames at 60 a second, with two more to be
    // clear of the boundary.
    frames(int(clJumper::cSAME_BOT_GRACE * 60) + 2);
    deliverTrigger(&bot->node());
    EXPECT_EQ(car->currentState, State::CRASH) << "a new meeting after the grace is a crash";
    EXPECT_EQ(car->crashCount, 2);
  }
}

}  // namespace
