// A whole on-the-fly race of the shipped race engine, headless, reached through the development
// settings (the shipped level table holds no on-the-fly level): the cache moves ahead of the
// car, the boss-jeep generator starts the jeep when the race goes live, the jeep rides along and
// fires, its lethal development hit (the car's gun taken off) ends the event (the finish piece moves in after the chain
// and a coin trail is laid), its wreck goes back to the pool and the race ends with a win.
#include <algorithm>

#include "platform/scene/layers.h"
#include "platform/video/video_player_component.h"
#include "race/actors/enemy_dispenser.h"
#include "race/actors/enemy_factory.h"
#include "race/director/generator_boss_jeep.h"
#include "race/gear/car_gun_mount.h"
#include "race/hostile/enemy_f.h"
#include "race/hostile/enemy_h.h"
#include "tests/race/hostile/shipped_race_fixture.h"

namespace {

class OnTheFlyRaceTest : public ShippedRaceTest {
 protected:
  // The shipped race engine, registered as the race's, through its first two frames.
  clEngine* startEngine() {
    vr::SceneNode* n = vr::instantiate(vr::NodeTemplate("Game/Engine"), nullptr);
    if (!n) return nullptr;
    shell_links::assignWithoutScript(clGameRefs::pEngine, n);
    clEngine* e = n->getComponent<clEngine>();
    e->mCompleteHolder(clGameRefs::pEngine);
    maestro = e->maestro.get();
    frames(2);
    return e;
  }
  // Steps until the director has revealed the scene behind the menu, then starts the race.
  void goLive(clEngine* e) {
    for (int i = 0; i < 600 && !maestro->hasRequestedFadeIn; ++i) frames(1);
    ASSERT_TRUE(maestro->hasRequestedFadeIn);
    e->mGameBegin();
  }
  clEnemy_H* jeepOf(clEngine* e) {
    std::vector<clEnemy_H*> jeeps;
    e->node().getComponentsInChildren(jeeps, true);
    return jeeps.empty() ? nullptr : jeeps.front();
  }
  int liveOfType(clEngine* e, int32_t type) {
    const clEnemyFactory* f = e->enemyFactory.get();
    int n = 0;
    for (const auto& r : f->enemyArray)
      if (clEnemyBase* a = r.get(); a && a->factoryType == type && !a->isAvailable) ++n;
    return n;
  }
};

TEST_F(OnTheFlyRaceTest, TheBossJeepRaceRunsToItsFinish) {
  clMaestro::DEBUG_DevelopmentLevel = 0;
  clMaestro::DEBUG_DevelopmentBossLife = 20;  // long enough for the chain to need pieces
  vr::LogCapture log;
  clEngine* e = startEngine();
  ASSERT_TRUE(e && maestro);
  EXPECT_EQ(log.count("clMaestro: development race: level 0 of 'Game/Levels/Development'"), 1);
  ASSERT_EQ(maestro->levelMode, clMaestro::MODE_ON_THE_FLY);
  EXPECT_FALSE(maestro->mUsedFallback());
  auto* generator = dynamic_cast<clGeneratorBossJeep*>(maestro->onTheFlyGenerator.get());
  ASSERT_TRUE(generator);
  EXPECT_FLOAT_EQ(generator->DEBUG_LethalHitAfter, 20.f);
  clEnemy_H* jeep = jeepOf(e);
  ASSERT_TRUE(jeep && jeep->isAvailable) << "the jeep waits in the pool until the race goes live";
  for (const vr::Ref<clPlatformBase>& piece : maestro->onTheFlyPlatformCache)
    EXPECT_NEAR(piece->node().position().y, 0, 1e-3f) << "a cached piece's floor (and coins) off the road";
  const float chainEndAtStart = maestro->track.currentConnector->position().z;
  const clPlatformBase* end = maestro->track.platformsArray[1].get();
  ASSERT_TRUE(end);
  EXPECT_LT(end->node().position().z, 0) << "the finish waits behind the start";

  // The development hit, not the car's gun, ends this event; the car sits out the volleys.
  e->jumper->node().getComponent<clCarGunMount>()->weapon = {};
  e->jumper->isInvincible = true;
  goLive(e);
  EXPECT_EQ(jeep->currentState, clEnemy_H::STATE_FOLLOW_PLAYER);
  EXPECT_EQ(jeep->generator.get(), generator);

  bool shotsSeen = false, ridesAlong = true, eventEnded = false;
  float carZAtEnd = 0, finishZ = 0, maxLead = 0, chainEnd = chainEndAtStart;
  int trailCoins = 0, frame = 0;
  for (; frame < 20000 && e->currentState != clEngine::STATE_DEAD; ++frame) {
    frames(1);
    const vr::Vec3 car = clJumper::staticPlayerPosition;
    if (!maestro->onTheFlyStopGenerating) {
      maxLead = std::max(maxLead, maestro->track.currentConnector->position().z - car.z);
      chainEnd = std::max(chainEnd, maestro->track.currentConnector->position().z);
      if (jeep->currentState == clEnemy_H::STATE_FOLLOW_PLAYER && vr::Vec3::distance(jeep->node().position(), {car.x, 0, car.z}) > 1.f)
        ridesAlong = false;
      shotsSeen = shotsSeen || liveOfType(e, clEnemyFactory::cENEMY_F) > 0;
    } else if (!eventEnded) {
      eventEnded = true;
      carZAtEnd = car.z;
      finishZ = maestro->playerExitPos->position().z;
      trailCoins = liveOfType(e, clEnemyFactory::cENEMY_COIN);
      EXPECT_EQ(jeep->currentState, clEnemy_H::STATE_DIE);
      EXPECT_EQ(log.count("clGeneratorBossJeep: development race: the boss jeep takes a lethal hit"), 1);
    }
  }
  ASSERT_EQ(e->currentState, clEngine::STATE_DEAD) << "the race never ended";
  EXPECT_GT(chainEnd, chainEndAtStart) << "the cache never moved ahead";
  EXPECT_GE(maxLead, maestro->onTheFlyRelocationDistance - 60) << "the chain fell behind the car";
  EXPECT_TRUE(ridesAlong);
  EXPECT_TRUE(shotsSeen) << "the jeep never fired";
  ASSERT_TRUE(eventEnded) << "the jeep's death never ended the event";
  EXPECT_GT(finishZ, carZAtEnd) << "the finish moved in ahead of the car";
  EXPECT_EQ(maestro->playerExitPos.get(), end->playerExitPos.get());
  EXPECT_GT(end->node().position().z, carZAtEnd);
  EXPECT_GE(trailCoins, 1) << "no coin trail";
  EXPECT_TRUE(jeep->isAvailable) << "the wreck never went back to the pool";
  for (const vr::Ref<clPlatformBase>& piece : maestro->onTheFlyPlatformCache)
    EXPECT_NEAR(piece->node().position().y, 0, 1e-3f) << "a relocated piece's floor off the road";
  EXPECT_TRUE(e->jumper->finishedLevel) << "no bot, no loss: the race is won";
  // This scene has no menu camera and no theme manager; nothing else may fail.
  for (const std::string& line : log.lines())
    if (line.find("menu Camera") == std::string::npos && line.find("No Menu Camera Found") == std::string::npos &&
        line.find("no theme manager") == std::string::npos)
      EXPECT_EQ(line.rfind("ERROR", 0), std::string::npos) << line;
}

TEST_F(OnTheFlyRaceTest, WithoutADevelopmentTableTheRaceKeepsThePlayersLevel) {
  clMaestro::DEBUG_DevelopmentLevel = 0;
  vr::LogCapture log;
  vr::SceneNode* n = vr::instantiate(vr::NodeTemplate("Game/Engine"), nullptr);
  ASSERT_TRUE(n);
  clEngine* e = n->getComponent<clEngine>();
  shell_links::assignWithoutScript(clGameRefs::pEngine, n);
  e->mCompleteHolder(clGameRefs::pEngine);
  e->maestro->prefDevelopmentLevels = vr::NodeTemplate();
  frames(2);
  EXPECT_EQ(log.count("WARNING: development level 0 asked for, but the race has no development level table"), 1);
  EXPECT_NE(e->maestro->levelMode, clMaestro::MODE_ON_THE_FLY);
}

}  // namespace
