// The in-race overlay on its shipped template: start values, the placing sample, the gold
// count-up, progress from the stage's playhead, the top panel, the info line and the gold
// trails (start point through both cameras, travel, rest, pool exhaustion).
#include <chrono>
#include <thread>
#include <vector>

#include "ui/menu_scaler.h"
#include "platform/render/trail_renderer.h"
#include "platform/video/video_player_component.h"
#include "race/stage/video_stage.h"
#include "core/game_data.h"
#include "interface_fixture.h"

namespace {

// Drives the overlay one frame at a time and compares its texts, gauge and trails with values
// worked out by hand. A test builds the overlay, writes to the jumper, the maestro or the stage,
// steps some frames and reads the result back from the overlay's fields. Frame counts stand for
// time at 60 frames a second, so 30 frames are half a second. The overlay picks up its
// collaborators in its first refresh, so tests that check later behaviour run the start frames
// first. Language, profile and tutorial mode are statics, set outside the overlay itself.
class RaceInterfaceTest : public InterfaceTest {
 protected:
  // The overlay after its start frame and the frame in which it takes its collaborators.
  clInterface* ready() {
    clInterface* i = makeInterface();
    frames(2);
    return i;
  }
};

TEST_F(RaceInterfaceTest, StartsFromZeroGoldAndTheProfilesLevelShownFromOne) {
  auto* profile = world().createNode("ProfileManager")->addComponent<clProfileManager>();
  // The profile counts levels from 0, so a stored 4 must show as "5".
  profile->mSetLevel(4);
  clGameRefs::pProfileManager = profile;
  clInterface* i = makeInterface();
  ASSERT_NE(i, nullptr);
  EXPECT_EQ(clInterface::instance.get(), i);
  frames(1);
  EXPECT_EQ(text(i->txtGold), "0");
  EXPECT_EQ(text(i->txtCurrentLevel), "5");
  EXPECT_EQ(text(i->txtPosition), "");
  EXPECT_FLOAT_EQ(gauge(i), 0.f);
  // No real placing is -1, so the first sample counts as a change even for position 0.
  EXPECT_EQ(i->previousPositionRank, -1);
  EXPECT_FALSE(i->infoRoot->activeSelf());
  EXPECT_EQ(i->goToArray.size(), 8u);
  EXPECT_EQ(i->maestro.get(), maestro) << "taken from the engine in the first refresh";
  EXPECT_EQ(i->jumper.get(), jumper);
}

TEST_F(RaceInterfaceTest, PlacingIsSampledEveryHalfSecondAndPopsOnEveryChange) {
  clInterface* i = makeInterface();
  frames(1);  // start and the refresh that takes the collaborators; sampling starts after
  auto* scaler = i->txtPosition->node().getComponent<clMenuScaler>();
  ASSERT_NE(scaler, nullptr);
  // 29 frames after the refresh are 0.483 s, just short of the sample; the next two make 0.517 s,
  // just past it.
  frames(29);
  EXPECT_EQ(text(i->txtPosition), "") << "no sample before half a second";
  frames(2);
  EXPECT_EQ(text(i->txtPosition), "1st") << "the first sample always shows";
  EXPECT_FALSE(scaler->IsIdle());

  struct Case {
    int32_t racePosition;
    const char* shown;
  };
  // Positions count from 0. Each case differs from the one before it, the first from the sampled
  // 0, so every turn needs a new text; 10 checks that eleven takes "th" and not "st".
  const Case cases[] = {{1, "2nd"}, {2, "3rd"}, {3, "4th"}, {10, "11th"}, {0, "1st"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.racePosition);
    jumper->racePosition = c.racePosition;
    // 31 frames are longer than the half second between samples, so at least one sample sees the
    // new position.
    frames(31);
    EXPECT_EQ(text(i->txtPosition), c.shown);
    EXPECT_EQ(i->previousPositionRank, c.racePosition);
  }
  // Long enough for another sample with the same position and for the last pop to end.
  frames(40);
  EXPECT_TRUE(scaler->IsIdle()) << "no pop without a change";
}

TEST_F(RaceInterfaceTest, TheCaptionAndThePlacingAreInTheChosenLanguage) {
  auto* profile = world().createNode("ProfileManager")->addComponent<clProfileManager>();
  clGameRefs::pProfileManager = profile;
  struct Case {
    int32_t language;
    int32_t playerLevel;
    int32_t racePosition;
    const char* caption;
    const char* placing;
  } cases[] = {
      {clGameData::cLANGUAGE_IDX_EN, 3, 0, "LEVEL", "1st"},
      {clGameData::cLANGUAGE_IDX_FR, 3, 0, "NIVEAU", "1er"},
      {clGameData::cLANGUAGE_IDX_FR, 3, 4, "NIVEAU", "5e"},
      {clGameData::cLANGUAGE_IDX_CN, 3, 1, "关卡", "第2名"},
      {clGameData::cLANGUAGE_IDX_EN, 9, 1, "BOSS", "2nd"},  // level 10 has a boss
      {clGameData::cLANGUAGE_IDX_FR, 14, 1, "BOSS", "2e"},
  };
  // Stays on for all cases, so the ordinary captions at player level 3 show that the level decides
  // as well as this switch.
  maestro->bossLevels = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "language " << c.language << ", level " << c.playerLevel);
    clGameData::pLocalization.pLanguageIdx = c.language;
    profile->mSetLevel(c.playerLevel);
    jumper->racePosition = c.racePosition;
    clInterface* i = makeInterface();
    ASSERT_NE(i, nullptr);
    // Covers the start, the first refresh and the half second before the placing is first sampled.
    frames(32);
    EXPECT_EQ(text(i->txtLevelCaption), c.caption);
    EXPECT_EQ(text(i->txtPosition), c.placing);
    // Each turn builds its own overlay, so that caption and placing come from a start in the new
    // language and level.
    world().destroyImmediate(&i->node());
  }
  // The language is static and would carry over into the tests that expect English placings.
  clGameData::pLocalization.pLanguageIdx = clGameData::cLANGUAGE_IDX_EN;
}

TEST_F(RaceInterfaceTest, GoldCountsUpByATenthOfTheGapThenByOnes) {
  struct Case {
    int32_t gold;
    std::vector<int32_t> gaps;  // the gap left after each frame, starting from the full gap
  };
  // The step is the gap divided by ten, rounded down, but at least 1. From 25 the steps are 2, 2,
  // 2 and then 1 once the gap is 19; from 100 they are 10, 9, 8, 7, 6, 6. A gap of 0 stays 0, so
  // the count never overshoots.
  const Case cases[] = {
      {25, {25, 23, 21, 19, 18, 17, 16}},
      {10, {10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0, 0}},
      {100, {100, 90, 81, 73, 66, 60, 54}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.gold);
    // Rebuilds the fixture by hand so that each case counts from zero gold in a fresh world; the
    // last SetUp is matched by the test's own TearDown.
    TearDown();
    SetUp();
    clInterface* i = ready();
    jumper->collectedGold = c.gold;
    // The first entry is the gap before any frame runs, which is why the loop starts at 1.
    std::vector<int32_t> gaps{c.gold - i->goldBuffer};
    for (size_t k = 1; k < c.gaps.size(); ++k) {
      frames(1);
      gaps.push_back(c.gold - i->goldBuffer);
    }
    EXPECT_EQ(gaps, c.gaps);
    EXPECT_EQ(text(i->txtGold), std::to_string(i->goldBuffer));
  }
}

TEST_F(RaceInterfaceTest, TheGaugeFollowsThePlayheadAndShowsFullAfterAWin) {
  vr::SceneNode* s = world().createNode("Stage");
  // The node stays inactive until the clip and the player are in place, so the stage does not come
  // up half wired.
  s->setActive(false);
  auto* vp = s->addComponent<vr::VideoPlayerComponent>();
  vp->clip = "clip.mp4";
  auto* stage = s->addComponent<clVideoStage>();
  stage->videoPlayer = vp;
  s->setActive(true);
  maestro->videoStage = stage;
  clInterface* i = ready();
  // The video gets ready in real time, not in game frames, hence the sleep. The limit of 500 turns
  // makes a video that never prepares fail at the frame count below instead of hanging.
  for (int k = 0; k < 500 && !stage->IsVideoPrepared(); ++k) {
    frames(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_EQ(stage->FrameCount(), 90);
  // A playing video would move the playhead away from the frames set below.
  stage->Pause();

  struct Case {
    int32_t frame;
    float value;
  };
  // The gauge is the frame divided by the 90 frames of the clip: 45 gives 0.5 and 81 gives 0.9.
  // Frame 200 lies past the end and is held at 1.
  for (const Case& c : {Case{0, 0}, Case{45, 0.5f}, Case{81, 0.9f}, Case{200, 1}}) {
    stage->playhead.frame = c.frame;
    frames(1);
    EXPECT_NEAR(gauge(i), c.value, 1e-5f) << c.frame;
  }
  // Frame 9 alone would give 0.1, so a full gauge can only come from the win. The gold arrives in
  // the same frame, to show that none of it is counted up.
  stage->playhead.frame = 9;
  jumper->collectedGold = 50;
  jumper->finishedLevel = true;
  frames(1);
  EXPECT_FLOAT_EQ(gauge(i), 1.f) << "a win fills the gauge at once";
  EXPECT_EQ(i->goldBuffer, 0) << "and stops the gold display";
}

TEST_F(RaceInterfaceTest, TheTopPanelSpringsInAndOutExceptInTutorialMode) {
  clInterface* i = ready();
  vr::SceneNode* pivot = &i->pivotTop->node();
  // Copied before the panel moves; hiding must bring it back to exactly this place.
  const vr::Vec3 hidden = pivot->localPosition();
  i->Show();
  frames(120);
  EXPECT_TRUE(i->pivotTop->IsIdle());
  EXPECT_LT(pivot->localPosition().y, hidden.y - 1) << "shown lower on the screen";
  EXPECT_GT(pivot->localPosition().y + 0.75f, 4.9f) << "its top stays near the screen's top edge";
  i->LevelCompletedEvent();
  frames(120);
  EXPECT_EQ(pivot->localPosition(), hidden);

  clEngine::tutorialModeActive = true;
  i->Show();
  frames(30);
  EXPECT_EQ(pivot->localPosition(), hidden);
}

TEST_F(RaceInterfaceTest, TheInfoLineClearsItselfAndTheDebugLineShowsThePattern) {
  clInterface* i = ready();
  i->infoRoot->setActive(true);
  i->txtInfo->setText(clInterface::cSTR_CHECKPOINT);
  i->infoActive = true;
  // 0.1 s is 6 frames: the line must still show after 5 and be gone after 7.
  i->infoClearTime = 0.1f;
  frames(5);
  EXPECT_TRUE(i->infoRoot->activeSelf());
  frames(2);
  EXPECT_FALSE(i->infoRoot->activeSelf());
  EXPECT_EQ(text(i->txtInfo), "");
  EXPECT_FALSE(i->infoActive);
  i->DisplayDebugPatternString("HLLHE");
  EXPECT_EQ(text(i->txtPatternString), "HLLHE");
}

TEST_F(RaceInterfaceTest, AGoldTrailStartsWhereTheCoinShowsAndEndsInFrontOfTheIcon) {
  clInterface* i = ready();
  // A coin at the race view's top-left corner, 10 units ahead, shows at the overlay's
  // top-left corner; the overlay point keeps the screen depth (menu camera z + 10).
  const vr::Vec3 coin = raceCamera->screenToWorld({0, 1024, 10});
  // The race camera turns the world point into a screen point and the menu camera turns that into
  // an overlay point.
  const vr::Vec3 start = clGoToReload::GetMenuCameraPositionFromGameWorldPosition(coin);
  EXPECT_NEAR(start.x, -3.84f, 1e-3f);
  EXPECT_NEAR(start.y, 5.12f, 1e-3f);
  EXPECT_NEAR(start.z, 0.f, 1e-3f);

  // With false the origin is a point in the race world and goes through both cameras. The trail is
  // placed at once, before the next frame.
  i->RequestGotoGold(coin, false);
  clGoToReload* t = i->goToArray[0].get();
  ASSERT_EQ(t->currentState, clGoToReload::eState::TRAVEL);
  EXPECT_NEAR((t->node().position() - start).length(), 0.f, 1e-3f);
  EXPECT_FLOAT_EQ(t->trail->time, 0.001f) << "no streak from the parking place";
  // One unit nearer in z than the icon, so the trail ends in front of it.
  const vr::Vec3 end = i->icoGold->position() + vr::Vec3(0, 0, -1);

  frames(1);
  EXPECT_TRUE(t->trail->enabled());
  EXPECT_FLOAT_EQ(t->trail->time, 0.2f * 0.25f);
  int travel = 1;
  // The count starts at 1 for the frame already run, and the limit of 100 ends the loop if the
  // trail never arrives.
  while (t->currentState == clGoToReload::eState::TRAVEL && travel < 100) {
    frames(1);
    ++travel;
  }
  EXPECT_GE(travel, 12);  // 0.2 s at 60 frames a second
  EXPECT_LE(travel, 13);
  EXPECT_EQ(t->currentState, clGoToReload::eState::ARRIVED);
  EXPECT_NEAR((t->node().position() - end).length(), 0.f, 1e-4f);
  frames(13);  // 0.2 s of rest
  EXPECT_EQ(t->currentState, clGoToReload::eState::DONE);
  EXPECT_EQ(t->node().position(), clGoToReload::cPARK_POSITION);
  EXPECT_FALSE(t->trail->enabled());

  // An origin already in the overlay's space is taken as it is.
  i->RequestGotoGold({1, -2, 0}, true);
  EXPECT_EQ(t->currentState, clGoToReload::eState::TRAVEL) << "a done trail is free again";
  EXPECT_EQ(t->node().position(), vr::Vec3(1, -2, 0));
}

TEST_F(RaceInterfaceTest, OnlyFreeTrailsStartAndTheRestAreDropped) {
  clInterface* i = ready();
  for (int k = 0; k < 4; ++k) i->RequestGotoGold({0, 0, 0}, true);
  // Three frames are well inside the 0.2 s of travel, so the first four trails are still busy when
  // six more are asked for.
  frames(3);
  ASSERT_EQ(busyTrails(i), 4);
  for (int k = 0; k < 6; ++k) i->RequestGotoGold({1, 1, 0}, true);
  EXPECT_EQ(busyTrails(i), 8) << "the pool of eight is full; two requests were dropped";
  // Travel and rest take about 25 frames together, so every trail is back in the pool by now.
  frames(60);
  EXPECT_EQ(busyTrails(i), 0);
}

TEST_F(RaceInterfaceTest, TrailsTakeTheirGradientOrKeepTheLastForABadIndex) {
  clInterface* i = ready();
  clGoToReload* t = i->goToArray[0].get();
  ASSERT_EQ(t->colors.size(), 3u);
  i->RequestGoto({0, 2, 0}, {1, 1, 0});
  const vr::Rgba white = t->colors[clGoToReload::cGRADIENT_WHITE].evaluate(0);
  EXPECT_EQ(t->trail->colorGradient.evaluate(0), white);
  // Index 7 is outside the three gradients, so the white one from the request before must stay.
  // The call also restarts a trail that is still under way.
  t->GoToTarget({0, 0, 0}, {1, 0, 0}, 0.2f, 0, 0.1f, 7);
  EXPECT_EQ(t->trail->colorGradient.evaluate(0), white);
  t->GoToTarget({0, 0, 0}, {1, 0, 0}, 0.2f, 0.1f, 0.1f, clGoToReload::cGRADIENT_GOLD);
  EXPECT_EQ(t->trail->colorGradient.evaluate(0), t->colors[clGoToReload::cGRADIENT_GOLD].evaluate(0));
  frames(5);  // within the 0.1 s start delay the trail waits at its start
  EXPECT_EQ(t->node().position(), vr::Vec3(0, 0, 0));
  // 20 frames in all are 0.33 s: past the 0.1 s delay plus 0.2 s of travel, but before the 0.1 s
  // of rest is over.
  frames(15);
  EXPECT_EQ(t->currentState, clGoToReload::eState::ARRIVED);
}

}  // namespace
