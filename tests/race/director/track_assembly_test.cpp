// Level selection and the three track builders.
#include <climits>

#include "director_fixture.h"
#include "platform/base/random.h"

namespace {

// A table of n equal entries keeps the kind of level the same whatever index the player's level
// wraps to, so a test can vary the level number alone.
std::vector<stLevelDef> repeated(const stLevelDef& d, int n) { return std::vector<stLevelDef>(static_cast<size_t>(n), d); }

// The hub names of a generated track, in order.
std::vector<std::string> hubsOf(const std::vector<std::string>& names) {
  std::vector<std::string> out;
  // Searching backwards from position 0 can only match at the very start, so this is a prefix
  // test: "Hub2" is kept, and a name with "Hub" further in is not.
  for (const std::string& n : names)
    if (n.rfind("Hub", 0) == 0) out.push_back(n);
  return out;
}

}  // namespace

TEST_F(DirectorTest, LevelIndexWrapsTheTableForAnyProfileLevel) {
  struct Case {
    // A debugTarget of -1 leaves the profile's level in charge. A target of 0 or more replaces
    // that level and wraps as well: with 12 entries, 29 gives 29 % 12 = 5. Negative profile levels
    // count as 0, so -13 gives 0 and not the -1 that a plain C++ remainder would yield.
    int32_t playerLevel, debugTarget, expected;
  } cases[] = {
      // The profile keeps its level within 0 to 1,000,000 (1,000,000 % 12 = 4).
      {0, -1, 0}, {13, -1, 1}, {24, -1, 0}, {-1, -1, 0}, {-13, -1, 0},
      {INT32_MAX, -1, 4}, {INT32_MIN, -1, 0}, {3, 5, 5}, {3, 29, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("level " + std::to_string(c.playerLevel) + " target " + std::to_string(c.debugTarget));
    setLevel(c.playerLevel);
    makeDirector(repeated(hardcoded(0, true), 12));
    // Has to come after makeDirector, which supplies the maestro, and before buildTrack, which
    // settles currentLevel.
    maestro->DEBUG_TargetLevel = c.debugTarget;
    buildTrack();
    EXPECT_EQ(maestro->currentLevel, c.expected);
    EXPECT_FALSE(maestro->mUsedFallback());
    // Building leaves the maestro in its initial state; the marks, boosters, props and exit
    // decoration are set up by the first Process call afterwards.
    EXPECT_EQ(maestro->currentState, clMaestro::STATE_INIT);
    // Destroying the maestro's parent takes the whole director along, and a frame runs before the
    // next case makes its own, so that no two cases share one.
    world().destroy(maestro->node().parent());
    frames(1);
  }
}

// With the second argument true the hand-made level stands alone: it brings its own start and
// finish marks, and its stage index replaces the default stage.
TEST_F(DirectorTest, WholeHardcodedLevelIsItsOwnTrackOnItsOwnStage) {
  makeDirector({hardcoded(0, true)});
  buildTrack();
  ASSERT_EQ(trackNames(), (std::vector<std::string>{"Level0"}));
  clPlatformBase* level = track()[0];
  EXPECT_EQ(maestro->levelMode, clMaestro::MODE_HARDCODED_LEVELS);
  EXPECT_EQ(level->platformID, 0);
  EXPECT_EQ(maestro->playerStartPos.get(), level->playerStartPos.get());
  EXPECT_EQ(maestro->playerExitPos.get(), level->playerExitPos.get());
  EXPECT_EQ(maestro->killAtY, 0.f);  // left as it was
  ASSERT_TRUE(maestro->videoStage.get());
  EXPECT_EQ(maestro->videoStage->node().name(), "Other");
  // The check on the default stage comes after one more frame, which gives its removal time to
  // take effect.
  frames(1);
  EXPECT_FALSE(defaultStage.get()) << "the replaced default stage must not keep running";
}

TEST_F(DirectorTest, FramedHardcodedLevelJoinsStartLevelAndEnd) {
  makeDirector({hardcoded(0, false)});
  buildTrack();
  ASSERT_EQ(trackNames(), (std::vector<std::string>{"Start", "Level0", "End"}));
  expectChained(track());
  // platformID is the piece's place in the finished track, counted from 0 at the start piece, so
  // the inserted start shifts the hand-made level to 1.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(track()[static_cast<size_t>(i)]->platformID, i);
  // Start exit at 20, hand-made level 100 long, end's finish mark 10 past its entry.
  ASSERT_TRUE(maestro->playerExitPos.get());
  EXPECT_TRUE(nearPos(maestro->playerExitPos->position(), {0, 0, 130}));
  // The finish mark lies at y 0, so the kill height is 7 below it. The unframed level in the test
  // above leaves killAtY untouched.
  EXPECT_FLOAT_EQ(maestro->killAtY, -7.f);
  EXPECT_EQ(maestro->playerStartPos.get(), track()[0]->playerStartPos.get());
  // The stage is the hand-made level's (index 1), not the shared start piece's (index 0).
  EXPECT_EQ(maestro->videoStage->node().name(), "Other");
}

TEST_F(DirectorTest, GeneratedLevelAlternatesLinksAndHubsBetweenStartAndEnd) {
  // The length counts the pieces between start and end. 0 joins the end straight to the start, 4
  // ends on a hub (link, hub, link, hub) and 5 ends on a link, so the end piece is joined to each
  // kind of neighbour.
  for (int32_t length : {0, 1, 4, 5}) {
    SCOPED_TRACE("length " + std::to_string(length));
    makeDirector({generated(length)});
    buildTrack();
    const std::vector<std::string> names = trackNames();
    ASSERT_EQ(names.size(), static_cast<size_t>(length) + 2);
    EXPECT_EQ(names.front(), "Start");
    EXPECT_EQ(names.back(), "End");
    for (int32_t i = 1; i <= length; ++i)
      EXPECT_EQ(names[static_cast<size_t>(i)].substr(0, 3), i % 2 ? "Lin" : "Hub") << "position " << i;
    expectChained(track());
    for (size_t i = 0; i < names.size(); ++i) EXPECT_EQ(track()[i]->platformID, static_cast<int32_t>(i));
    EXPECT_EQ(maestro->levelMode, clMaestro::MODE_DYNAMIC_LEVELS);
    EXPECT_EQ(maestro->videoStage.get(), defaultStage.get()) << "a generated level keeps the template's stage";
    EXPECT_EQ(maestro->playerExitPos.get(), track().back()->playerExitPos.get());
    world().destroy(maestro->node().parent());
    frames(1);
  }
}

TEST_F(DirectorTest, AGeneratedTrackShortOfTheFilmedFinishEndsOnIt) {
  // The stage films its finish at z 200. One link puts the end's mark at 60 or 70: the end
  // piece moves up to 200, still joined, its floor reaching back to the link; five pieces
  // reach past 200 and keep their end where it lands.
  for (int32_t length : {1, 5}) {
    SCOPED_TRACE("length " + std::to_string(length));
    makeDirector({generated(length)});
    buildTrack();
    expectChained(track());
    clPlatformBase* end = track().back();
    ASSERT_TRUE(end && maestro->playerExitPos.get());
    const float finish = maestro->playerExitPos->position().z;
    vr::SceneNode* floor = end->node().findChild("Floor");
    ASSERT_TRUE(floor);
    vr::SceneNode* lastExit = nullptr;
    // A join switches off the connectors it uses, so the inactive exit of the last piece but one
    // is the one the end piece was joined to. Without an inactive exit the floor checks below
    // would have no reference point.
    for (const vr::NodeRef& x : track()[track().size() - 2]->connectorExit)
      if (vr::SceneNode* e = x.get(); e && !e->activeSelf()) lastExit = e;
    ASSERT_TRUE(lastExit);
    if (length == 1) {
      EXPECT_NEAR(finish, 200.f, 1e-3f);
      // The floor is 10 long in its own space and is stretched to fill the gap. If the link ends
      // at 50, the mark would have been at 60; after the move the floor runs from 50 to 200, a
      // scale of 15.
      EXPECT_NEAR(floor->transformPoint({0, 0, 0}).z, lastExit->position().z, 1e-3f) << "the floor starts at the link";
      EXPECT_NEAR(floor->transformPoint({0, 0, 10}).z, 200.f, 1e-3f) << "and ends at the finish mark";
    } else {
      EXPECT_GT(finish, 200.f);
      EXPECT_NEAR(finish - lastExit->position().z, 10.f, 1e-3f) << "the end sits where the pieces put it";
      EXPECT_NEAR(floor->localScale().z, 1.f, 1e-6f);
    }
    world().destroy(maestro->node().parent());
    frames(1);
  }
}

// The cases sit on both sides of each condition: 6 is even but too low, 7 is the last level below
// the limit, and 9 is high enough but odd.
TEST_F(DirectorTest, TrackSetUpRegistersMarksPlacesTheExitAndShowsPropsOnEvenLevelsFromEight) {
  struct Case {
    int32_t level;
    int shownPropsPerHub;
  } cases[] = {{0, 0}, {6, 0}, {7, 0}, {8, 1}, {9, 0}, {10, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE("level " + std::to_string(c.level));
    setLevel(c.level);
    makeDirector(repeated(generated(2), 12));
    buildTrack();
    // This first Process call does the set-up checked below and moves the maestro on to idle;
    // before it the lists cannot be expected to hold the track's marks.
    maestro->Process();
    EXPECT_EQ(maestro->currentState, clMaestro::STATE_IDLE);
    const std::vector<clPlatformBase*> t = track();  // Start, Link, Hub, End
    ASSERT_EQ(t.size(), 4u);
    // Of the four pieces it is the link that contributes the respawn point and the way point,
    // hence one entry in each list.
    ASSERT_EQ(maestro->respawnPointsList.size(), 1u);
    EXPECT_EQ(maestro->respawnPointsList[0].get(), t[1]->respawnPoints[0].get());
    ASSERT_EQ(maestro->wayPointsList.size(), 1u);
    EXPECT_EQ(maestro->wayPointsList[0].get(), t[1]->wayPoints[0].get());
    ASSERT_EQ(maestro->upBoostersList.size(), 1u);
    EXPECT_FLOAT_EQ(maestro->upBoostersList[0]->position().y, maestro->playerExitPos->position().y - 7.f);
    int shown = 0;
    for (const vr::NodeRef& p : t[2]->props) shown += p->activeSelf() ? 1 : 0;
    EXPECT_EQ(shown, c.shownPropsPerHub);
    vr::SceneNode* exit = maestro->root->findChild("ExitDecoration");
    ASSERT_TRUE(exit);
    EXPECT_TRUE(nearPos(exit->position(), maestro->playerExitPos->position()));
    world().destroy(maestro->node().parent());
    frames(1);
  }
}

// The saved generator state and the hub list are static members of clMaestro, so they outlive the
// director that is destroyed between the two builds. Losing keeps them for a replay; winning makes
// the next build start afresh.
TEST_F(DirectorTest, LostGeneratedLevelIsReplayedWithTheSameHubs) {
  vr::Random::seed(7);
  makeDirector({generated(10)});
  buildTrack();
  const std::vector<std::string> lost = trackNames();
  const std::vector<int32_t> lottery = clMaestro::hubLotteryList;
  // Ten pieces alternate as five links and five hubs, and each drawn hub is recorded once.
  ASSERT_EQ(lottery.size(), 5u);
  maestro->EventPlayerLost();
  world().destroy(maestro->node().parent());
  frames(1);

  vr::Random::seed(99);  // whatever happened in between
  makeDirector({generated(10)});
  buildTrack();
  const std::vector<std::string> replay = trackNames();
  EXPECT_EQ(hubsOf(replay), hubsOf(lost));
  // Draws repeat exactly up to the first hub.
  EXPECT_EQ(replay[0], lost[0]);
  EXPECT_EQ(replay[1], lost[1]);
  EXPECT_EQ(clMaestro::hubLotteryList, lottery);

  maestro->EventPlayerWin();
  world().destroy(maestro->node().parent());
  frames(1);
  vr::Random::seed(1234);
  // Taken before makeDirector, so the comparison below also requires that nothing draws from the
  // generator between this point and the moment the build saves its state.
  const vr::RandomState before = vr::Random::state();
  makeDirector({generated(10)});
  buildTrack();
  EXPECT_EQ(clMaestro::randomStateForGeneratedLevel, before) << "a new level saves the generator's state";
  // Five and not ten: the new level's hubs replace the recorded ones instead of being added to
  // them.
  EXPECT_EQ(clMaestro::hubLotteryList.size(), 5u);
}

TEST_F(DirectorTest, RiggedLevelsTakeTheirHubsFromTheRigInOrder) {
  struct Case {
    int32_t level;
    std::vector<std::string> hubs;  // empty: any hub
    // Log lines expected per build. A track of length 4 needs two hubs: level 0's rig names both;
    // level 1's names one, which is invalid, and lacks the second, giving 1 and 1; level 2's is
    // empty, so both are missing.
    int invalid, notEnough;
  } cases[] = {
      {0, {"Hub2", "Hub0"}, 0, 0},
      {1, {}, 1, 1},
      {2, {}, 0, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("level " + std::to_string(c.level));
    vr::LogCapture log;
    setLevel(c.level);
    makeDirector(repeated(generated(4), 12));
    // One rig per player level, in order, each listing hub template indices. It is set before
    // buildTrack because the hubs are chosen during the build.
    table->hardcodedHubs = {{{2, 0}}, {{9}}, {{}}};
    buildTrack();
    ASSERT_FALSE(maestro->mUsedFallback());
    const std::vector<std::string> hubs = hubsOf(trackNames());
    // A bad or missing rig entry still yields a hub, so the track keeps its full length and no
    // fallback level is needed.
    EXPECT_EQ(hubs.size(), 2u);
    if (!c.hubs.empty()) EXPECT_EQ(hubs, c.hubs);
    EXPECT_TRUE(log.contains("Rigging Hub Lottery for level: " + std::to_string(c.level)));
    EXPECT_EQ(log.count("ERROR: invalid hub rig index on level: " + std::to_string(c.level)), c.invalid);
    EXPECT_EQ(log.count("Warning: not enough hub entries on hub lottery rig in level container for level: " +
                        std::to_string(c.level)),
              c.notEnough);
    EXPECT_TRUE(clMaestro::hubLotteryList.empty()) << "rigged hubs are not recorded";
    world().destroy(maestro->node().parent());
    frames(1);
  }
}

// Length 4 holds two links and two hubs. With a single template of one kind, the second piece of
// that kind has to repeat the first, so the search for a different one gives up once, warns once,
// and the track still gets all six pieces.
TEST_F(DirectorTest, RepeatCheckGivesUpWithAWarningWhenThereAreTooFewTemplates) {
  struct Case {
    bool oneLink;
    const char* warning;
  } cases[] = {
      {true, "WARNING: Link repeat check cycle reached max iterations. Is there only one Link defined?"},
      {false, "WARNING: Hub repeat check cycle reached max iterations. Is there only one hub defined?"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.warning);
    vr::LogCapture log;
    makeDirector({generated(4)});
    if (c.oneLink)
      maestro->prefLinkPlatforms = templates({"Pieces/Link0"});
    else
      maestro->prefHubPlatform = templates({"Pieces/Hub1"});
    clMaestro::mResetStatics();  // the hub selector is sized by the first director of the process
    buildTrack();
    EXPECT_EQ(log.count(c.warning), 1);
    EXPECT_EQ(trackNames().size(), 6u);
    world().destroy(maestro->node().parent());
    frames(1);
  }
}

TEST_F(DirectorTest, OnTheFlyCacheIsChainedAheadAndTheEndIsParked) {
  makeDirector({onTheFly(0, 0)});
  buildTrack();
  ASSERT_EQ(trackNames(), (std::vector<std::string>{"Start", "End"}));
  EXPECT_EQ(maestro->levelMode, clMaestro::MODE_ON_THE_FLY);
  ASSERT_EQ(maestro->onTheFlyPlatformCache.size(), 7u);
  // Each cached piece is 30 long, so the seven stand at 20, 50 and so on up to 200, and the chain
  // ends at 20 + 7 * 30 = 230.
  float z = 20;  // the start's exit
  for (const auto& r : maestro->onTheFlyPlatformCache) {
    EXPECT_TRUE(nearPos(r->node().position(), {0, 2, z}));
    EXPECT_FALSE(r->available);
    z += 30;
  }
  EXPECT_TRUE(nearPos(maestro->track.currentConnector->position(), {0, 2, z}));
  // The end piece waits behind the start, out of the chain, until OnTheFlyRelocateExitPattern
  // brings it to the chain's end.
  EXPECT_TRUE(nearPos(track()[1]->node().position(), {0, 2, -150}));
  auto* gen = dynamic_cast<CountingGenerator*>(maestro->onTheFlyGenerator.get());
  ASSERT_TRUE(gen);
  // The generator is initialised by the build but started by EventGameBegin, so the two counters
  // are checked on either side of that call.
  EXPECT_EQ(gen->inits, 1);
  maestro->EventGameBegin();
  EXPECT_EQ(gen->starts, 1);
}

TEST_F(DirectorTest, OnTheFlyEndPieceMeetsTheRoadOfPiecesWithRaisedConnectors) {
  // Connectors two above the piece's road put the pieces' origins (their road) at 0: the shared
  // end piece, whose entry is on its road, sits there too, parked and when it moves in.
  makeDirector({onTheFly(0, 0)});
  maestro->prefOnTheFlyPlatforms = templates({"Pieces/OnTheFlyRaised"});
  buildTrack();
  ASSERT_FALSE(maestro->onTheFlyPlatformCache.empty());
  EXPECT_NEAR(maestro->onTheFlyPlatformCache[0]->node().position().y, 0.f, 1e-4f);
  EXPECT_TRUE(nearPos(track()[1]->node().position(), {0, 0, -150}));
  maestro->OnTheFlyRelocateExitPattern();
  EXPECT_NEAR(track()[1]->node().position().y, 0.f, 1e-4f);
  // The connector is read after the move, so this also requires that the end piece does not become
  // the new end of the chain.
  EXPECT_NEAR(track()[1]->node().position().z, maestro->track.currentConnector->position().z, 1e-4f);
}

TEST_F(DirectorTest, OnTheFlyRecyclingMovesOnePiecePerFrameOnceItIsTwentyBehind) {
  makeDirector({onTheFly(0, 0)});
  buildTrack();
  const auto& cache = maestro->onTheFlyPlatformCache;  // pieces at z 20, 50, 80, ...; chain ends at 230
  // Each call stands for one frame with the player at playerZ. The evaluation reads the player's
  // position from clJumper's static, so that has to be set first.
  auto evaluate = [&](float playerZ) {
    clJumper::staticPlayerPosition = {0, 0, playerZ};
    maestro->OnTheFlyPlatformRecycleEvaluation();
  };
  {
    vr::LogCapture log;
    evaluate(40);  // chain end within 200, but the first piece is exactly 20 behind: not yet free
    EXPECT_TRUE(log.contains("WARNING : On the fly cache is out of cache for intended relocation distance. Increase cache?"));
    EXPECT_TRUE(nearPos(cache[0]->node().position(), {0, 2, 20}));
  }
  // Now the first piece is 20.5 behind and moves to the chain's end at 230, which pushes that end
  // on to 260. It is in use again at once, hence not available.
  evaluate(40.5f);
  EXPECT_TRUE(nearPos(cache[0]->node().position(), {0, 2, 230}));
  EXPECT_FALSE(cache[0]->available);
  evaluate(200);  // the pieces at 50 ... 170 are all free now; only the first of them moves
  EXPECT_TRUE(nearPos(cache[1]->node().position(), {0, 2, 260}));
  EXPECT_TRUE(nearPos(cache[2]->node().position(), {0, 2, 80}));
  // Freed pieces are marked in the same call even though they wait their turn: this one stays at
  // 80 until the next call takes it to 290.
  EXPECT_TRUE(cache[2]->available);
  evaluate(200);
  EXPECT_TRUE(nearPos(cache[2]->node().position(), {0, 2, 290}));

  auto* gen = dynamic_cast<CountingGenerator*>(maestro->onTheFlyGenerator.get());
  maestro->OnTheFlyRelocateExitPattern();
  // The second call must change nothing: the generator is stopped once, and the end piece stays at
  // 320, where the chain ended after the piece at 290.
  maestro->OnTheFlyRelocateExitPattern();
  EXPECT_EQ(gen->stops, 1);
  EXPECT_TRUE(nearPos(track()[1]->node().position(), {0, 2, 320}));
  EXPECT_EQ(maestro->playerExitPos.get(), track()[1]->playerExitPos.get());
  // At 400 the piece at 110 is 290 behind and would be due to move if recycling were still
  // running.
  evaluate(400);
  EXPECT_TRUE(nearPos(cache[3]->node().position(), {0, 2, 110})) << "nothing moves once the event has ended";
}
