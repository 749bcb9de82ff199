// The race director's registries, queries, events and frame step.
#include "director_fixture.h"
#include "race/actors/enemy_a.h"
#include "race/stage/video_actor.h"

namespace {

// Lets the registry hold a stand-in game manager: the race reaches it only as a clGameFlowLink.
void registerFlow(CountingFlow* flow) {
  // Assigning through the base class avoids the typed reference, which expects the real manager
  // and would not take a CountingFlow.
  vr::ComponentRefBase& base = clGameRefs::pGameManager;
  base = vr::ComponentRefBase(flow);
}

}  // namespace

// Tests call the director directly, with no race engine around it. Marks and bots are placed by
// their z along the track and have to be registered by the test, since mark and bot just create
// them.
class RaceDirectorTest : public DirectorTest {
 protected:
  // A director on a built whole hand-made level, past its set-up step.
  void raceOn() {
    makeDirector({hardcoded(0, true)});
    buildTrack();
    // With no race engine here, Process is called by hand; this first call takes the director to
    // idle.
    frames(1);
    maestro->Process();
  }
  // Needs a director, because the node goes under its track root; call raceOn first.
  vr::SceneNode* mark(float z) {
    vr::SceneNode* n = world().createNode("Mark", maestro->root.get());
    n->setPosition({0, 0, z});
    return n;
  }
  clEnemy_A* bot(float z) {
    vr::SceneNode* n = world().createNode("Bot", maestro->root.get());
    n->setPosition({0, 0, z});
    return n->addComponent<clEnemy_A>();
  }
  // Registers the car but gives it no position. The lookups take the player's place from the
  // static clJumper::staticPlayerPosition, which tests set themselves.
  clJumper* car() {
    clJumper* j = world().createNode("Car")->addComponent<clJumper>();
    maestro->jumper = j;
    return j;
  }
};

// The result is the number of bots ahead, so a leader would get 0. At 199.9 the bots at 200 and
// 340 count, giving 2; at 200 a bot level with the player no longer does, giving 1.
TEST_F(RaceDirectorTest, PlacingCountsBotsStrictlyAheadUntilTheFinishLine) {
  raceOn();  // stage "Other": finish line at z 300
  for (float z : {100.f, 200.f, 340.f}) maestro->RegisterBot(bot(z));
  struct Case {
    float playerZ;
    int32_t placing;
  } cases[] = {{50, 3}, {199.9f, 2}, {200, 1}, {299, 1},
               // Reaching the line in 2nd: the bot parked beyond it stays ahead when passed.
               {300, 1}, {350, 1}};
  // The order of the cases matters: the placing is held once the player reaches 300, so at 350 it
  // is still 1 although the last bot is behind at 340.
  for (const Case& c : cases) {
    clJumper::staticPlayerPosition = {0, 0, c.playerZ};
    EXPECT_EQ(maestro->GetPlayerRacePosition(), c.placing) << "player at " << c.playerZ;
  }
  // Ids start at 1 in order of registration, so id 2 is found at index 1.
  EXPECT_EQ(maestro->botList[0]->ioPlayerID, 1);
  EXPECT_EQ(maestro->botList[2]->ioPlayerID, 3);
  EXPECT_EQ(maestro->GetMaestroBotIndexFromIoID(2), 1);
  EXPECT_FLOAT_EQ(maestro->GetBotPositionZ(3), 340.f);
}

// With the line at 300, the bots are 200, 50, 50 and 180 away, and index 1 is the first of the two
// nearest. An empty list also answers 0, so ActivateLeadingBot has to cope with an index that has
// no bot.
TEST_F(RaceDirectorTest, LeadingBotIsTheOneNearestTheFinishLine) {
  raceOn();  // stage "Other": finish line at z 300
  EXPECT_EQ(maestro->GetLeadingBotIndex(), 0);
  maestro->ActivateLeadingBot();  // no bot: nothing
  for (float z : {100.f, 250.f, 250.f, 120.f}) maestro->RegisterBot(bot(z));
  EXPECT_EQ(maestro->GetLeadingBotIndex(), 1) << "ties keep the earlier bot";
}

TEST_F(RaceDirectorTest, MarkLookupsWalkTheRegistriesInOrder) {
  raceOn();
  // Clears the list so that marks registered by the level itself cannot answer instead of the two
  // below.
  maestro->respawnPointsList.clear();
  vr::SceneNode* r50 = mark(50);
  vr::SceneNode* r150 = mark(150);
  maestro->RegisterRespawnPoint(r50);
  maestro->RegisterRespawnPoint(r150);
  struct Case {
    float z;
    vr::SceneNode* expected;
  } respawns[] = {{150, r150}, {149, r50}, {1000, r150}, {10, maestro->playerStartPos.get()}};
  for (const Case& c : respawns) EXPECT_EQ(maestro->GetNearestRespawnPointBackFromZ(c.z), c.expected) << "z " << c.z;

  vr::SceneNode* w20 = mark(20);
  vr::SceneNode* w60 = mark(60);
  maestro->RegisterWayPoint(w20);
  maestro->RegisterWayPoint(w60);
  // A way point has to be strictly ahead, so 20 already gives w60. Past the last one the exit
  // position takes over.
  Case ways[] = {{0, w20}, {20, w60}, {59, w60}, {60, maestro->playerExitPos.get()}};
  for (const Case& c : ways) EXPECT_EQ(maestro->GetNextWayPointFromZ(c.z), c.expected) << "z " << c.z;

  EXPECT_EQ(maestro->GetNextUpBoosterFromZ(0), nullptr);
  vr::SceneNode* booster = mark(40);
  // The height of 5 is replaced on registration, which puts the booster 7 below the exit position.
  booster->setPosition({1, 5, 40});
  maestro->RegisterUpBooster(booster);
  EXPECT_EQ(maestro->GetNextUpBoosterFromZ(0), booster);
  EXPECT_FLOAT_EQ(booster->position().y, maestro->playerExitPos->position().y - 7.f);
  EXPECT_EQ(maestro->GetNextUpBoosterFromZ(40), nullptr);
}

// Each call moves the offset on by one and wraps from 2 to -2, a cycle of five; seven calls cover
// the wrap and the return to the start.
TEST_F(RaceDirectorTest, RespawnOffsetsCycleFromMinusOneThroughTwoToMinusTwo) {
  raceOn();
  std::vector<float> xs;
  for (int i = 0; i < 7; ++i) xs.push_back(maestro->GetRepspawnOffsetX().x);
  EXPECT_EQ(xs, (std::vector<float>{-1, 0, 1, 2, -2, -1, 0}));
}

// An unknown id yields 0, which is also the index of a first bot, so the log line is what tells
// the two apart.
TEST_F(RaceDirectorTest, UnknownBotIdsAndEmptyRegistriesGiveTheirDefaults) {
  raceOn();
  vr::LogCapture log;
  EXPECT_EQ(maestro->GetMaestroBotIndexFromIoID(7), 0);
  EXPECT_TRUE(log.contains("ERROR: No bot found with io player id:7"));
  EXPECT_EQ(maestro->GetBotPositionZ(7), 0.f);
  EXPECT_TRUE(log.contains("ERROR: Unable to get bot position for requested ioPlayerID: 7"));
  // Registered marks are looked up while the car may ask for a respawn at any time.
  maestro->respawnPointsList.clear();
  EXPECT_EQ(maestro->GetNearestRespawnPointBackFromZ(500), maestro->playerStartPos.get());
  // A position alone is not a target: null is expected until a car is registered. After that the
  // car at 100 is found from 50 but not from 150, since it must lie ahead.
  clJumper::staticPlayerPosition = {0, 0, 100};
  EXPECT_EQ(maestro->GetNearestShootingTargetFromPosZ(50), nullptr) << "no car registered";
  clJumper* j = car();
  EXPECT_EQ(maestro->GetNearestShootingTargetFromPosZ(50), &j->node());
  EXPECT_EQ(maestro->GetNearestShootingTargetFromPosZ(150), nullptr);
}

// Seven losses stop at 5 and seven wins stop at 0. The flag follows the latest result and decides
// whether the next generated level is a replay.
TEST_F(RaceDirectorTest, DifficultyAdjustmentStaysWithinItsBounds) {
  raceOn();
  for (int i = 0; i < 7; ++i) maestro->EventPlayerLost();
  EXPECT_EQ(clMaestro::currentDifficultyAdjustmentLevel, 5);
  EXPECT_TRUE(clMaestro::playerHasLostLastGame);
  for (int i = 0; i < 7; ++i) maestro->EventPlayerWin();
  EXPECT_EQ(clMaestro::currentDifficultyAdjustmentLevel, 0);
  EXPECT_FALSE(clMaestro::playerHasLostLastGame);
}

TEST_F(RaceDirectorTest, ReadySignalIsGivenOnceWhenTheCarWaitsAndTheVideoIsPrepared) {
  CountingFlow* flow = world().createNode("GameManager")->addComponent<CountingFlow>();
  registerFlow(flow);
  raceOn();
  clJumper* j = car();
  for (int i = 0; i < 30; ++i) {
    frames(1);
    maestro->Process();
  }
  EXPECT_EQ(flow->ready, 0) << "the car is not waiting for the race yet";
  // Moves the car into the waiting state, the one condition the first 30 rounds lacked. The next
  // 30 rounds must still give a single signal, although Process runs in each of them.
  j->currentState = clJumper::ePlayerState::WAIT_FOR_GAME_IS_LIVE;
  for (int i = 0; i < 30; ++i) {
    frames(1);
    maestro->Process();
  }
  ASSERT_TRUE(maestro->videoStage->IsVideoPrepared());
  EXPECT_EQ(flow->ready, 1);
  EXPECT_TRUE(maestro->hasRequestedFadeIn);
}

// willDie settles the result, but the director waits until the car's state is DEAD before it
// declares the game over. The second Process call shows that the waiting state holds without that.
TEST_F(RaceDirectorTest, RaceEndsAfterTheCarIsDecidedAndGone) {
  raceOn();
  clJumper* j = car();
  maestro->Process();
  EXPECT_EQ(maestro->currentState, clMaestro::STATE_IDLE);
  j->willDie = true;
  maestro->Process();
  EXPECT_EQ(maestro->currentState, clMaestro::STATE_WAIT_PLAYER_GONE);
  maestro->Process();
  EXPECT_EQ(maestro->currentState, clMaestro::STATE_WAIT_PLAYER_GONE);
  j->currentState = clJumper::ePlayerState::DEAD;
  maestro->Process();
  EXPECT_EQ(maestro->currentState, clMaestro::STATE_GAME_OVER);
  maestro->EventRaceEnded();
  EXPECT_TRUE(maestro->raceIsOver);
}

TEST_F(RaceDirectorTest, StageActorsAreCollectedFromTheLevelsOwnStageOnly) {
  raceOn();  // the default stage, with an actor of its own, was replaced and removed
  ASSERT_EQ(maestro->videoActorList.size(), 1u);
  // An actor sits two levels below its stage, so the grandparent tells which stage it came from.
  EXPECT_EQ(maestro->videoActorList[0]->node().parent()->parent(), &maestro->videoStage->node());
}
