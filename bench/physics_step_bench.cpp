// One physics step of a race-sized scene: 100 volumes (static ground and walls, trigger
// pickups, moving kinematic cars, a few dynamic crates), with contact reports going out.
// Also counts heap allocations in steady-state steps (a counting global operator new).
#include <benchmark/benchmark.h>

#include <cmath>

#include "platform/loop/engine.h"
#include "platform/physics/physics.h"
#include "platform/physics/physics_system.h"
#include "platform/physics/rigid_body.h"
#include "platform/physics/volume.h"
#include "platform/scene/layers.h"
#include "platform/scene/scene_node.h"
#include "tests/support/alloc_counter.h"

namespace vr {
namespace {

class Counter : public Behaviour {
  VR_TYPE(Counter, Behaviour)
 public:
  static inline long enters = 0;

 protected:
  void onTriggerEnter(const Contact&) override { ++enters; }
  void onCollisionEnter(const Contact&) override { ++enters; }
};

struct RaceScene {
  Engine engine{EngineConfig{}};
  PhysicsSystem* physics = engine.system<PhysicsSystem>();
  std::vector<SceneNode*> movers;
  int volumes = 30 + 20 + 30 + 14 + 6;
  float t = 0;

  RaceScene() {
    Layers::define(8, "Player");
    Layers::define(10, "Ground");
    Layers::define(11, "PlayerWalls");
    World& w = engine.world();
    auto make = [&](const char* name, Vec3 at, const char* layer) {
      SceneNode* n = w.createNode(name);
      n->setPosition(at);
      n->setLayer(Layers::nameToLayer(layer));
      return n;
    };
    for (int i = 0; i < 30; ++i)  // road tiles
      make("Road", {0, -0.5f, float(i) * 10}, "Ground")->addComponent<BoxVolume>()->size = {12, 1, 10};
    for (int i = 0; i < 20; ++i) {  // side walls
      auto* b = make("Wall", {i % 2 ? 6.5f : -6.5f, 1, float(i / 2) * 30}, "PlayerWalls")->addComponent<BoxVolume>();
      b->size = {1, 2, 30};
    }
    for (int i = 0; i < 30; ++i) {  // coin and hazard triggers
      SceneNode* n = make("Coin", {float(i % 5) * 2 - 4, 0.8f, float(i) * 9 + 3}, "PlayerWalls");
      auto* s = n->addComponent<SphereVolume>();
      s->radius = 0.5f;
      s->isTrigger = true;
      n->addComponent<Counter>();
      if (i % 3 == 0) movers.push_back(n);
    }
    for (int i = 0; i < 14; ++i) {  // cars: kinematic capsules driving along z
      SceneNode* n = make("Car", {float(i % 4) * 2.5f - 4, 0, float(i) * 20}, "Player");
      auto* c = n->addComponent<CapsuleVolume>();
      c->radius = 0.31f;
      c->height = 2.5f;
      c->center = {0, 1.26f, 0};
      n->addComponent<RigidBody>()->isKinematic = true;
      n->addComponent<Counter>();
      movers.push_back(n);
    }
    for (int i = 0; i < 6; ++i) {  // crates resting on the road
      SceneNode* n = make("Crate", {float(i) - 3, 0.5f, 50.0f + float(i) * 15}, "Default");
      n->addComponent<BoxVolume>();
      n->addComponent<RigidBody>()->mass = 2;
      n->addComponent<Counter>();
    }
  }
  ~RaceScene() { Layers::reset(); }

  // Movers sweep back and forth so pairs keep entering and leaving.
  void step() {
    t += 1.0f / 60.0f;
    for (size_t i = 0; i < movers.size(); ++i) {
      Vec3 p = movers[i]->position();
      p.z += std::sin(t * 2 + float(i)) * 0.4f;
      p.x = std::sin(t + float(i)) * 4;
      movers[i]->setPosition(p);
    }
    physics->physicsStep(1.0f / 60.0f);
  }
};

void BM_PhysicsStep100Volumes(benchmark::State& state) {
  RaceScene scene;
  for (int i = 0; i < 600; ++i) scene.step();  // warm up: pools and pair tables at size
  long enters0 = Counter::enters;
  uint64_t allocs0 = vrtest::allocations();
  int64_t steps = 0;
  for (auto _ : state) {
    scene.step();
    ++steps;
  }
  state.counters["volumes"] = double(scene.volumes);
  state.counters["allocs_per_step"] = double(vrtest::allocations() - allocs0) / double(steps);
  state.counters["enters_per_step"] = double(Counter::enters - enters0) / double(steps);
}
BENCHMARK(BM_PhysicsStep100Volumes)->Unit(benchmark::kMicrosecond);

void BM_Raycast(benchmark::State& state) {
  RaceScene scene;
  for (int i = 0; i < 60; ++i) scene.step();
  uint32_t ground = Layers::maskOf("Ground");
  float z = 0;
  for (auto _ : state) {
    z = z > 290 ? 0 : z + 1.3f;
    benchmark::DoNotOptimize(Physics::raycast({0, 0.2f, z}, {0, -1, 0}, 0.55f, ground, QueryTriggers::Ignore));
  }
}
BENCHMARK(BM_Raycast)->Unit(benchmark::kNanosecond);

}  // namespace
}  // namespace vr

BENCHMARK_MAIN();
