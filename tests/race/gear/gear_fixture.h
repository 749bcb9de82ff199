#pragma once
// The actors' small race scene (a live pool and dispenser, the race's collaborators as idle
// components) with what the gear needs on top: a stand-in projectile for the pool's type 2
// that records how it was started, targets for the auto-aim on the "Enemy" layer, frames of a
// chosen length and an idle manager at a chosen strength level.
#include <memory>
#include <string>
#include <vector>

#include "platform/loop/backend.h"
#include "platform/physics/physics.h"
#include "progress/idle_manager.h"
#include "race/gear/inventory.h"
#include "tests/race/actors/actors_fixture.h"

namespace gear_test {

// A projectile stand-in: remembers its start.
class clShotProbe : public actors_test::clProbeActor {
  VR_TYPE(clShotProbe, actors_test::clProbeActor)

 public:
  vr::Vec3 startDir;
  int32_t param1 = 0, param2 = 0;
  void StartEnemy(vr::Vec3 pos, vr::Vec3 dir, int32_t p1, int32_t p2) override {
    clProbeActor::StartEnemy(pos, dir, p1, p2);
    startDir = dir;
    param1 = p1;
    param2 = p2;
  }
};

class GearTest : public actors_test::ActorsTest {
 protected:
  void SetUp() override {
    ActorsTest::SetUp();
    vr::TypeRegistry::global().add<clShotProbe>();
  }

  // The pool: `targets` probe actors of type 1 (parked, not handed out) and `shots` projectile
  // stand-ins of type 2.
  void buildShotPool(int32_t shots, int32_t targets = 0) {
    factory->enemyTypeCacheCount = {0, targets, shots};
    factory->enemyTypeStartingIndexes.clear();
    factory->enemyArray.clear();
    for (int32_t t = 0; t < 3; ++t) {
      factory->enemyTypeStartingIndexes.push_back(int32_t(factory->enemyArray.size()));
      for (int32_t c = 0; c < factory->enemyTypeCacheCount[size_t(t)]; ++c) {
        vr::SceneNode* n = world().createNode("Actor" + std::to_string(t) + "_" + std::to_string(c), &factory->node());
        clEnemyBase* a = t == 2 ? static_cast<clEnemyBase*>(n->addComponent<clShotProbe>())
                                : n->addComponent<actors_test::clProbeActor>();
        a->id = int32_t(factory->enemyArray.size());
        a->factoryType = t;
        a->defaultFactoryPosition = clEnemyFactory::mParkingSpot(t, c);
        n->setLocalPosition(a->defaultFactoryPosition);
        factory->enemyArray.emplace_back(a);
      }
    }
    factory->ENEMY_COUNT = int32_t(factory->enemyArray.size());
    dispenser->Init();
    frames(1);
  }
  // The projectiles handed out so far, in pool order.
  std::vector<clShotProbe*> shotsOut() {
    std::vector<clShotProbe*> out;
    for (int32_t i = 0; i < factory->ENEMY_COUNT; ++i)
      if (auto* s = dynamic_cast<clShotProbe*>(factory->mEnemyAt(i)); s && !s->isAvailable) out.push_back(s);
    return out;
  }
  // Puts target `c` of type 1 at `pos` with a solid sphere on the "Enemy" layer.
  void placeTarget(int32_t c, vr::Vec3 pos) {
    clEnemyBase* a = factory->mEnemyAt(factory->enemyTypeStartingIndexes[1] + c);
    ASSERT_NE(a, nullptr);
    a->node().setPosition(pos);
    vr::SceneNode* hitbox = world().createNode("Hitbox", &a->node());
    hitbox->setLayer(vr::Layers::nameToLayer("Enemy"));
    hitbox->addComponent<vr::SphereVolume>()->radius = 0.5f;
    vr::Physics::syncTransforms();
  }
  // Frames of `dt` seconds from the next one on.
  void setFrameTime(double dt) {
    vr::Time::state().maximumDeltaTime = 1.f;
    engine->setBackend(std::make_unique<vr::HeadlessBackend>(dt));
  }
  clIdleManager* makeIdleManager(int32_t strengthLevel) {
    auto* m = world().createNode("IdleManager")->addComponent<clIdleManager>();
    m->strengthLevel = strengthLevel;
    return m;
  }
};

}  // namespace gear_test
