// A track build that cannot go on falls back to a known-good level and leaves no empty entry.
#include <functional>

#include "director_fixture.h"
#include "platform/base/random.h"

namespace {

// Runs a director on level tables it cannot fully build and checks what is left on the track. Each
// BadBuild pairs a level definition with a change to the director and the log line that the
// stopped build has to leave, and one loop takes them all through the same steps: make, spoil,
// reset, build, inspect. The later tests vary the fallback, the level table and the static replay
// values of clMaestro, which have to be set before buildTrack because the build depends on them.
struct BadBuild {
  const char* what;
  stLevelDef def;
  std::function<void(clMaestro&)> spoil;  // bad content set before the build
  std::string logLine;
};

// The empty function none fits cases whose definition alone picks something unusable, such as
// piece 4 from a list of one. The other cases change what makeDirector filled in. hardcoded(5,
// true) reaches past a list of three, yet its log line ends in 1, which matches the definition's
// place in the table and not the 5.
std::vector<BadBuild> badBuilds() {
  auto none = [](clMaestro&) {};
  return {
      {"hand-made index outside the list", hardcoded(5, true), none,
       "ERROR: Unable to instantiate Hardcoded level with index: 1"},
      {"no start template", hardcoded(0, false), [](clMaestro& m) { m.prefStartPlatform.clear(); },
       "ERROR: Unable to instantiate start platform with index: 0"},
      {"no end template", generated(0), [](clMaestro& m) { m.prefEndPlatform.clear(); },
       "ERROR: Unable to instantiate end platform with index: 0"},
      {"link without entry connector", generated(2), [](clMaestro& m) { m.prefLinkPlatforms = templates({"Pieces/NoEntry"}); },
       "ERROR: No entry connectors found on platform NoEntry"},
      {"link without exit connector", generated(2), [](clMaestro& m) { m.prefLinkPlatforms = templates({"Pieces/NoExit"}); },
       "ERROR: No exit connectors found on platform NoExit"},
      {"link without piece behaviour", generated(2), [](clMaestro& m) { m.prefLinkPlatforms = templates({"Pieces/NoScript"}); },
       "ERROR: Unable to retrieve platform script with prefab index: 0 Link Array"},
      {"no hub template", generated(2), [](clMaestro& m) { m.prefHubPlatform.clear(); },
       "ERROR: Unable to generate platform with index : 0 Hub Array"},
      {"generated level without a stage", generated(2), [](clMaestro& m) { m.videoStage = {}; },
       "ERROR: level definition 1 has no usable video stage"},
      {"stage index outside the list", hardcoded(1, true), none,
       "ERROR: Unable to instantiate videoStage Prefab with index: 7"},
      {"stage that does not load", hardcoded(2, true), none, "ERROR: Unable to instantiate videoStage Prefab with index: 2"},
      {"on-the-fly piece index outside the list", onTheFly(4, 0), none,
       "ERROR: invalid index to create  on the fly cache: 4"},
      {"on-the-fly piece without exit", onTheFly(0, 0),
       [](clMaestro& m) { m.prefOnTheFlyPlatforms = templates({"Pieces/NoExit"}); },
       "ERROR: No exit connectors found on platform NoExit"},
      {"empty on-the-fly cache", onTheFly(0, 0), [](clMaestro& m) { m.onTheFlyCacheSize = 0; },
       "ERROR: Unable to create on the fly cache"},
      {"generator index outside the list", onTheFly(0, 3), none,
       "ERROR: Invalid generator index: 3 for current Level index : 1"},
  };
}

}  // namespace

// The profile's level picks the definition: level 1 selects c.def and leaves definition 0 as the
// fallback. The profile's node is outside the race scene, so setting the level once serves the
// whole loop.
TEST_F(DirectorTest, StoppedBuildFallsBackToTheKnownGoodLevel) {
  setLevel(1);
  for (const BadBuild& c : badBuilds()) {
    SCOPED_TRACE(c.what);
    vr::LogCapture log;
    makeDirector({hardcoded(0, true), c.def});
    // Has to come after makeDirector, which creates the director and fills its template lists, and
    // before buildTrack, which uses them.
    c.spoil(*maestro);
    // Static values of clMaestro outlive a director, so without the reset an earlier case could
    // steer this build.
    clMaestro::mResetStatics();
    buildTrack();
    EXPECT_TRUE(log.contains(c.logLine)) << ::testing::PrintToString(log.lines());
    EXPECT_TRUE(log.contains("racing level definition 0 instead"));
    EXPECT_TRUE(maestro->mUsedFallback());
    // The request stays on record as 1 although the level raced is 0.
    EXPECT_EQ(maestro->mRequestedDefinition(), 1);
    EXPECT_EQ(maestro->currentLevel, 0);
    EXPECT_EQ(maestro->levelMode, clMaestro::MODE_HARDCODED_LEVELS);
    EXPECT_EQ(trackNames(), (std::vector<std::string>{"Level0"}));
    // The last case names a usable piece and fails on its generator, so whatever was cached for
    // that piece has to be gone as well.
    EXPECT_TRUE(maestro->onTheFlyPlatformCache.empty());
    EXPECT_FALSE(maestro->onTheFlyGenerator.get());
    // The children are counted one frame later, so removals that take effect during a frame are
    // done by then.
    frames(1);
    // Only the fallback's piece and stage are left under the track.
    ASSERT_TRUE(maestro->root.get());
    EXPECT_EQ(maestro->root->childCount(), 2u);
    EXPECT_EQ(maestro->node().childCount(), 1u) << "no generator of the failed build is left";
    maestro->Process();
    EXPECT_EQ(maestro->currentState, clMaestro::STATE_IDLE);
    // The parent is the RaceScene node, which holds the table, the director and the default stage,
    // so the next case does not build beside them.
    world().destroy(maestro->node().parent());
    frames(1);
  }
}

// Level 0 asks for hand-made level 7 out of three and stops. Definition 1 then gives a start, two
// inner pieces and an end, hence four names.
TEST_F(DirectorTest, FallbackNamedByTheDirectorIsUsed) {
  setLevel(0);
  makeDirector({hardcoded(7, true), generated(2)});
  maestro->fallbackLevelDefinition = 1;
  buildTrack();
  EXPECT_EQ(maestro->currentLevel, 1);
  EXPECT_EQ(maestro->levelMode, clMaestro::MODE_DYNAMIC_LEVELS);
  EXPECT_EQ(trackNames().size(), 4u);
}

// The table's single definition fails and is also all there is to fall back to. With no track
// there is no start or exit mark to return by default, so both lookups give null.
TEST_F(DirectorTest, BrokenFallbackLeavesAnEmptyTrackThatLaterStepsSurvive) {
  vr::LogCapture log;
  makeDirector({hardcoded(5, true)});
  buildTrack();
  EXPECT_TRUE(log.contains("could not be built either"));
  EXPECT_TRUE(maestro->track.platformsArray.empty());
  maestro->Process();
  EXPECT_EQ(maestro->currentState, clMaestro::STATE_IDLE);
  maestro->EventGameBegin();
  EXPECT_EQ(maestro->GetNearestRespawnPointBackFromZ(10), nullptr);
  EXPECT_EQ(maestro->GetNextWayPointFromZ(10), nullptr);
}

// Process still has to reach idle here, because the race engine waits for an idle director during
// start-up.
TEST_F(DirectorTest, EmptyLevelTableBuildsNothingAndSaysSo) {
  vr::LogCapture log;
  makeDirector({});
  buildTrack();
  EXPECT_TRUE(log.contains("no level definitions"));
  EXPECT_TRUE(maestro->track.platformsArray.empty());
  maestro->Process();
  EXPECT_EQ(maestro->currentState, clMaestro::STATE_IDLE);
}

// A length of 6 takes three hub draws and the saved list covers one: Hub1 lands at place 2, and
// the other two draws log a missing entry. Running short is not a failed build, so the fallback
// stays unused and the list must not grow.
TEST_F(DirectorTest, ReplayNeverReadsPastItsHubList) {
  vr::LogCapture log;
  clMaestro::playerHasLostLastGame = true;
  clMaestro::randomStateForGeneratedLevelSaved = true;
  clMaestro::randomStateForGeneratedLevel = vr::Random::state();
  clMaestro::hubLotteryList = {1};  // saved by a shorter level
  makeDirector({generated(6)});
  buildTrack();
  ASSERT_FALSE(maestro->mUsedFallback());
  const std::vector<std::string> names = trackNames();
  ASSERT_EQ(names.size(), 8u);
  EXPECT_EQ(names[2], "Hub1");
  EXPECT_EQ(log.count("has no entry left for the replayed level"), 2);
  EXPECT_EQ(clMaestro::hubLotteryList, (std::vector<int32_t>{1}));
}

// The saved flag is left unset, so {1, 2, 3, 4} must not be taken up. The value of now is read
// after seeding and before the build; finding it stored afterwards shows that the state is saved
// ahead of the level's first draw.
TEST_F(DirectorTest, LossWithoutASavedStateBuildsANewLevelInsteadOfRestoringGarbage) {
  clMaestro::playerHasLostLastGame = true;  // lost on a level that was not generated
  clMaestro::randomStateForGeneratedLevel = vr::RandomState{{1, 2, 3, 4}};
  vr::Random::seed(5);
  const vr::RandomState now = vr::Random::state();
  makeDirector({generated(6)});
  buildTrack();
  EXPECT_EQ(clMaestro::randomStateForGeneratedLevel, now);
  EXPECT_TRUE(clMaestro::randomStateForGeneratedLevelSaved);
  EXPECT_EQ(clMaestro::hubLotteryList.size(), 3u);
}

// A length of -3 counts as no inner pieces, not as a build that has to fall back.
TEST_F(DirectorTest, NegativeGeneratedLengthBuildsStartAndEnd) {
  makeDirector({generated(-3)});
  buildTrack();
  EXPECT_EQ(trackNames(), (std::vector<std::string>{"Start", "End"}));
}
