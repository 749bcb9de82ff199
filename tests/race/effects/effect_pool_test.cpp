// The race's effect pool: copies shown several at once, each playing like a fresh clone and
// coming back when it is over, more made when all are out, settings changed while shown put
// back, everything back (or gone) when the race is reset, and the fallbacks.
#include "platform/particles/particle_system.h"
#include "platform/templates/type_registry.h"
#include "race/effects/auto_destruct_particle_system.h"
#include "race/effects/effect_pool.h"
#include "core/game_defs.h"
#include "effects_fixture.h"

namespace {

constexpr const char* kCoin = "CollectCoin";
constexpr const char* kConfetti = "ConfettiCelebration";

// Shows effects from its own step, the way the race does: ahead of the copies in the update
// order. `pooled` goes through the pool, `fresh` is cloned from the template.
class Shooter : public vr::Behaviour {
  VR_TYPE(Shooter, vr::Behaviour)
 public:
  static void declare(vr::TypeBuilder<Shooter>&) {}
  bool armed = false;
  vr::SceneNode* parent = nullptr;
  vr::SceneNode* pooled = nullptr;
  vr::SceneNode* fresh = nullptr;

 protected:
  void onUpdate() override {
    if (!armed) return;
    armed = false;
    pooled = clEffectPool::Fire(kCoin, parent, {0, 0, 0});
    fresh = vr::instantiate(vr::NodeTemplate(clGameDefs::mParticlePath(kCoin)), parent, {0, 0, 0},
                            vr::Quat::identity());
  }
};

class EffectPoolTest : public EffectsTest {
 protected:
  void SetUp() override {
    EffectsTest::SetUp();
    vr::TypeRegistry::global().add<Shooter>();
    shooter = world().createNode("Shooter")->addComponent<Shooter>();
    frames(1);
    nodesBefore = world().nodeCount();
    race = world().createNode("Engine");
    shooter->parent = race;
    pool = attach<clEffectPool>(race, [](clEffectPool& p) { p.effects = {{kCoin, 2}, {kConfetti, 1}}; });
    frames(2);  // the copies are made, then hidden once their behaviours have started
  }

  // The first particle system of an effect (on its node or below).
  static vr::ParticleSystem* system(vr::SceneNode* n) { return n->getComponentInChildren<vr::ParticleSystem>(true); }
  // Steps until no copy of `name` is out; the frames taken, -1 after `limit`.
  int framesUntilAllBack(const char* name, int limit = 600) {
    for (int i = 1; i <= limit; ++i) {
      frames(1);
      if (pool->Showing(name) == 0) return i;
    }
    return -1;
  }

  Shooter* shooter = nullptr;
  size_t nodesBefore = 0;
  vr::SceneNode* race = nullptr;
  clEffectPool* pool = nullptr;
};

TEST_F(EffectPoolTest, TwoShownInOneFrameBothPlayAndComeBackWithoutNewNodes) {
  EXPECT_EQ(pool->Made(kCoin), 2);
  EXPECT_EQ(pool->Showing(kCoin), 0);
  const size_t nodes = world().nodeCount();

  vr::SceneNode* a = clEffectPool::Fire(kCoin, race, {1, 2, 3});
  vr::SceneNode* b = clEffectPool::Fire(kCoin, race, {-1, 0, 0});
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_NE(a, b);
  EXPECT_EQ(pool->Showing(kCoin), 2);
  for (vr::SceneNode* n : {a, b}) {
    EXPECT_EQ(n->name(), kCoin);
    EXPECT_EQ(n->parent(), race);
  }
  EXPECT_EQ(a->position(), vr::Vec3(1, 2, 3));
  EXPECT_EQ(b->position(), vr::Vec3(-1, 0, 0));

  frames(1);
  for (vr::SceneNode* n : {a, b}) {
    EXPECT_TRUE(n->activeInHierarchy());
    EXPECT_EQ(system(n)->particles().size(), 16u) << "the burst of each";
  }
  EXPECT_GT(framesUntilAllBack(kCoin), 0);
  for (vr::SceneNode* n : {a, b}) {
    EXPECT_FALSE(n->activeSelf());
    EXPECT_EQ(n->parent(), race);
    EXPECT_TRUE(system(n)->particles().empty());
  }
  EXPECT_EQ(world().nodeCount(), nodes) << "shown and returned, nothing made or destroyed";
}

TEST_F(EffectPoolTest, APooledEffectKeepsTheTimingOfAFreshClone) {
  shooter->armed = true;
  frames(1);
  vr::SceneNode* pooled = shooter->pooled;
  vr::SceneNode* fresh = shooter->fresh;
  ASSERT_NE(pooled, nullptr);
  ASSERT_NE(fresh, nullptr);
  const vr::NodeRef freshRef = fresh->ref();
  // Neither has particles in the frame it is shown; both burst in the next.
  EXPECT_TRUE(system(pooled)->particles().empty());
  EXPECT_TRUE(system(fresh)->particles().empty());
  frames(1);
  EXPECT_EQ(system(pooled)->particles().size(), system(fresh)->particles().size());
  EXPECT_FALSE(system(pooled)->particles().empty());
  // And the copy comes back in the frame the clone removes itself.
  for (int i = 0; i < 600 && freshRef; ++i) {
    EXPECT_EQ(pool->Showing(kCoin), 1) << "frame " << i;
    frames(1);
  }
  EXPECT_FALSE(freshRef);
  EXPECT_EQ(pool->Showing(kCoin), 0);
}

TEST_F(EffectPoolTest, AllOutMakesOneMoreWhichIsKeptForLater) {
  std::vector<vr::SceneNode*> shown;
  for (int i = 0; i < 3; ++i) shown.push_back(clEffectPool::Fire(kCoin, race, {float(i), 0, 0}));
  for (vr::SceneNode* n : shown) ASSERT_NE(n, nullptr);
  EXPECT_EQ(pool->Made(kCoin), 3);
  EXPECT_EQ(pool->Showing(kCoin), 3);
  EXPECT_EQ(shown[2]->position(), vr::Vec3(2, 0, 0));
  EXPECT_GT(framesUntilAllBack(kCoin), 0);
  EXPECT_FALSE(shown[2]->activeSelf()) << "the extra copy comes back too";

  for (int i = 0; i < 3; ++i) clEffectPool::Fire(kCoin, race, {0, 0, 0});
  EXPECT_EQ(pool->Made(kCoin), 3);
  EXPECT_EQ(pool->Showing(kCoin), 3);
}

TEST_F(EffectPoolTest, SettingsChangedWhileShownAreTheTemplatesAgainNextTime) {
  vr::SceneNode* n = clEffectPool::Fire(kConfetti, race, {0, 0, 0});
  ASSERT_NE(n, nullptr);
  vr::ParticleSystem* ps = system(n);
  const vr::Rgba color = ps->startColor;
  const bool looping = ps->looping;
  const float rate = ps->emissionRate;
  frames(1);
  // What the car and the clean-up do to a shown effect: a colour, and a short end.
  ps->startColor = vr::Rgba{1, 0, 0, 1};
  n->getComponent<clAutoDestructParticleSystem>()->KillLoop(0.1f);
  const int shortRun = framesUntilAllBack(kConfetti);
  ASSERT_GT(shortRun, 0);
  EXPECT_LE(shortRun, 8);

  ASSERT_EQ(clEffectPool::Fire(kConfetti, race, {0, 0, 0}), n);
  EXPECT_EQ(ps->startColor, color);
  EXPECT_EQ(ps->looping, looping);
  EXPECT_EQ(ps->emissionRate, rate);
  EXPECT_TRUE(ps->emissionEnabled);
  EXPECT_GT(framesUntilAllBack(kConfetti), shortRun) << "the full run again, not the short one";
}

TEST_F(EffectPoolTest, ARaceResetBringsEveryEffectBackOrTakesItAway) {
  vr::SceneNode* atRoot = clEffectPool::Fire(kCoin, nullptr, {0, 0, 0});
  clEffectPool::Fire(kCoin, race, {0, 0, 0});
  clEffectPool::Fire(kConfetti, race, {0, 0, 0});
  frames(1);
  ASSERT_NE(atRoot, nullptr);
  EXPECT_EQ(atRoot->parent(), nullptr);

  pool->ReturnAll();
  EXPECT_EQ(pool->Showing(kCoin), 0);
  EXPECT_EQ(pool->Showing(kConfetti), 0);
  EXPECT_EQ(atRoot->parent(), race);
  EXPECT_FALSE(atRoot->activeSelf());

  // A race that goes takes its copies with it, also one shown outside its node.
  clEffectPool::Fire(kCoin, nullptr, {0, 0, 0});
  frames(1);
  world().destroy(race);
  frames(1);
  EXPECT_EQ(clEffectPool::current(), nullptr);
  EXPECT_EQ(rootsNamed(kCoin), 0);
  EXPECT_EQ(world().nodeCount(), nodesBefore);
}

TEST_F(EffectPoolTest, EffectsItDoesNotHoldAreClonedAndMissingOnesAreSkipped) {
  vr::LogCapture log;
  vr::SceneNode* flash = clEffectPool::Fire(clGameDefs::cPARTICLE_SCREEN_FLASH, race, {0, 1, 0});
  ASSERT_NE(flash, nullptr);
  EXPECT_EQ(flash->name(), "Flash");
  EXPECT_EQ(pool->Made("Flash"), 0);
  const vr::NodeRef flashRef = flash->ref();
  frames(300);
  EXPECT_FALSE(flashRef) << "a clone removes itself as before";

  const size_t nodes = world().nodeCount();
  EXPECT_EQ(clEffectPool::Fire("NoSuchEffect", race, {0, 0, 0}), nullptr);
  EXPECT_EQ(clEffectPool::Fire("", race, {0, 0, 0}), nullptr);
  EXPECT_EQ(world().nodeCount(), nodes);
  EXPECT_TRUE(log.lines().empty()) << "a missing effect is no fault";

  vr::SceneNode* other = world().createNode("OtherRace");
  attach<clEffectPool>(other, [](clEffectPool& p) { p.effects = {{"NoSuchEffect", 3}}; });
  EXPECT_EQ(log.count("WARNING: clEffectPool: no effect 'NoSuchEffect' (Particles/PAR_NoSuchEffect)"), 1);
}

}  // namespace
