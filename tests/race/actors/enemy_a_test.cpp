// The racing bot: the way to the drive, the drive only while ahead, the wall look-ahead, the
// activation range, lanes and bumps, the finish, the mind's rhythm and scripts, numbering, bots
// placed without a stage actor, and the bot's looks.
#include <cmath>
#include <set>
#include <vector>

#include "platform/anim/animator.h"
#include "platform/text/text_label.h"
#include "race/actors/game_meta_command.h"
#include "race/gear/car_gun_mount.h"
#include "tests/race/actors/actors_fixture.h"

namespace actors_test {
namespace {

using eBotState = clEnemy_A::eBotState;
using eMind = clEnemy_A::eBotMindActions;

// The defaults mean a bot that keeps its lane. The rate is in seconds between lane choices, and
// maxCount limits how many choices are made.
struct LaneSpec {
  bool changeLane = false;
  float rate = 0, rateRandom = 0;
  int32_t maxCount = 0;
};

class BotTest : public ActorsTest {
 protected:
  void SetUp() override {
    ActorsTest::SetUp();
    // The coin template keeps its place in the list though no coin is made, so the bot keeps its
    // type number. Four slots are enough because the looping tests send each bot back to the pool
    // before the next case.
    buildPool({kCoin, kBot}, {0, 4});
    // A bot at z = 30 is about 40 units from here: inside the ranges of 100 and 1000 the tests
    // use, and outside a range of 0, which keeps a bot from driving.
    camera->node().setPosition({0, 3, -10});
    setCar({0, 0, 0});
    clEngine::gameIsLive = true;
  }
  // A stage actor at `at` with a bot placed on it by the race director.
  clEnemy_A* botOn(vr::Vec3 at, vr::Vec3 motion, float range, LaneSpec lanes = {}) {
    vr::SceneNode* n = world().createNode("VideoActor", race);
    n->setPosition(at);
    auto* actor = n->addComponent<clVideoActor>();
    // The director only reads this actor's fields; disabled, it does not act by itself.
    actor->setEnabled(false);
    actor->spawnMode = clVideoActor::eSpawn::ENEMY;
    actor->enemyType = clEnemyFactory::cENEMY_A;
    actor->motionVector = motion;
    actor->activationRange = range;
    actor->changeLane = lanes.changeLane;
    actor->changeLaneRate = lanes.rate;
    actor->changeLaneRateRandom = lanes.rateRandom;
    actor->changeLaneMaxCount = lanes.maxCount;
    // Replaces the whole list, so a second call does not place another bot on an earlier actor.
    // Bots already placed stay in botList.
    maestro->videoActorList = {actor};
    const size_t before = maestro->botList.size();
    maestro->SpawnEnemiesOnVideoActors();
    // Null when the director added no bot; otherwise the newest entry is the one just placed.
    return maestro->botList.size() > before ? maestro->botList.back().get() : nullptr;
  }
  // Frames until the bot reaches `s` (at most `limit`); whether it did.
  bool stepUntil(clEnemy_A* bot, eBotState s, int limit = 10) {
    // The state is checked before each step, so a bot already in `s` costs no frame, and the
    // frames a test counts afterwards start right at the state's entry.
    for (int i = 0; i < limit && bot->botState != s; ++i) frames(1);
    return bot->botState == s;
  }
};

// Each state has its own gate: INIT waits for the director, IDLE for the live race, WAIT_RANGE for
// the camera. A bot passes one gate a frame, hence the single frames near the end.
TEST_F(BotTest, BotWaitsForTheDirectorThenTheLiveRaceThenItsRange) {
  clEngine::gameIsLive = false;
  maestro->currentState = clMaestro::STATE_INIT;
  clEnemy_A* bot = botOn({0, 0, 30}, {0, 0, 10}, 100);
  ASSERT_NE(bot, nullptr);
  EXPECT_EQ(bot->currentState, clEnemy_A::STATE_BOT_ACTIVE);
  EXPECT_EQ(bot->node().localPosition(), vr::Vec3(0, 0, 0));  // sits on its stage actor
  EXPECT_EQ(bot->node().position(), vr::Vec3(0, 0, 30));
  frames(3);
  EXPECT_EQ(bot->botState, eBotState::INIT);
  maestro->currentState = clMaestro::STATE_IDLE;
  frames(3);
  EXPECT_EQ(bot->botState, eBotState::IDLE);
  bot->RequestImediateRangeActivation();  // only while waiting for range
  EXPECT_EQ(bot->botState, eBotState::IDLE);
  clEngine::gameIsLive = true;
  frames(1);
  EXPECT_EQ(bot->botState, eBotState::WAIT_RANGE);
  EXPECT_EQ(bot->botPreviousState, eBotState::IDLE);
  frames(1);
  EXPECT_EQ(bot->botState, eBotState::DRIVE);
  EXPECT_EQ(bot->stateElapsedTime, 0);  // zeroed on entry
  frames(1);
  EXPECT_FLOAT_EQ(bot->stateElapsedTime, 0.016f);  // a fixed step a frame
}

TEST_F(BotTest, ActivationRangeIsTheStageActorsTruncatedToAWholeNumber) {
  struct Case {
    float cameraDistance;
    bool drives;
  };
  // 12.5 lies inside the 12.9 asked for but outside the 12 kept, so it shows the truncation. 12.0
  // shows that the comparison is strict: a camera exactly at the range does not wake the bot.
  const Case cases[] = {{12.5f, false}, {12.0f, false}, {11.9f, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cameraDistance);
    clEnemy_A* bot = botOn({0, 0, 30}, {0, 0, 0}, 12.9f);
    ASSERT_NE(bot, nullptr);
    EXPECT_EQ(bot->botProfile.activationRange, 12);
    // Moved before the first step, so the bot's first range check already sees this distance. The
    // motion is zero, so the distance then holds.
    camera->node().setPosition({0, 0, 30 - c.cameraDistance});
    ASSERT_TRUE(stepUntil(bot, eBotState::WAIT_RANGE));
    frames(3);
    EXPECT_EQ(bot->botState == eBotState::DRIVE, c.drives);
    // One frame after STATE_DIE the bot is back in the pool, leaving its slot free for the next
    // case.
    bot->currentState = clEnemy_A::STATE_DIE;
    frames(1);
  }
}

TEST_F(BotTest, BotDrivesOnlyWhileAheadOfThePlayer) {
  struct Case {
    float carZ;
    bool moves;
  };
  const Case cases[] = {{29, true}, {30, false}, {31, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.carZ);
    setCar({6, 0, c.carZ});  // beside the road: level in z, but not touching the bot
    clEnemy_A* bot = botOn({0, 0, 30}, {0, 0, 10}, 1000);
    ASSERT_TRUE(stepUntil(bot, eBotState::DRIVE));
    const float z0 = bot->node().position().z;
    frames(10);
    const float moved = bot->node().position().z - z0;
    if (c.moves)
      EXPECT_NEAR(moved, 10 * 10 * 0.016f, 1e-3f);  // a fixed 0.016 per frame
    else
      EXPECT_EQ(moved, 0);
    bot->currentState = clEnemy_A::STATE_DIE;
    frames(1);
  }
}

// The bot is already in DRIVE when the race stops being live, so the drive itself has to check the
// flag. Ending at exactly 30 also shows that the frame entering DRIVE does not move the bot.
TEST_F(BotTest, NothingDrivesWhileTheRaceIsNotLive) {
  clEnemy_A* bot = botOn({0, 0, 30}, {0, 0, 10}, 1000);
  ASSERT_TRUE(stepUntil(bot, eBotState::DRIVE));
  clEngine::gameIsLive = false;
  frames(5);
  EXPECT_EQ(bot->node().position().z, 30);
}

TEST_F(BotTest, WallLookAheadHoldsTheBotBack) {
  struct Case {
    const char* layer;
    float ahead;
    bool trigger;
    bool holds;
  };
  // The box is 0.5 deep, so at 6.5 its near face is 6.25 from the bot, and three frames of 0.16
  // bring the bot only 0.48 closer. Trigger and solid volumes both count; the layer decides.
  const Case cases[] = {
      {"PlayerWalls", 3, true, true},    // another bot's volume, say
      {"PlayerWalls", 3, false, true},
      {"PlayerWalls", 6.5f, true, false},  // beyond the 5-unit look-ahead
      {"Default", 3, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.layer) + " " + std::to_string(c.ahead));
    clEnemy_A* bot = botOn({0, 0, 30}, {0, 0, 10}, 1000);
    // The wall stands before the bot's first frame, so a held bot has not moved at all and can be
    // compared with exactly 30.
    vr::SceneNode* wall = world().createNode("Wall");
    wall->setLayer(vr::Layers::nameToLayer(c.layer));
    wall->setPosition({0, 1, 30 + c.ahead});
    auto* box = wall->addComponent<vr::BoxVolume>();
    box->size = {3, 3, 0.5f};
    box->isTrigger = c.trigger;
    ASSERT_TRUE(stepUntil(bot, eBotState::DRIVE));
    frames(3);
    EXPECT_EQ(bot->node().position().z == 30, c.holds);
    world().destroy(wall);
    frames(2);
    EXPECT_GT(bot->node().position().z, 30);  // free to go once the wall is gone
    bot->currentState = clEnemy_A::STATE_DIE;
    frames(1);
  }
}

// The front bot starts 4 units ahead, inside the look-ahead, so the rear one has to wait for the
// gap to open. Both have the same speed, so from then on the gap changes little.
TEST_F(BotTest, BotBehindAnotherBotKeepsItsDistance) {
  clEnemy_A* front = botOn({0, 0, 34}, {0, 0, 10}, 1000);
  clEnemy_A* rear = botOn({0, 0, 30}, {0, 0, 10}, 1000);
  ASSERT_TRUE(stepUntil(rear, eBotState::DRIVE));
  frames(60);
  // Taken between the nodes, while the look-ahead meets the front bot's volume, so the bounds
  // leave some room above 5.
  const float gap = front->node().position().z - rear->node().position().z;
  EXPECT_GT(rear->node().position().z, 30);  // it follows
  EXPECT_GT(gap, 5);                         // but never closes up
  EXPECT_LT(gap, 7.5f);
}

TEST_F(BotTest, LanesFlipBetweenTheEdgesAtTheDrawnRateAtMostMaxCountTimes) {
  // The motion is zero, so only x changes. With no random part, the first choice is due after
  // exactly 0.5 s, and two choices are allowed.
  clEnemy_A* bot = botOn({1, 0, 30}, {0, 0, 0}, 1000, {true, 0.5f, 0, 2});
  EXPECT_EQ(bot->botProfile.currentLane, 1);  // right of the middle
  EXPECT_EQ(bot->botProfile.targetLane, 0);   // heads for the left edge first
  EXPECT_EQ(bot->botProfile.changeLaneTargetTime, 0.5f);
  ASSERT_TRUE(stepUntil(bot, eBotState::DRIVE));
  // 31 x 0.016 = 0.496 s, just short of the rate; the next frame makes 0.512 and brings the
  // choice. The bot began 3.9 from the edge, and 3.9 x 0.95^31 leaves about 0.8, so x is near
  // -2.1.
  frames(31);  // 0.5 s of fixed steps: eased 5 % a frame towards -2.9, no choice yet
  EXPECT_EQ(bot->botProfile.changeLaneCount, 0);
  EXPECT_LT(bot->node().position().x, -2.0f);
  frames(1);
  EXPECT_EQ(bot->botProfile.changeLaneCount, 1);
  EXPECT_EQ(bot->botProfile.targetLane, 1);
  // The timer starts again at each choice, so the second one takes 32 frames as well.
  frames(32);
  EXPECT_EQ(bot->botProfile.changeLaneCount, 2);
  EXPECT_EQ(bot->botProfile.targetLane, 0);
  // Time for five more choices if the limit did not hold. Even from the far edge, 5.8 x 0.95^160
  // is below 0.002, well within the tolerance.
  frames(160);  // no third choice: it settles on the left edge
  EXPECT_EQ(bot->botProfile.changeLaneCount, 2);
  EXPECT_NEAR(bot->node().position().x, -2.9f, 1e-2f);
}

TEST_F(BotTest, BumpPushesTheBotAwayAndEndsItsLaneChoices) {
  clEnemy_A* bot = botOn({1, 0, 30}, {0, 0, 0}, 1000, {true, 0.2f, 0, 50});
  ASSERT_TRUE(stepUntil(bot, eBotState::DRIVE));
  frames(20);
  const int32_t choices = bot->botProfile.changeLaneCount;
  ASSERT_GT(choices, 0);
  const int32_t target = bot->botProfile.targetLane;
  const vr::Vec3 before = bot->node().position();
  const vr::Vec3 car{before.x - 0.5f, 0, before.z - 1};
  bot->Bump(car);
  // The push is aimed at once and done over the next frames: at least three times the z gap and
  // clear of the car's length ahead, at least a knock's width aside.
  EXPECT_EQ(bot->node().position(), before);
  const vr::Vec3 aim = before + bot->mKnockLeft();
  EXPECT_GE(aim.z, before.z + 3 - 1e-4f);
  EXPECT_GE(aim.z, car.z + clEnemy_A::cBUMP_CLEAR_Z - 1e-4f);
  EXPECT_GE(std::fabs(aim.x - before.x), clEnemy_A::cBUMP_MIN_SIDE - 1e-4f);
  EXPECT_EQ(aim.y, before.y);
  EXPECT_EQ(bot->botProfile.changeLaneCount, clEnemy_A::cBUMPED_LANE_COUNT);
  frames(1);
  vr::Animator* anim = bot->animator.get();
  ASSERT_NE(anim, nullptr);
  ASSERT_NE(anim->currentClip(), nullptr);
  EXPECT_EQ(anim->currentClip()->name, "BackBump");
  frames(120);
  EXPECT_EQ(bot->botProfile.targetLane, target);  // no new choice
  const float edge = target == 0 ? -2.9f : 2.9f;
  EXPECT_NEAR(bot->node().position().x, edge, 1e-2f);  // still easing towards it
}

TEST_F(BotTest, AShotsKnockPushesTheBotAsideWithoutSendingItAlongTheRoad) {
  clEnemy_A* bot = botOn({1, 0, 30}, {0, 0, 0}, 1000, {true, 0.2f, 0, 50});
  ASSERT_TRUE(stepUntil(bot, eBotState::DRIVE));
  const vr::Vec3 before = bot->node().position();
  // The knock's point is level with the bot on the side it leaves, not the car.
  bot->Bump({before.x - 1.6f, before.y, before.z}, false);
  const vr::Vec3 aim = before + bot->mKnockLeft();
  EXPECT_NEAR(aim.z, before.z, 1e-4f);
  EXPECT_GE(aim.x - before.x, clEnemy_A::cBUMP_MIN_SIDE - 1e-4f);
}

TEST_F(BotTest, TheCarsGunKnocksABotAwayFromTheCarsLineNeverAcrossIt) {
  auto* mount = jumper->node().addComponent<clCarGunMount>();
  mount->car = jumper;
  struct Case {
    float botX;
    float side;  // where the knock sends it: +1 right, -1 left, 0 nowhere
  } cases[] = {
      {1.f, 1}, {-1.f, -1},
      // At the road's edge, on the far side from the car: out of its way, and not thrown back
      // across the car's line.
      {2.9f, 0}, {-2.9f, 0},
  };
  setCar({0, 0, 20});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.botX);
    clEnemy_A* bot = botOn({c.botX, 0, 30}, {0, 0, 0}, 1000);
    ASSERT_TRUE(bot);
    ASSERT_TRUE(stepUntil(bot, eBotState::DRIVE));
    const float before = bot->node().position().x;
    EXPECT_EQ(mount->KnockBot(*bot), c.side != 0);
    const float moved = bot->mKnockLeft().x;
    if (c.side == 0) {
      EXPECT_EQ(moved, 0.f);
    } else {
      EXPECT_GE(c.side * moved, clEnemy_A::cBUMP_MIN_SIDE - 1e-4f) << "from x " << before;
      EXPECT_FALSE(mount->KnockBot(*bot)) << "knocked again within the cooldown";
    }
  }
}

TEST_F(BotTest, BotStopsForGoodFiftyUnitsPastTheFinishLine) {
  // The camera is about 560 away, so the range has to be this large for the bot to wake at all.
  clEnemy_A* bot = botOn({0, 0, 549.5f}, {0, 0, 10}, 1000);
  ASSERT_TRUE(stepUntil(bot, eBotState::DRIVE));
  int drivingFrames = 0;
  // The check at the top of each pass shows that a bot still in DRIVE is never past 550, so the
  // state changes in the very frame that crosses it. After three frames z is 549.98, not yet past.
  // The limit of 20 ends the loop if the state never changes.
  while (bot->botState == eBotState::DRIVE && drivingFrames < 20) {
    EXPECT_LE(bot->node().position().z, 550.f);
    frames(1);
    ++drivingFrames;
  }
  ASSERT_EQ(bot->botState, eBotState::FINISHED_RACE);
  EXPECT_GT(bot->node().position().z, 550.f);
  EXPECT_EQ(drivingFrames, 4);  // 549.5 + 4 x 0.16 is the first z past 550
  const float z = bot->node().position().z;
  frames(10);
  EXPECT_EQ(bot->node().position().z, z);
}

TEST_F(BotTest, BotsThatFinishParkSideBySideOverTheLanes) {
  // The fixture's finish line is at 500: the first bot stops 50 past it, the next ones stop
  // before meeting the parked and take the spots beside them, a new row when one is full; no two
  // parked bodies (1.7 x 3.9) overlap.
  std::vector<clEnemy_A*> bots;
  for (int i = 0; i < 4; ++i) bots.push_back(botOn({i % 2 ? 1.f : -1.f, 0, 549.5f - 9.f * float(i)}, {0, 0, 10}, 1000));
  for (clEnemy_A* b : bots) ASSERT_TRUE(b);
  for (int i = 0; i < 900 && bots.back()->botState != eBotState::FINISHED_RACE; ++i) frames(1);
  frames(120);  // they glide onto their spots
  for (clEnemy_A* b : bots) ASSERT_EQ(b->botState, eBotState::FINISHED_RACE);
  EXPECT_GT(bots[0]->node().position().z, 550.f);
  std::set<float> across;
  for (size_t i = 0; i < bots.size(); ++i) {
    const vr::Vec3 p = bots[i]->node().position();
    EXPECT_GT(p.z, 500.f) << "parked before the line";
    if (p.z < 553.f) across.insert(std::round(p.x * 10.f));
    for (size_t j = 0; j < i; ++j) {
      const vr::Vec3 q = bots[j]->node().position();
      EXPECT_TRUE(std::fabs(p.x - q.x) >= 1.7f || std::fabs(p.z - q.z) >= 3.9f) << i << " overlaps " << j;
    }
  }
  EXPECT_EQ(across.size(), size_t(clEnemy_A::cPARK_PER_ROW)) << "the first row stands side by side";
}

TEST_F(BotTest, EachBotThinksAtItsOwnRhythmAndNumbersRestartPerRace) {
  // A range of 0 keeps both bots waiting, so the mind is seen to run without the drive.
  clEnemy_A* bot0 = botOn({-1, 0, 30}, {0, 0, 0}, 0);
  clEnemy_A* bot1 = botOn({1, 0, 30}, {0, 0, 0}, 0);
  EXPECT_EQ(bot0->botID, 0);
  EXPECT_EQ(bot1->botID, 1);
  EXPECT_EQ(bot0->ioPlayerID, 1);
  EXPECT_EQ(bot1->ioPlayerID, 2);
  // The interval grows by 0.1 s with the bot's number, so bots do not all think in the same frame.
  EXPECT_FLOAT_EQ(bot0->mindEvalFrequency, 0.5f);
  EXPECT_FLOAT_EQ(bot1->mindEvalFrequency, 0.6f);
  std::vector<int> gaps0, gaps1;
  {
    // -1 means no evaluation seen yet. The first one only sets the mark, because the time before
    // it is not a whole interval.
    int last0 = -1, last1 = -1;
    float p0 = bot0->mindEvalElapsedTime, p1 = bot1->mindEvalElapsedTime;
    for (int f = 0; f < 240; ++f) {
      frames(1);
      // The timer falls back at an evaluation, so a smaller value than in the previous frame marks
      // one.
      if (bot0->mindEvalElapsedTime < p0) {
        if (last0 >= 0) gaps0.push_back(f - last0);
        last0 = f;
      }
      if (bot1->mindEvalElapsedTime < p1) {
        if (last1 >= 0) gaps1.push_back(f - last1);
        last1 = f;
      }
      p0 = bot0->mindEvalElapsedTime;
      p1 = bot1->mindEvalElapsedTime;
    }
  }
  // With gaps of at most 31 and 37 frames, 240 frames hold at least seven and six evaluations,
  // which makes six and five gaps.
  ASSERT_GE(gaps0.size(), 6u);
  ASSERT_GE(gaps1.size(), 5u);
  // The mind counts the engine's 1/60 s frames, not the drive's fixed 0.016: 0.5 s is 30 frames
  // and 0.6 s is 36, with one more allowed for rounding. Steps of 0.016 would give 32 and 38.
  for (int g : gaps0) EXPECT_TRUE(g == 30 || g == 31) << g;
  for (int g : gaps1) EXPECT_TRUE(g == 36 || g == 37) << g;

  // The next race starts the numbers again.
  clEnemy_A::StaticInit();
  clEnemy_A* next = botOn({0, 0, 40}, {0, 0, 0}, 0);
  EXPECT_EQ(next->botID, 0);
  EXPECT_FLOAT_EQ(next->mindEvalFrequency, 0.5f);
}

TEST_F(BotTest, MindRestsWhileTheRaceIsNotLive) {
  clEngine::gameIsLive = false;
  clEnemy_A* bot = botOn({0, 0, 30}, {0, 0, 0}, 0);
  const float t = bot->mindEvalElapsedTime;
  // A second of frames would hold two evaluations at 0.5 s; the unchanged timer shows that it does
  // not even count.
  frames(60);
  EXPECT_EQ(bot->mindEvalElapsedTime, t);
}

TEST_F(BotTest, ScriptedMindHoldsEachGoalForItsTimeOutThenTurnsTerminator) {
  struct Case {
    bool looping;
    std::vector<eMind> script;
    std::vector<eMind> goals;  // mindMetaGoalAction after each held goal
    clEnemy_A::eBotMindMode finalMode;
  };
  const Case cases[] = {
      {false, {eMind::SEEK_PLAYER, eMind::SEEK_FINISH_LINE}, {eMind::SEEK_PLAYER, eMind::SEEK_FINISH_LINE},
       clEnemy_A::eBotMindMode::TERMINATOR},
      {true, {eMind::SEEK_PLAYER, eMind::SEEK_FINISH_LINE},
       {eMind::SEEK_PLAYER, eMind::SEEK_FINISH_LINE, eMind::SEEK_PLAYER}, clEnemy_A::eBotMindMode::SCRIPTED},
      // An empty goal list acts as the terminator, looping or not.
      {true, {}, {}, clEnemy_A::eBotMindMode::SCRIPTED},
      {false, {}, {}, clEnemy_A::eBotMindMode::SCRIPTED},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.looping << " " << c.script.size());
    // Restarts the numbering so each case gets bot 0 with its 0.5 s interval. Otherwise the second
    // bot would think every 0.6 s and the frame counts below would no longer fit.
    clEnemy_A::StaticInit();
    clEnemy_A* bot = botOn({0, 0, 30}, {0, 0, 0}, 0);
    bot->mindMode = clEnemy_A::eBotMindMode::SCRIPTED;
    bot->mindScript = c.script;
    bot->mindScriptLooping = c.looping;
    bot->mindScriptGoalTimeOut = 0.9f;
    // The first evaluation comes at once; each goal is then held until the first half-second
    // evaluation after its 0.9 s, about 61 frames. Look half-way between the changes.
    frames(31);
    // Goals are looked at on frames 31, 92 and 153, while the changes fall near 61 and 122.
    for (size_t g = 0; g < c.goals.size(); ++g) {
      SCOPED_TRACE(g);
      EXPECT_EQ(bot->mindMetaGoalAction, c.goals[g]);
      EXPECT_EQ(bot->mindAction, c.goals[g]);
      EXPECT_FALSE(bot->mindMetaGoalActionCompleted);
      frames(61);
    }
    // One more goal's time, so a script that does not loop has certainly run out before the mode
    // is read.
    frames(61);
    EXPECT_EQ(bot->mindMode, c.finalMode);
    if (c.script.empty()) {
      // The mode stays SCRIPTED here, so only the action shows that the bot behaves as a
      // terminator.
      EXPECT_EQ(bot->mindAction, eMind::SEEK_FINISH_LINE);
      // Aimed at the finish mark (no way points), within the drawn spread.
      EXPECT_LE(std::fabs(bot->targetPos.x - exitMark->position().x), 10.f);
      EXPECT_LE(std::fabs(bot->targetPos.y - exitMark->position().y), 5.f);
      EXPECT_EQ(bot->targetPos.z, exitMark->position().z);
    }
    bot->currentState = clEnemy_A::STATE_DIE;
    frames(1);
  }
}

// A bot normally takes its range and motion from the stage actor. Without one, they come from the
// bot's own unstaged fields, which the shipped template fills.
TEST_F(BotTest, BotPlacedWithoutAStageActorRacesByTheTemplatesRangeAndMotion) {
  maestro->PlaceEnemyAt({1.5f, 0.2f, 60});
  ASSERT_FALSE(maestro->botList.empty());
  clEnemy_A* bot = maestro->botList.back().get();
  EXPECT_EQ(bot->node().position(), vr::Vec3(1.5f, 0.2f, 60));
  EXPECT_FALSE(bot->associatedVideoActor);
  EXPECT_EQ(bot->botProfile.activationRange, bot->unstagedActivationRange);
  EXPECT_EQ(bot->botProfile.motionVector, bot->unstagedMotionVector);
  ASSERT_GT(bot->unstagedActivationRange, 0) << "the shipped bot must wake without a stage actor";
  ASSERT_GT(bot->unstagedMotionVector.z, 0);
  ASSERT_TRUE(stepUntil(bot, eBotState::WAIT_RANGE));
  // The camera 70 away: out of range, the bot waits where it was placed.
  frames(30);
  EXPECT_EQ(bot->botState, eBotState::WAIT_RANGE);
  EXPECT_EQ(bot->node().position(), vr::Vec3(1.5f, 0.2f, 60));
  // One unit inside the range along z, so the bot wakes whatever value the template carries.
  camera->node().setPosition({0, 3, 60 - bot->unstagedActivationRange + 1});
  frames(2);
  EXPECT_EQ(bot->botState, eBotState::DRIVE);
  frames(60);
  const vr::Vec3 p = bot->node().position();
  EXPECT_GT(p.z, 60);
  EXPECT_EQ(p.x, 1.5f);  // straight ahead: no stage actor, no lane changes

  // Killed and placed again, it forgets any stage actor it had.
  bot->currentState = clEnemy_A::STATE_DIE;
  frames(1);
  EXPECT_TRUE(bot->isAvailable);
  EXPECT_EQ(bot->node().position(), bot->defaultFactoryPosition);
  // Gives the same bot a stage actor in between, so the last placement has an old association to
  // forget.
  clEnemy_A* onActor = botOn({0, 0, 60}, {0, 0, 0}, 0);
  ASSERT_EQ(onActor, bot);  // the same, lowest free slot
  onActor->currentState = clEnemy_A::STATE_DIE;
  frames(1);
  maestro->PlaceEnemyAt({-1, 0, 70});
  EXPECT_FALSE(bot->associatedVideoActor);
  EXPECT_EQ(bot->node().position(), vr::Vec3(-1, 0, 70));
}

// Damage neither hurts nor kills a bot: the call reports 0 and the bot stays active. Its damage
// power and its mark of having met the player both go when it dies.
TEST_F(BotTest, BotValuesAnswerAsADriver) {
  clEnemy_A* bot = botOn({0, 0, 30}, {0, 0, 0}, 0);
  EXPECT_EQ(bot->GetMaxHP(), 1);
  EXPECT_EQ(bot->GetCurrentHP(), 1);
  EXPECT_EQ(bot->GetDamagePower(), 1);
  EXPECT_EQ(bot->NotifyTakeDamage(5), 0);
  EXPECT_EQ(bot->currentState, clEnemy_A::STATE_BOT_ACTIVE);
  bot->NotifyPlayerContact();
  EXPECT_TRUE(bot->IsDoneWithThePlayer());
  EXPECT_EQ(bot->arrivalSlotIndex, -1);
  EXPECT_EQ(bot->layerMaskWalls, vr::Layers::maskOf("PlayerWalls"));
  vr::TextLabel* label = bot->txtIoPlayerName.get();
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->text(), "");
  bot->currentState = clEnemy_A::STATE_DIE;
  frames(1);
  EXPECT_EQ(bot->GetDamagePower(), 0);
  EXPECT_FALSE(bot->IsDoneWithThePlayer());
}

// The tag alone makes the bot look for the command component, so a tagged trigger without one is
// the error case.
TEST_F(BotTest, MetaCommandTriggerWithoutItsCommandIsLogged) {
  clEnemy_A* bot = botOn({0, 0, 30}, {0, 0, 0}, 0);
  for (bool withCommand : {false, true}) {
    SCOPED_TRACE(withCommand);
    log.clear();
    vr::SceneNode* cmd = world().createNode("Command");
    cmd->setTag("GameMetaCommand");
    cmd->setPosition({0, 1, 30});
    cmd->addComponent<vr::BoxVolume>()->isTrigger = true;
    if (withCommand) cmd->addComponent<clGameMetaCommand>();
    // The volumes overlap throughout, yet exactly one message is expected: the bot reacts to the
    // start of the touch, not to each frame of it.
    frames(2);
    EXPECT_EQ(log.count("ERROR: Game meta command has no script"), withCommand ? 0 : 1);
    EXPECT_EQ(bot->currentState, clEnemy_A::STATE_BOT_ACTIVE);
    world().destroy(cmd);
    frames(1);
  }
}

// Starts from the plain fixture because the theme manager has to exist before the pool is built,
// and BotTest has already built its pool by the end of SetUp.
class BotLooksTest : public ActorsTest {};

TEST_F(BotLooksTest, BotsTakeTheThemeManagersBodiesInTurn) {
  vr::SceneNode* themes = vr::instantiate(vr::NodeTemplate("Game/ThemeManager"), nullptr);
  ASSERT_NE(themes, nullptr);
  buildPool({kCoin, kBot}, {0, 6});
  // The turn starts at body 1 and wraps, so the bot in slot i wears body (i + 1) % 6 and the sixth
  // gets body 0.
  const char* expected[] = {"BotBody1", "BotBody2", "BotBody3", "BotBody4", "BotBody5", "BotBody0"};
  for (int32_t i = 0; i < 6; ++i) {
    SCOPED_TRACE(i);
    clEnemy_A* bot = actorAt<clEnemy_A>(i);
    ASSERT_NE(bot, nullptr);
    vr::SceneNode* holder = bot->meshActive.get();
    ASSERT_NE(holder, nullptr);
    // Exactly one child, so no second body is left under the holder.
    ASSERT_EQ(holder->childCount(), 1u);
    vr::SceneNode* look = holder->child(0);
    EXPECT_EQ(look->name(), expected[i]);
    EXPECT_EQ(look->localPosition(), vr::Vec3(0, 0, 0));
    // Reads as a car with a driver's name over it.
    ASSERT_NE(look->find("Wheels"), nullptr);
    EXPECT_EQ(look->find("Wheels")->childCount(), 4u);
    EXPECT_NE(look->find("BrakeLights"), nullptr);
    vr::SceneNode* name = look->find("NameLabel");
    ASSERT_NE(name, nullptr);
    ASSERT_NE(name->getComponent<vr::TextLabel>(), nullptr);
    EXPECT_FALSE(name->getComponent<vr::TextLabel>()->text().empty());
  }
  // The bot's own hazard volume is what the car touches.
  vr::SceneNode& root = actorAt<clEnemy_A>(0)->node();
  // The look-ahead scans this same layer, which is how one bot holds back another behind it. As a
  // trigger, the volume reports the car's touch without pushing it.
  EXPECT_EQ(root.layer(), vr::Layers::nameToLayer("PlayerWalls"));
  EXPECT_EQ(root.tag(), "Hazard");
  ASSERT_NE(root.getComponent<vr::Volume>(), nullptr);
  EXPECT_TRUE(root.getComponent<vr::Volume>()->isTrigger);
}

}  // namespace
}  // namespace actors_test
