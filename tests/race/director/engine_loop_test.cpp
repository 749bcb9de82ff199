// The race engine's state machine, race end, pause and time scale.
#include <functional>

#include "director_fixture.h"
#include "platform/input/input.h"
#include "platform/loop/time.h"
#include "race/interface/pause_control.h"
#include "core/notification_center.h"

namespace {

void registerFlow(CountingFlow* flow) {
  vr::ComponentRefBase& base = clGameRefs::pGameManager;
  base = vr::ComponentRefBase(flow);
}

// Counts the global animation pause messages.
class PauseListener : public vr::Behaviour {
  VR_TYPE(PauseListener, vr::Behaviour)

 public:
  int paused = 0, unpaused = 0;
  void NTF_GLB_PAUSE_ANIMATIONS() { ++paused; }
  void NTF_GLB_UNPAUSE_ANIMATIONS() { ++unpaused; }
  // The names given here have to match the strings passed to AddObserver, since messages are
  // matched to handlers by name.
  static void declare(vr::TypeBuilder<PauseListener>& t) {
    t.handler<&PauseListener::NTF_GLB_PAUSE_ANIMATIONS>("NTF_GLB_PAUSE_ANIMATIONS")
        .handler<&PauseListener::NTF_GLB_UNPAUSE_ANIMATIONS>("NTF_GLB_UNPAUSE_ANIMATIONS");
  }
};

}  // namespace

class EngineLoopTest : public DirectorTest {
 protected:
  void SetUp() override {
    DirectorTest::SetUp();
    vr::TypeRegistry::global().add<PauseListener>();
    flow = world().createNode("GameManager")->addComponent<CountingFlow>();
    registerFlow(flow);
    vr::SceneNode* menuNode = world().createNode("MenuManager");
    menus = menuNode->addComponent<RecordingMenus>();
    clGameRefs::pMenuManager.pObject = menuNode;
  }
  // A race engine over a director on a whole hand-made level, registered as the race's engine;
  // with a car when `withCar`.
  void makeEngine(bool withCar) {
    // The director's scene is created under this node, so destroying the engine's node takes the
    // whole race with it.
    vr::SceneNode* e = world().createNode("Engine");
    raceEngine = e->addComponent<clEngine>();
    makeDirector({hardcoded(0, true)}, e);
    raceEngine->maestro = maestro;
    if (withCar) {
      jumper = world().createNode("Player", e)->addComponent<clJumper>();
      raceEngine->jumper = jumper;
    }
    shell_links::assignWithoutScript(clGameRefs::pEngine, e);
    raceEngine->mCompleteHolder(clGameRefs::pEngine);
  }
  // Runs frames until the engine is idle; the number of frames, or -1.
  int framesToIdle(int limit = 120) {
    // Counts from 1 because a frame is run before the state is looked at. The -1 on a timeout
    // makes the callers' ASSERT_GT(framesToIdle(), 0) fail; 120 frames are two seconds at 1/60 s.
    for (int i = 1; i <= limit; ++i) {
      frames(1);
      if (raceEngine->currentState == clEngine::STATE_IDLE) return i;
    }
    return -1;
  }

  CountingFlow* flow = nullptr;
  RecordingMenus* menus = nullptr;
  clEngine* raceEngine = nullptr;
  clJumper* jumper = nullptr;
};

TEST_F(EngineLoopTest, StartUpWaitsAQuarterSecondForTheIdleDirector) {
  makeEngine(false);
  frames(1);  // the engine's start and its STATE_INIT frame
  EXPECT_EQ(raceEngine->currentState, clEngine::STATE_START_GAME);
  EXPECT_EQ(clEngine::instance(), raceEngine);
  // The engine has left its own init state by now, but the director has not, so the wait still
  // lies ahead.
  EXPECT_EQ(maestro->currentState, clMaestro::STATE_INIT);
  const int toIdle = framesToIdle();
  // The director is idle after one frame; 0.25 s at 1/60 s a frame is the 15th frame.
  EXPECT_EQ(maestro->currentState, clMaestro::STATE_IDLE);
  EXPECT_GE(toIdle, 15);
  EXPECT_LE(toIdle, 16);
}

TEST_F(EngineLoopTest, PauseIsAcceptedOnlyWhileTheRaceRuns) {
  makeEngine(false);
  PauseListener* listener = world().createNode("Listener")->addComponent<PauseListener>();
  clNotificationCenter::AddObserver(listener, "NTF_GLB_PAUSE_ANIMATIONS");
  clNotificationCenter::AddObserver(listener, "NTF_GLB_UNPAUSE_ANIMATIONS");
  frames(1);
  // A request made too early is dropped, not kept for later: the flag stays down.
  raceEngine->RequestManageState(clEngine::MANAGE_ACTION_MENU);
  EXPECT_FALSE(raceEngine->requestStateManageFlag) << "ignored during start-up";
  ASSERT_GT(framesToIdle(), 0);

  raceEngine->RequestManageState(clEngine::MANAGE_ACTION_MENU);
  EXPECT_TRUE(raceEngine->requestStateManageFlag);
  // The request merely raises the flag; the pause is entered in the next frame. The return below
  // takes effect at once, without a frame.
  frames(1);
  EXPECT_EQ(raceEngine->currentState, clEngine::STATE_MANAGE);
  EXPECT_EQ(listener->paused, 1);
  EXPECT_EQ(menus->requests, (std::vector<int32_t>{4}));
  raceEngine->RequestManageState(clEngine::MANAGE_ACTION_EVENT);
  EXPECT_FALSE(raceEngine->requestStateManageFlag) << "ignored while paused";
  frames(3);
  EXPECT_EQ(raceEngine->currentState, clEngine::STATE_MANAGE);

  raceEngine->ReturnFromManageState();
  EXPECT_EQ(raceEngine->currentState, clEngine::STATE_IDLE);
  EXPECT_EQ(listener->unpaused, 1);
  EXPECT_EQ(menus->clears, 1);
}

// Pushes the same input twice in each case: first while gameIsLive is false, when it must do
// nothing, then while it is true, when it must pause.
TEST_F(EngineLoopTest, FocusLossEscapeAndStartPauseARunningRaceWhichStandsStillUntilResumed) {
  vr::TypeRegistry::global().add<clPauseControl>();
  struct Case {
    const char* name;
    std::function<void(vr::Input&)> push;
  };
  const Case cases[] = {
      {"the window loses its focus", [](vr::Input& i) { i.pushFocus(false); }},
      {"Escape", [](vr::Input& i) { i.pushKey(vr::Key::Escape, true); }},
      {"a pad's Start", [](vr::Input& i) { i.pushPadButton(vr::PadButton::Start, true); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The input state is global and outlives the engine of the previous case.
    vr::Input::get().reset();
    menus->requests.clear();
    makeEngine(false);
    world().createNode("Pause", &raceEngine->node())->addComponent<clPauseControl>();
    frames(1);
    ASSERT_GT(framesToIdle(), 0);
    c.push(vr::Input::get());
    frames(2);
    EXPECT_EQ(raceEngine->currentState, clEngine::STATE_IDLE) << "not live yet: the menus simply continue";
    // Clears the first push, so that the same key, button or focus loss arrives as a new change.
    vr::Input::get().reset();
    clEngine::gameIsLive = true;
    c.push(vr::Input::get());
    frames(2);
    EXPECT_EQ(raceEngine->currentState, clEngine::STATE_MANAGE);
    EXPECT_EQ(menus->requests, (std::vector<int32_t>{4}));
    EXPECT_EQ(vr::Time::timeScale(), 0.f);
    EXPECT_EQ(clEngine::scrollFactor, 0.f);
    // Undoes all three inputs whatever the case was, so that neither a release nor a regained
    // focus ends the pause.
    vr::Input::get().pushFocus(true);  // coming back does not resume
    vr::Input::get().pushKey(vr::Key::Escape, false);
    vr::Input::get().pushPadButton(vr::PadButton::Start, false);
    frames(5);
    EXPECT_EQ(raceEngine->currentState, clEngine::STATE_MANAGE);
    raceEngine->ReturnFromManageState();
    EXPECT_EQ(vr::Time::timeScale(), 1.f);
    EXPECT_EQ(clEngine::scrollFactor, 1.f);
    world().destroy(&raceEngine->node());
    frames(1);
    // The next case needs this off again for its first push.
    clEngine::gameIsLive = false;
  }
}

// The time scale is global, so one left at 0 would freeze whatever runs after the race. The check
// for STATE_MANAGE makes sure there was a pause to undo.
TEST_F(EngineLoopTest, AnEngineDestroyedWhilePausedGivesTheTimeScaleBack) {
  makeEngine(false);
  frames(1);
  ASSERT_GT(framesToIdle(), 0);
  clEngine::gameIsLive = true;
  raceEngine->mRequestPause();
  frames(1);
  ASSERT_EQ(raceEngine->currentState, clEngine::STATE_MANAGE);
  world().destroy(&raceEngine->node());
  frames(1);
  EXPECT_EQ(vr::Time::timeScale(), 1.f);
  clEngine::gameIsLive = false;
}

// Both rounds start at level 4: a win books 5, a loss keeps 4. The flow outlives each engine, so
// its counter is cleared by hand.
TEST_F(EngineLoopTest, RaceEndBooksTheLevelOnlyOnAWin) {
  for (bool won : {true, false}) {
    SCOPED_TRACE(won ? "win" : "loss");
    setLevel(4);
    flow->gameOver = 0;
    makeEngine(true);
    frames(1);
    ASSERT_GT(framesToIdle(), 0);
    clEngine::gameIsLive = true;
    // A pause asked for in the frame the race ends is never entered.
    raceEngine->RequestManageState(clEngine::MANAGE_ACTION_MENU);
    jumper->finishedLevel = won;
    // Set directly instead of playing a race to its end; the engine has to react to the director's
    // state in its next frame.
    maestro->currentState = clMaestro::STATE_GAME_OVER;
    frames(1);
    EXPECT_EQ(raceEngine->currentState, clEngine::STATE_DEAD);
    EXPECT_FALSE(clEngine::gameIsLive);
    EXPECT_EQ(profile->mGetLevel(), won ? 5 : 4);
    EXPECT_EQ(flow->gameOver, 1);
    EXPECT_TRUE(menus->requests.empty());
    // More frames in the dead state must neither report again nor book a second level.
    frames(5);
    EXPECT_EQ(flow->gameOver, 1) << "the game over is reported once";
    EXPECT_EQ(profile->mGetLevel(), won ? 5 : 4);
    raceEngine->ReturnFromManageState();  // not paused: must not revive the race
    frames(1);
    EXPECT_EQ(raceEngine->currentState, clEngine::STATE_DEAD);
    EXPECT_EQ(flow->gameOver, 1);
    world().destroy(&raceEngine->node());
    frames(1);
  }
}

TEST_F(EngineLoopTest, SlowMotionFloorsAtFivePercentAndClimbsBackExactly) {
  makeEngine(false);
  frames(1);
  ASSERT_GT(framesToIdle(), 0);
  // An uneven start value shows that slow motion returns to the speed it found, not to 1.
  clEngine::scrollFactor = 0.8f;
  raceEngine->DoEndSlowMotion();
  EXPECT_EQ(raceEngine->slowMotionState, -1) << "nothing to end";
  raceEngine->DoSlowMotion();
  frames(30);
  EXPECT_FLOAT_EQ(clEngine::scrollFactor, 0.05f);
  raceEngine->DoEndSlowMotion();
  int climbed = 0;
  // The limit of 200 keeps a climb that never ends from hanging the test. Every step is checked
  // against 0.8 so that an overshoot corrected later is noticed too. From 0.05 to 0.8 at 1/60 s a
  // frame takes about 45 frames.
  while (raceEngine->slowMotionState != -1 && climbed < 200) {
    frames(1);
    ++climbed;
    EXPECT_LE(clEngine::scrollFactor, 0.8f);
  }
  EXPECT_EQ(clEngine::scrollFactor, 0.8f);
  EXPECT_NEAR(climbed, 45, 1);  // 0.75 at 1.0 per second

  // Turbo switches at once in both directions, so no frame is run between the calls.
  raceEngine->DoTurbo();
  EXPECT_FLOAT_EQ(clEngine::scrollFactor, 2.5f);
  raceEngine->EndTurbo();
  EXPECT_FLOAT_EQ(clEngine::scrollFactor, 0.8f);
}

// The first frame belongs to start-up, so the override has to work before the race is idle.
// Writing 2 in between shows that it is applied again and not just once.
TEST_F(EngineLoopTest, ScrollFactorManipulatorOverridesEveryFrame) {
  makeEngine(false);
  raceEngine->allowScrollFactorManipulator = true;
  raceEngine->scrollFactorManipulator = 0.3f;
  frames(1);
  EXPECT_FLOAT_EQ(clEngine::scrollFactor, 0.3f);
  clEngine::scrollFactor = 2;
  frames(1);
  EXPECT_FLOAT_EQ(clEngine::scrollFactor, 0.3f);
}
