#pragma once
// The actors' small race scene (a live pool and dispenser, the test playing the race engine)
// with the hostile templates of the content in the pool at their own type slots, and probes
// for what the race hears and sees: the managed sounds started since the last clear and the
// effects shown under the race engine's node.
#include <algorithm>
#include <string>
#include <vector>

#include "race/effects/game_fx.h"
#include "race/hostile/enemy_b.h"
#include "race/hostile/enemy_e.h"
#include "race/hostile/enemy_f.h"
#include "race/hostile/enemy_g.h"
#include "race/hostile/enemy_h.h"
#include "tests/race/actors/actors_fixture.h"

namespace hostile_test {

using actors_test::ActorsTest;

inline constexpr const char* kShot = "Game/Hostile/Shot";
inline constexpr const char* kProjectile = "Game/Hostile/Projectile";
inline constexpr const char* kGunman = "Game/Hostile/Gunman";
inline constexpr const char* kObstacle = "Game/Hostile/Obstacle";
inline constexpr const char* kJeep = "Game/Hostile/BossJeep";

inline bool nearPos(vr::Vec3 a, vr::Vec3 b, float eps = 1e-3f) { return vr::Vec3::distance(a, b) < eps; }

class HostileTest : public ActorsTest {
 protected:
  // The pool with `counts[t]` instances of the content's template for type t (coins, bots and
  // the hostile kinds at their slots; types without a template stay empty).
  void buildHostilePool(std::vector<int32_t> counts) {
    const std::vector<std::string> paths = {"Game/Enemies/Coin", "Game/Enemies/BotCar", kProjectile, "", "",
                                            kGunman, kShot, kObstacle, kJeep};
    factory->enemyPrefabs.clear();
    for (size_t t = 0; t < counts.size(); ++t)
      factory->enemyPrefabs.push_back(t < paths.size() && !paths[t].empty() ? vr::NodeTemplate(paths[t]) : vr::NodeTemplate());
    factory->enemyTypeCacheCount = std::move(counts);
    factory->Init();
    dispenser->Init();
    frames(1);
  }
  // One race frame: the pool's step inside the engine's frame (the race engine is off).
  void raceFrame(int n = 1) {
    for (int i = 0; i < n; ++i) {
      factory->Process();
      frames(1);
    }
  }
  // Managed sounds started since the last clearSounds(), in table order.
  std::vector<int32_t> soundsPlayed() const {
    std::vector<int32_t> out;
    for (int32_t i = 0; i < clGameFx::cMANAGED_SOUND_COUNT; ++i)
      if (clGameFx::managedSoundsArray[size_t(i)].elapsedTime > 0) out.push_back(i);
    return out;
  }
  void clearSounds() { clGameFx::managedSoundsArray = clGameFx::mDefaultManagedSounds(); }
  // Live effects of that name anywhere under `parent` (the race engine's node by default).
  int effectsNamed(const std::string& name, vr::SceneNode* parent = nullptr) const {
    std::vector<vr::SceneNode*> stack{parent ? parent : race};
    int n = 0;
    while (!stack.empty()) {
      vr::SceneNode* s = stack.back();
      stack.pop_back();
      for (vr::SceneNode* c : s->children()) {
        if (c->isDestroying()) continue;
        if (c->name() == name && c->activeSelf()) ++n;
        stack.push_back(c);
      }
    }
    return n;
  }
  template <class T>
  T* take(int32_t type) {
    return actorAt<T>(dispenser->SpawnEnemy(type));
  }
  int32_t freeOf(int32_t type) const { return factory->mFreeCount(type); }
};

}  // namespace hostile_test
