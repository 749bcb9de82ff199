// The tutorial overlay's step machine on a headless engine with the shipped overlay template:
// the four texts in order with their colours, events out of turn ignored, shots capped at four,
// the level ended 1.5 s after the last text exactly once (profile level up and saved, race not
// live, back to the main menu), nothing beyond the first level; and which races are tutorial
// races.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "ui/register_toolkit_types.h"
#include "platform/base/files.h"
#include "platform/base/log.h"
#include "platform/loop/engine.h"
#include "platform/scene/layers.h"
#include "platform/scene/scene_node.h"
#include "platform/scene/world.h"
#include "platform/settings/settings.h"
#include "platform/templates/node_template.h"
#include "platform/text/text_label.h"
#include "progress/profile_file.h"
#include "progress/profile_manager.h"
#include "progress/register_types.h"
#include "race/director/engine.h"
#include "race/register_types.h"
#include "race/tutorial/tutorial.h"
#include "services/dev_tools/dev_settings.h"
#include "services/register_types.h"
#include "core/game_data.h"
#include "core/game_refs.h"
#include "shell/game_manager.h"
#include "shell/register_types.h"
#include "tests/support/temp_dir.h"
#include "tests/support/core/fresh_statics.h"

namespace {

// The fixture runs a real profile manager and game manager beside a race engine that is switched
// off. A test drives the overlay through its static events, steps frames to let time pass, then
// reads the outcome from the statics, the profile and the game manager. The raw pointers below
// belong to the engine's world and dangle once TearDown has reset it.
class TutorialTest : public ::testing::Test {
 protected:
  void SetUp() override {
    registerShellTypes();
    registerProgressTypes();
    registerServiceTypes();
    registerRaceTypes();
    registerToolkitTypes();
    // Must follow the registrations above, because the reset reaches only the groups of statics
    // that the folders registered through them.
    resetStatics();
    vr::logcfg::setStderr(false);
    // Profile saves land in this test's own folder, which is also where savedLevel() looks for
    // them.
    vr::Files::setSaveFolder(save.str());
    std::string error;
    // A failure here leaves SetUp before the engine exists. GoogleTest then skips the test body
    // but still runs TearDown, where resetting the null engine pointer does nothing.
    ASSERT_TRUE(vr::Layers::loadFile(VR_CONTENT_DIR "/Project/Layers.json", error)) << error;
    vr::EngineConfig cfg;
    cfg.contentDir = VR_CONTENT_DIR;
    engine = std::make_unique<vr::Engine>(cfg);

    profile = world().createNode("ProfileManager")->addComponent<clProfileManager>();
    clGameRefs::pProfileManager = profile;
    gm = world().createNode("GameManager")->addComponent<clGameManager>();
    frames(1);  // both start; the game manager registers itself
    // Only its event operations are wanted here: its steps would build a whole race.
    gm->setEnabled(false);

    // A race engine that stands still: the overlay only needs its node and its class-wide state.
    engineNode = world().createNode("Engine");
    // Off the origin on purpose: the overlay's local position of zero then shows that it sits on
    // this node and was not given a world position.
    engineNode->setPosition({3, 4, 5});
    raceEngine = engineNode->addComponent<clEngine>();
    raceEngine->setEnabled(false);
    clGameRefs::pEngine.mAssign(engineNode);
    raceEngine->mCompleteHolder(clGameRefs::pEngine);
    // The race counts as live and running from the start, so the end-of-level test can see both
    // flags fall.
    clEngine::gameIsLive = true;
    clGameData::pGame.pRunning = true;
  }
  void TearDown() override {
    // The engine goes first, so whatever its nodes do while they are destroyed still meets this
    // test's statics and save folder.
    engine.reset();
    resetStatics();
    // The template store is global to the process. Without this, the broken overlay text that one
    // test puts in would still be there for the next.
    vr::TemplateStore::global().dropTexts();
    vr::Files::setSaveFolder("");
    vr::Layers::reset();
    vr::logcfg::setStderr(true);
  }
  static void resetStatics() {
    vrtest::freshStatics();
  }
  vr::World& world() { return engine->world(); }
  // The tests count 60 steps to a second, so frames(90) stands for 1.5 s.
  void frames(int n) {
    for (int i = 0; i < n; ++i) engine->step();
  }
  // A tutorial race begins: the overlay is made and starts in the next frame.
  clTutorial* begin() {
    // The request makes the next race a tutorial whatever the mode, level or setting. The result
    // is null if no overlay came up, so callers assert on it before use.
    clTutorial::raceRequested = true;
    clTutorial::mRaceBegins(*raceEngine);
    frames(1);
    return clTutorial::instance.get();
  }
  std::string text(const clTutorial* t) const { return t->txtText ? t->txtText->text() : "<none>"; }
  // Reads the level back from the file on disk and not from the manager, so it proves the save. A
  // file that is missing or does not decode gives -1, which cannot be mistaken for level 0.
  int32_t savedLevel() {
    std::vector<uint8_t> b;
    clProfileManagerDefs::clData d;
    std::string error;
    if (!vr::Files::readAll(save.str() + "/profiles.dat", b) || !clProfileFile::mDecode(b, d, error)) return -1;
    return d.pScore.pLevel;
  }
  // Walks the steps up to the last text.
  void playToTheEnd() {
    // The order matters: each event counts only at its own step, so the same calls in another
    // order would stall the walk before stage 4.
    clTutorial::EVENT_GAME_STARTED();
    clTutorial::EVENT_PLAYER_GRABBED_ROPE();
    for (int i = 0; i < 4; ++i) clTutorial::EVENT_PLAYER_SHOT_ENEMY();
    clTutorial::EVENT_PLAYER_RELEASED_ROPE();
  }

  // Built before SetUp needs the path and removed only after TearDown has dropped the engine.
  vrtest::TempDir save{"vr_tutorial_"};
  std::unique_ptr<vr::Engine> engine;
  vr::LogCapture log;
  clProfileManager* profile = nullptr;
  clGameManager* gm = nullptr;
  vr::SceneNode* engineNode = nullptr;
  clEngine* raceEngine = nullptr;
};

// The rows form one continuous run, each starting from the state the row before it left. Moving or
// removing a row changes what the later ones should expect.
TEST_F(TutorialTest, StepsShowTheirTextsInOrderAndIgnoreEventsOutOfTurn) {
  clTutorial* t = begin();
  ASSERT_NE(t, nullptr);
  EXPECT_TRUE(clEngine::tutorialModeActive);
  EXPECT_EQ(t->node().parent(), engineNode);
  EXPECT_EQ(t->node().localPosition(), vr::Vec3(0, 0, 0));
  EXPECT_EQ(text(t), "");
  ASSERT_EQ(t->textColors.size(), 4u) << "the shipped overlay's colours";

  using Event = void (*)();
  struct Step {
    const char* name;
    Event event;
    int32_t stage;  // after the event
    const char* text;
    int32_t color;
  };
  const Event kGame = clTutorial::EVENT_GAME_STARTED, kGrab = clTutorial::EVENT_PLAYER_GRABBED_ROPE,
              kShot = clTutorial::EVENT_PLAYER_SHOT_ENEMY, kRelease = clTutorial::EVENT_PLAYER_RELEASED_ROPE;
  // The first three shots stay in stage 2 and move the counter from 0/4 to 3/4. The fourth goes
  // straight to stage 3 and its new text, so "4/4" is never expected.
  const Step steps[] = {
      {"release before the start", kRelease, 0, "", 0},
      {"shot before the start", kShot, 0, "", 0},
      {"grab before the start", kGrab, 0, "", 0},
      {"start", kGame, 1, "GRAB THE ROPE", 0},
      {"release before the grab", kRelease, 1, "GRAB THE ROPE", 0},
      {"shot before the grab", kShot, 1, "GRAB THE ROPE", 0},
      {"second start", kGame, 1, "GRAB THE ROPE", 0},
      {"grab", kGrab, 2, "SHOOT OTHER PLAYERS\n0/4", 1},
      {"release before the shots", kRelease, 2, "SHOOT OTHER PLAYERS\n0/4", 1},
      {"second grab", kGrab, 2, "SHOOT OTHER PLAYERS\n0/4", 1},
      {"shot 1", kShot, 2, "SHOOT OTHER PLAYERS\n1/4", 1},
      {"shot 2", kShot, 2, "SHOOT OTHER PLAYERS\n2/4", 1},
      {"shot 3", kShot, 2, "SHOOT OTHER PLAYERS\n3/4", 1},
      {"shot 4", kShot, 3, "LIFT FINGER TO\nRELEASE ROPE", 2},
      {"shot 5", kShot, 3, "LIFT FINGER TO\nRELEASE ROPE", 2},
      {"grab at the release step", kGrab, 3, "LIFT FINGER TO\nRELEASE ROPE", 2},
      {"release", kRelease, 4, "VERY GOOD!\nYOU ARE READY", 3},
      {"release again", kRelease, 4, "VERY GOOD!\nYOU ARE READY", 3},
      {"shot after the end", kShot, 4, "VERY GOOD!\nYOU ARE READY", 3},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    s.event();
    EXPECT_EQ(clTutorial::tutorialAchievementStage, s.stage);
    EXPECT_EQ(text(t), s.text);
    EXPECT_EQ(t->colorIndex, s.color);
    // Checks the colour the label really has, not just the index. The size assertion above keeps
    // the lookup in range for indices 0 to 3.
    EXPECT_EQ(t->txtText->color(), t->textColors[size_t(s.color)]);
    EXPECT_LE(t->adversaryShotCount, 4);
  }
  EXPECT_TRUE(t->requestEndLevel);
  // The last text left the index at 3, so with four colours the next step returns to 0.
  t->NextTextColor();
  EXPECT_EQ(t->colorIndex, 0) << "the colours wrap";
}

TEST_F(TutorialTest, TheLevelEndsOnceOneAndAHalfSecondsAfterTheLastText) {
  ASSERT_NE(begin(), nullptr);
  const int32_t level = profile->mGetLevel();
  playToTheEnd();
  frames(90);  // 1.5 s at 1/60 s: not yet beyond it
  EXPECT_EQ(profile->mGetLevel(), level);
  EXPECT_TRUE(clEngine::gameIsLive);
  EXPECT_EQ(gm->mPrgCtrl(), clGameManager::enPrgCtrl::Null);
  // 92 frames are about 1.53 s, just past the delay. Together with the check at 90 frames this
  // pins the moment to within two frames.
  frames(2);
  EXPECT_EQ(profile->mGetLevel(), level + 1);
  EXPECT_EQ(savedLevel(), level + 1) << "the new level is saved";
  EXPECT_FALSE(clEngine::gameIsLive);
  EXPECT_FALSE(clGameData::pGame.pRunning);
  EXPECT_EQ(raceEngine->currentState, clEngine::STATE_DEAD) << "the engine does not report a game over of its own";
  EXPECT_EQ(gm->mPrgCtrl(), clGameManager::enPrgCtrl::Reset);
  EXPECT_EQ(gm->mResetTarget(), clGameManager::enResetGame::MainMenu);

  // Clears the pending reset. Without that, the final check for Null could not tell a second
  // request from the first.
  gm->mInitiate();
  clEngine::gameIsLive = true;  // even a race that went on would not be ended twice
  // Five seconds, more than three times the delay, give a repeated ending ample time to show.
  frames(300);
  EXPECT_EQ(profile->mGetLevel(), level + 1);
  EXPECT_EQ(gm->mPrgCtrl(), clGameManager::enPrgCtrl::Null);
}

TEST_F(TutorialTest, ARaceThatEndedOnItsOwnIsNotEndedAgain) {
  ASSERT_NE(begin(), nullptr);
  playToTheEnd();
  clEngine::gameIsLive = false;  // the video ended first and the race booked its result
  frames(120);
  EXPECT_EQ(profile->mGetLevel(), 0);
  EXPECT_EQ(gm->mPrgCtrl(), clGameManager::enPrgCtrl::Null);
  // The count of one matters: 120 frames run half a second past the delay, so an attempt repeated
  // in each frame would log many warnings.
  EXPECT_EQ(log.count("WARNING: clTutorial: the race is already over"), 1);
}

TEST_F(TutorialTest, NothingHappensBeyondTheFirstLevelOrWithoutAnOverlay) {
  clTutorial::EVENT_GAME_STARTED();  // no overlay yet: ignored
  EXPECT_EQ(clTutorial::tutorialAchievementStage, 0);

  clTutorial* t = begin();
  ASSERT_NE(t, nullptr);
  // Set after begin(), because the start of a tutorial race puts the level to 0.
  clEngine::tutorialLevel = 2;
  playToTheEnd();
  EXPECT_EQ(clTutorial::tutorialAchievementStage, 0);
  EXPECT_EQ(text(t), "");
  // Forces the state that the refused events could not reach, so that the level alone is left to
  // hold back the ending.
  t->tutorialAchievementStage = 4;
  t->requestEndLevel = true;
  frames(200);
  EXPECT_EQ(profile->mGetLevel(), 0) << "the end of the level runs on the first level only";
}

TEST_F(TutorialTest, HideAndDestroyLetsGoAtOnceAndRemovesTheOverlayASecondLater) {
  clTutorial* t = begin();
  ASSERT_NE(t, nullptr);
  // Taken while the instance is still set. The reference turns null when the node is destroyed,
  // which lets the test watch the node after the overlay has let go of it.
  vr::NodeRef n = &t->node();
  clTutorial::HideAndDestroy();
  EXPECT_EQ(clTutorial::instance.get(), nullptr);
  clTutorial::EVENT_GAME_STARTED();
  EXPECT_EQ(clTutorial::tutorialAchievementStage, 0) << "events need an instance";
  // 55 frames are about 0.92 s and the ten below make 65, about 1.08 s, so the removal has to fall
  // around the one second mark.
  frames(55);
  EXPECT_NE(n.get(), nullptr);
  frames(10);
  EXPECT_EQ(n.get(), nullptr);
  clTutorial::HideAndDestroy();  // nothing left: no effect
}

TEST_F(TutorialTest, DebugRequestsAreTakenOnceEach) {
  clTutorial* t = begin();
  ASSERT_NE(t, nullptr);
  vr::NodeRef n = &t->node();
  // The flag is only a request: the overlay acts on it in its next frame and clears it, hence the
  // single step before each check.
  t->DEBUG_Hide = true;
  frames(1);
  EXPECT_FALSE(t->DEBUG_Hide);
  t->DEBUG_HideAndDestroy = true;
  frames(1);
  EXPECT_FALSE(t->DEBUG_HideAndDestroy);
  EXPECT_EQ(clTutorial::instance.get(), nullptr);
  frames(70);
  EXPECT_EQ(n.get(), nullptr);
}

TEST_F(TutorialTest, TutorialRacesAreTheAskedOnesAndTheFirstRaceWhenTheSettingIsOn) {
  struct Case {
    const char* name;
    bool asked;
    clGameData::enGameMode mode;
    int32_t level;
    bool setting;
    bool tutorial;
  };
  using M = clGameData::enGameMode;
  // A race is a tutorial when it was asked for, or when mode, level 0 and setting all agree. The
  // last three rows each break just one of the three conditions that the second row meets.
  const Case cases[] = {
      {"asked for, at any level", true, M::Normal, 5, false, true},
      {"first race, setting on", false, M::Tutorial, 0, true, true},
      {"first race, setting off", false, M::Tutorial, 0, false, false},
      {"later race, setting on", false, M::Tutorial, 1, true, false},
      {"tutorial flag off", false, M::Normal, 0, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    clEngine::tutorialModeActive = false;
    clEngine::tutorialLevel = c.level;
    clGameData::pGame.pMode = c.mode;
    vr::Settings s;
    s.applyOverride(std::string("tutorialRaces=") + (c.setting ? "true" : "false"));
    clDevToolSettings::mApply(s);
    clTutorial::raceRequested = c.asked;
    clTutorial::mRaceBegins(*raceEngine);
    frames(1);
    EXPECT_EQ(clEngine::tutorialModeActive, c.tutorial);
    EXPECT_EQ(clTutorial::instance.get() != nullptr, c.tutorial);
    if (c.tutorial) {
      EXPECT_EQ(clEngine::tutorialLevel, 0) << "played as the tutorial's first level";
    }
    EXPECT_FALSE(clTutorial::raceRequested) << "a request serves one race";
    // Removes the overlay at once, without the delay of HideAndDestroy(), so the next case starts
    // with none.
    if (clTutorial* t = clTutorial::instance.get()) world().destroyImmediate(&t->node());
    clTutorial::mResetStatics();
  }
}

TEST_F(TutorialTest, AnOverlayThatDoesNotLoadLeavesANormalRace) {
  // The component type is not registered, so the overlay cannot be built from this text, which
  // takes the place of the shipped one.
  vr::TemplateStore::global().putText("Game/Tutorial",
                                      R"({ "name": "Tutorial", "components": [ { "type": "clNoSuchType" } ] })");
  clTutorial::raceRequested = true;
  // No frame is stepped before the checks: the fallback to a normal race has to be settled within
  // this call.
  clTutorial::mRaceBegins(*raceEngine);
  EXPECT_FALSE(clEngine::tutorialModeActive);
  EXPECT_EQ(clTutorial::instance.get(), nullptr);
  EXPECT_EQ(log.count("ERROR: clTutorial: the overlay \"Game/Tutorial\" did not load"), 1);
}

}  // namespace
