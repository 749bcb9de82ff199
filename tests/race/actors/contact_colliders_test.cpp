// Contact behaviours: the car's collider turning trigger touches into damage, a snack event or
// the car's loss; a death zone damaging the bots that touch it.
#include "race/actors/enemy_to_enemy_collider.h"
#include "race/actors/player_enemy_collider.h"
#include "tests/race/actors/actors_fixture.h"

namespace actors_test {
namespace {

using eZone = clEnemyToEnemyCollider::eColliderType;

// A sentry as far as the colliders see it: it hears "StopFollowingPlayer".
class clSentryProbe : public vr::Behaviour {
  VR_TYPE(clSentryProbe, vr::Behaviour)

 public:
  int stops = 0;
  void StopFollowingPlayer() { ++stops; }
  static void declare(vr::TypeBuilder<clSentryProbe>& t) {
    t.handler<&clSentryProbe::StopFollowingPlayer>("StopFollowingPlayer");
  }
};

class CollidersTest : public ActorsTest {
 protected:
  void SetUp() override {
    ActorsTest::SetUp();
    vr::TypeRegistry::global().add<clSentryProbe>();
    buildProbePool({1, 1, 2});
    collider = jumper->node().addComponent<clPlayerEnemyCollider>();
    collider->jumper = jumper;
    setCar({0, 0, 0});
  }
  // A box volume node at the car, on `layer`.
  vr::SceneNode* volumeAtCar(const char* name, bool trigger, const char* layer = "PlayerWalls",
                             vr::SceneNode* parent = nullptr) {
    vr::SceneNode* n = world().createNode(name, parent);
    n->setLayer(vr::Layers::nameToLayer(layer));
    n->setPosition({0, 1, 0});
    n->addComponent<vr::BoxVolume>()->isTrigger = trigger;
    return n;
  }
  clEnemyToEnemyCollider* zone(eZone type, bool trigger = true) {
    auto* z = volumeAtCar("Zone", trigger)->addComponent<clEnemyToEnemyCollider>();
    z->colliderType = type;
    return z;
  }
  // Probe `index` handed out and put at the car, its volume on a child node.
  clProbeActor* actorAtCar(int32_t index, int32_t state, bool trigger = true) {
    clProbeActor* a = actorAt<clProbeActor>(index);
    a->Init();
    a->currentState = state;
    a->node().setPosition({0, 0, 0});
    volumeAtCar("Hitbox", trigger, "Enemy", &a->node());
    return a;
  }
  clPlayerEnemyCollider* collider = nullptr;
};

TEST_F(CollidersTest, DeadlyZonesEndTheRaceAndSentriesAreToldToStop) {
  struct Case {
    eZone type;
    bool withSentry;
    bool explodes;
    const char* logs;  // expected error, or null
  };
  const Case cases[] = {
      {eZone::DEATH_ZONE, false, true, nullptr},
      {eZone::SENTRY, true, true, nullptr},
      {eZone::SENTRY, false, true, "ERROR: No sentry script attached to Sentry defined enemy collider!"},
      {eZone::FINISH_LINE, false, false, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.type));
    log.clear();
    jumper->willDie = false;
    jumper->currentState = clJumper::ePlayerState::RUN;
    clEnemyToEnemyCollider* z = zone(c.type);
    clSentryProbe* sentry = nullptr;
    if (c.withSentry) {
      sentry = world().createNode("Sentry")->addComponent<clSentryProbe>();
      z->sentryScript = sentry;
    }
    frames(2);
    EXPECT_EQ(jumper->willDie, c.explodes);
    EXPECT_EQ(jumper->currentState == clJumper::ePlayerState::LOSE, c.explodes);
    if (sentry) {
      EXPECT_EQ(sentry->stops, 1);
    }
    EXPECT_EQ(log.count("ERROR: No sentry script"), c.logs ? 1 : 0);
    world().destroy(&z->node());
    frames(1);
  }
}

TEST_F(CollidersTest, InvincibleCarOrSolidZoneSurvives) {
  jumper->isInvincible = true;
  zone(eZone::DEATH_ZONE);
  frames(2);
  EXPECT_FALSE(jumper->willDie);
  jumper->isInvincible = false;
  zone(eZone::DEATH_ZONE, false);  // a solid zone is not a trigger touch
  frames(2);
  EXPECT_FALSE(jumper->willDie);
}

TEST_F(CollidersTest, TriggerActorsTakeDamageByType) {
  struct Case {
    int32_t slot;  // probe slots: 0 coin type, 1 bot type, 2-3 hostile B
    int32_t state;
    bool trigger;
    float damage;
  };
  const Case cases[] = {
      {0, 1, true, 1},   // a coin is hit
      {2, 1, true, 1},   // a live B is hit (and the director hears of the snack)
      {3, 2, true, 0},   // a B in another state is left alone
      {1, 1, true, 0},   // a bot is the car's own business
      {0, 1, false, 0},  // a solid volume is no trigger touch
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.slot);
    clProbeActor* a = actorAtCar(c.slot, c.state, c.trigger);
    frames(2);
    EXPECT_EQ(a->damage, c.damage);
    EXPECT_FALSE(jumper->willDie);
    a->damage = 0;
    a->node().setPosition({0, 0, 500});
    for (vr::SceneNode* child : std::vector<vr::SceneNode*>(a->node().children())) world().destroy(child);
    frames(1);
  }
}

TEST_F(CollidersTest, ParkedActorIsNotHit) {
  clProbeActor* a = actorAtCar(0, 1);
  a->Kill();  // back in the pool, though its volume still sits at the car
  a->node().setPosition({0, 0, 0});
  frames(2);
  EXPECT_EQ(a->damage, 0);
}

TEST_F(CollidersTest, DeathZoneDamagesBotsInUseThatTouchIt) {
  struct Case {
    int32_t slot;
    bool inUse;
    eZone type;
    float damage;
  };
  const Case cases[] = {
      {1, true, eZone::DEATH_ZONE, 1},
      {1, false, eZone::DEATH_ZONE, 0},
      {1, true, eZone::FINISH_LINE, 0},
      {0, true, eZone::DEATH_ZONE, 0},  // only bots
  };
  setCar({0, 0, -100});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.slot);
    clProbeActor* a = actorAt<clProbeActor>(c.slot);
    if (c.inUse) a->Init();
    vr::SceneNode* zoneNode = world().createNode("Zone");
    zoneNode->setPosition({5, 1, 50});
    zoneNode->addComponent<vr::BoxVolume>();
    zoneNode->addComponent<clEnemyToEnemyCollider>()->colliderType = c.type;
    a->node().setPosition({5, 1, 50});
    a->node().addComponent<vr::BoxVolume>();
    frames(2);
    EXPECT_EQ(a->damage, c.damage);
    if (c.inUse) a->Kill();
    a->damage = 0;
    world().destroy(zoneNode);
    world().destroyComponent(a->node().getComponent<vr::BoxVolume>());
    frames(1);
  }
}

}  // namespace
}  // namespace actors_test
