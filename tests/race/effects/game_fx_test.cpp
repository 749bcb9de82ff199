// The effects hub: managed sounds with their caps, the screen flash and its cool-down, and the
// particle firing rule (parent, place, name, missing templates).
#include "platform/audio/audio_channel.h"
#include "core/game_defs.h"
#include "effects_fixture.h"

namespace {

class GameFxTest : public EffectsTest {
 protected:
  void SetUp() override {
    EffectsTest::SetUp();
    hub = clone("Game/GameFx")->getComponent<clGameFx>();
    frames(1);
  }
  // Effect plays made so far: the manager numbers every play, so the next id tells.
  int plays(clSoundManager* sm) { return sm->mPlaySound(clGameDefs::cSOUND_CLICK_TAP) - 1 - probes++; }
  clGameFx* hub = nullptr;
  int probes = 0;
};

TEST_F(GameFxTest, AManagedSoundPlaysAtMostOncePerCap) {
  struct Case {
    int32_t index;
    int dropAfter;  // frames after the first play at which a request is still dropped
    int playAfter;  // frames after the first play at which a request plays again
  };
  const Case cases[] = {
      {clGameFx::cMANAGED_SOUND_COIN, 5, 7},        // 0.1 s
      {clGameFx::cMANAGED_SOUND_ENEMY_HIT, 1, 2},   // 0.032 s
      {clGameFx::cMANAGED_SOUND_ELECTRIC, 11, 13},  // 0.2 s
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    TearDown();
    SetUp();
    probes = 0;
    clSoundManager* sm = makeSoundManager();
    ASSERT_NE(sm, nullptr);
    clGameFx::PlayManagedSound(c.index);
    clGameFx::PlayManagedSound(c.index);  // the same frame: one sound
    EXPECT_EQ(plays(sm), 1);
    frames(c.dropAfter);
    clGameFx::PlayManagedSound(c.index);
    EXPECT_EQ(plays(sm), 1);
    frames(c.playAfter - c.dropAfter);
    clGameFx::PlayManagedSound(c.index);
    EXPECT_EQ(plays(sm), 2);
  }
}

TEST_F(GameFxTest, APitchedManagedSoundPlaysAtItsPitch) {
  clSoundManager* sm = makeSoundManager();
  ASSERT_NE(sm, nullptr);
  clGameFx::PlayManagedSound(clGameFx::cMANAGED_SOUND_COIN, 1.5f);
  bool found = false;
  for (size_t i = 1; i < sm->channelCount(); ++i)
    if (const vr::AudioChannel* ch = sm->channel(i); ch && ch->isPlaying() && ch->pitch() == 1.5f) found = true;
  EXPECT_TRUE(found);
}

TEST_F(GameFxTest, AnIndexOutsideTheTableIsLoggedAndPlaysNothing) {
  clSoundManager* sm = makeSoundManager();
  ASSERT_NE(sm, nullptr);
  vr::LogCapture log;
  clGameFx::PlayManagedSound(-1);
  clGameFx::PlayManagedSound(clGameFx::cMANAGED_SOUND_COUNT, 1.f);
  EXPECT_EQ(log.lines(),
            (std::vector<std::string>{
                "ERROR: Attempt to play invalid managed sound. Have you supplied a clgameDefs const by mistake? value:-1",
                "ERROR: Attempt to play invalid managed sound. Have you supplied a clgameDefs const by mistake? value:21"}));
  EXPECT_EQ(plays(sm), 0);
}

TEST_F(GameFxTest, FlashesStartAtMostOncePerCoolDownAndALateRequestIsServed) {
  clGameFx::ScreenFlash();
  clGameFx::ScreenFlash();
  frames(1);
  EXPECT_EQ(rootsNamed("Flash"), 1) << "two requests in a frame make one flash";
  clGameFx::ScreenFlash();
  frames(7);
  EXPECT_EQ(rootsNamed("Flash"), 1) << "still cooling down";
  frames(4);  // 0.15 s after the first flash
  EXPECT_EQ(rootsNamed("Flash"), 2);
  frames(60);
  EXPECT_EQ(rootsNamed("Flash"), 0) << "each flash removes itself";
}

TEST_F(GameFxTest, ParticlesGoUnderTheRaceEngineNamedAfterTheEffect) {
  vr::SceneNode* engineNode = world().createNode("Engine");
  engineNode->setActive(false);  // only its node is used here
  engineNode->addComponent<clEngine>();
  clGameRefs::pEngine.mAssign(engineNode);
  engineNode->setPosition({5, 0, 0});

  hub->mFireParticle(clGameDefs::cPARTICLE_COLLECT_COIN, {1, 2, 3});
  vr::SceneNode* fx = engineNode->findChild("CollectCoin");
  ASSERT_NE(fx, nullptr);
  EXPECT_EQ(fx->position(), vr::Vec3(1, 2, 3));

  vr::LogCapture log;
  const size_t before = world().nodeCount();
  hub->mFireParticle("NoSuchEffect", {0, 0, 0});
  hub->mFireParticle("", {0, 0, 0});
  EXPECT_EQ(world().nodeCount(), before);
  EXPECT_TRUE(log.lines().empty()) << "a missing template is skipped silently";
}

TEST_F(GameFxTest, TheHubRegistersItselfAndTheHapticRollIsOnlyRecorded) {
  EXPECT_EQ(clGameFx::instance.get(), hub);
  EXPECT_EQ(hub->hapticRollMode, clGameFx::eHapticRollMode::DISABLED);
  clGameFx::StartHapticRoll(clGameFx::eHapticRollMode::TARGET_COUNT, 0.08f, 2, clGameFx::ImpactFeedback::Light, false);
  frames(30);
  EXPECT_EQ(hub->hapticRollMode, clGameFx::eHapticRollMode::TARGET_COUNT);
  EXPECT_EQ(hub->hapticRollTargetCount, 2);
  EXPECT_EQ(hub->hapticRollCounter, 0);
  clGameFx::StopHapticRoll();
  EXPECT_EQ(hub->hapticRollMode, clGameFx::eHapticRollMode::DISABLED);
}

}  // namespace
