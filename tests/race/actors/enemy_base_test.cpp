// The actor base: the pause messages, the health bar's failures, particles fired in world or
// local space.
#include "core/notification_center.h"
#include "core/notification_names.h"
#include "tests/race/actors/actors_fixture.h"

namespace actors_test {
namespace {

// Checks what the actor base does through probe actors that count the calls they get. Pool tests
// reach their actors by index after buildProbePool, while the health bar test builds its own
// nodes, because each case needs its pivot set before the first frame. Failures are judged by the
// lines captured in the log, so the order of posts, frames and log clearing matters.
TEST_F(ActorsTest, PauseMessagesReachActorsUntilTheRaceFinishes) {
  buildProbePool({2});
  clNotificationCenter::PostNotification(nullptr, clNotificationNames::NTF_GLB_PAUSE_ANIMATIONS);
  clNotificationCenter::PostNotification(nullptr, clNotificationNames::NTF_GLB_UNPAUSE_ANIMATIONS);
  for (int32_t i = 0; i < 2; ++i) {
    EXPECT_EQ(actorAt<clProbeActor>(i)->pauses, 1);
    EXPECT_EQ(actorAt<clProbeActor>(i)->unpauses, 1);
  }
  factory->Finish();
  // The counter already stands at 1, so an actor still listening after Finish would show 2.
  clNotificationCenter::PostNotification(nullptr, clNotificationNames::NTF_GLB_PAUSE_ANIMATIONS);
  EXPECT_EQ(actorAt<clProbeActor>(0)->pauses, 1);
}

TEST_F(ActorsTest, HealthBarFailuresAreLoggedWithTheActorsName) {
  struct Case {
    bool pivot;
    const char* message;
  };
  const Case cases[] = {
      {false, "ERROR: Configured to use Helth bar, but no pivot defined: Armoured"},
      {true, "ERROR: can't instantiate Health bar: Armoured"},  // a broken "Game/EnergyBar" template
  };
  // The template store is global: the unparsable text stays in force for both cases until
  // dropTexts removes it.
  vr::TemplateStore::global().putText("Game/EnergyBar", "{");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    vr::SceneNode* n = world().createNode("Armoured", race);
    auto* a = n->addComponent<clProbeActor>();
    a->useHealthBar = true;
    if (c.pivot) a->healthBarPivot = world().createNode("Pivot", n);
    frames(1);
    EXPECT_EQ(log.count(c.message), 1);
    a->Init();  // a hand-out without a bar is harmless
    EXPECT_FALSE(a->healthBar);
  }
  vr::TemplateStore::global().dropTexts();
}

TEST_F(ActorsTest, ParticlesFireUnderTheEngineOrTheActorsFolder) {
  buildProbePool({1});
  clProbeActor* a = actorAt<clProbeActor>(0);
  // Away from the origin, the two spaces give different results: {1, 2, 3} taken as an offset from
  // the actor would land at {4, 2, 43}.
  a->node().setPosition({3, 0, 40});

  a->mFireParticle("Flash", {1, 2, 3}, false);
  vr::SceneNode* inWorld = race->findChild("Flash");
  ASSERT_NE(inWorld, nullptr);
  EXPECT_EQ(inWorld->position(), vr::Vec3(1, 2, 3));

  a->mFireParticle("Flash", {0, 1, 0}, true);  // no folder: logged, left where it was made
  EXPECT_EQ(log.count("Wanted local particles but no particles folder available. cretate one for object:Probe0_0"), 1);

  vr::SceneNode* folder = world().createNode("Particles", &a->node());
  a->pParticles = folder;
  a->mFireParticle("Flash", {0, 1, 0}, vr::Quat::euler(0, 90, 0), true);
  // Searched from the folder, since the race node already holds a "Flash" from the world-space
  // call.
  vr::SceneNode* local = folder->findChild("Flash");
  ASSERT_NE(local, nullptr);
  EXPECT_EQ(local->localPosition(), vr::Vec3(0, 1, 0));
  EXPECT_NEAR(local->localEulerAngles().y, 90, 1e-3f);

  // The missing-folder error logged above would otherwise fail the final check for an empty log.
  log.clear();
  const size_t children = race->childCount();
  a->mFireParticle("", {0, 0, 0}, false);
  a->mFireParticle("NoSuchEffect", {0, 0, 0}, false);
  EXPECT_EQ(race->childCount(), children);
  EXPECT_TRUE(log.lines().empty());
}

}  // namespace
}  // namespace actors_test
