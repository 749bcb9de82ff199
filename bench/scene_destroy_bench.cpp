// Destroying whole scenes of template clones between frames: the time per node must stay flat
// from 2,000 to 8,000 nodes (linear), whether one root goes, every clone is destroyed on its
// own, the clones are pooled and never started, or their behaviours run routines.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "platform/scene/routine.h"
#include "platform/scene/scene_node.h"
#include "platform/scene/world.h"
#include "platform/templates/node_template.h"
#include "platform/templates/type_registry.h"

namespace vr {
namespace {

// Must equal the nodes carTemplate writes: Car, Body, four wheels and four hubs, 1 + 1 + 4 + 4 =
// 10. runDestroy divides by it to get the clone count and checks the world against it.
constexpr int kCloneNodes = 10;

class Wheel : public Behaviour {
  VR_TYPE(Wheel, Behaviour)
 public:
  float spin = 0;
  NodeRef hub;
  static void declare(TypeBuilder<Wheel>& t) { t.field<&Wheel::spin>("spin").field<&Wheel::hub>("hub"); }

 protected:
  void onUpdate() override { spin += 1; }
};

// Waits in a routine, as blinking lights and timed effects do.
class Blinker : public Behaviour {
  VR_TYPE(Blinker, Behaviour)
 public:
  bool useRoutine = false;
  int blinks = 0;
  static void declare(TypeBuilder<Blinker>& t) { t.field<&Blinker::useRoutine>("useRoutine"); }

 protected:
  void onStart() override {
    if (useRoutine) startRoutine(blink());
  }
  Routine blink() {
    // The loop has no end, so a started routine is still suspended in its wait when its node is
    // destroyed.
    for (;;) {
      co_await WaitSeconds{10};
      ++blinks;
    }
  }
};

// A 10-node car: root, body, four wheels with hubs... written once per variant.
std::string carTemplate(bool routines) {
  std::string wheels;
  // Hub paths start at the template's root, not at the wheel that holds them: W2 refers to
  // "Body/W2/Hub".
  for (int i = 0; i < 4; ++i)
    wheels += std::string(i ? ", " : "") + "{\"name\": \"W" + std::to_string(i) +
              "\", \"components\": [{\"type\": \"Wheel\", \"fields\": {\"spin\": 1, \"hub\": {\"node\": \"Body/W" +
              std::to_string(i) + "/Hub\"}}}], \"children\": [{\"name\": \"Hub\"}]}";
  return "{\"name\": \"Car\", \"components\": [{\"type\": \"Blinker\", \"fields\": {\"useRoutine\": " +
         std::string(routines ? "true" : "false") + "}}], \"children\": [{\"name\": \"Body\", \"children\": [" +
         wheels + "]}]}";
}

enum class Way { WholeScene, EachClone, PooledUnstarted, WithRoutines };

// Runs one whole frame by hand, as no engine drives this world. startPending comes before update
// and tickRoutines, so a new clone has had its onStart, and a Blinker its routine, before either
// runs.
void frame(World& w) {
  w.beginFrame();
  w.startPending();
  w.update();
  w.tickRoutines();
  w.lateUpdate();
  w.endFrame();
}

// Builds a scene with the clock paused, destroys it with the clock running, and repeats. The
// library may call this several times for one size, so the types and texts are put in place on
// each call.
void runDestroy(benchmark::State& state, Way way) {
  TypeRegistry::global().add<Wheel>();
  TypeRegistry::global().add<Blinker>();
  TemplateStore& store = TemplateStore::global();
  store.putText("Bench/Car", carTemplate(false));
  store.putText("Bench/BlinkingCar", carTemplate(true));
  NodeTemplate car(way == Way::WithRoutines ? "Bench/BlinkingCar" : "Bench/Car");
  const int nodes = int(state.range(0));
  const int clones = nodes / kCloneNodes;
  World world;
  std::vector<SceneNode*> made;
  made.reserve(size_t(clones));
  for (auto _ : state) {
    state.PauseTiming();
    SceneNode* scene = world.createNode("Race");
    // The scene sleeps while it is filled, so a pooled clone is not active even for a moment. Each
    // clone is then switched off itself before the scene wakes, and its own flag keeps it from
    // starting.
    if (way == Way::PooledUnstarted) scene->setActive(false);
    made.clear();
    for (int i = 0; i < clones; ++i) made.push_back(instantiate(car, scene, {0, 0, float(i)}, Quat()));
    if (way == Way::PooledUnstarted)
      for (SceneNode* c : made) c->setActive(false);
    if (way == Way::PooledUnstarted) scene->setActive(true);
    frame(world);  // the clones start (all but the pooled ones)
    // For 2000 nodes there are 200 clones, and 1 + 200 * 10 = 2001 nodes are expected: the extra
    // one is the scene root.
    if (world.nodeCount() != size_t(1 + clones * kCloneNodes)) return state.SkipWithError("clones missing");
    state.ResumeTiming();
    if (way == Way::WholeScene || way == Way::WithRoutines) {
      world.destroy(scene);
    } else {
      for (SceneNode* c : made) world.destroy(c);
      world.destroy(scene);
    }
    // destroy leaves the removal to the end of the frame, so this call has to be inside the timed
    // part.
    world.endFrame();
    benchmark::DoNotOptimize(world.nodeCount());
  }
  if (world.nodeCount() != 0) state.SkipWithError("nodes left");
  state.SetComplexityN(nodes);
  // The rate is nodes per second; inverting it gives seconds per node, the figure that must stay
  // flat as the scene grows.
  state.counters["ns_per_node"] = benchmark::Counter(double(nodes) * double(state.iterations()),
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  store.dropTexts();
  store.clear();
}

void BM_DestroyWholeScene(benchmark::State& s) { runDestroy(s, Way::WholeScene); }
void BM_DestroyEachClone(benchmark::State& s) { runDestroy(s, Way::EachClone); }
void BM_DestroyPooledUnstarted(benchmark::State& s) { runDestroy(s, Way::PooledUnstarted); }
void BM_DestroyWithRoutines(benchmark::State& s) { runDestroy(s, Way::WithRoutines); }

#define VR_DESTROY_SIZES Arg(2000)->Arg(4000)->Arg(8000)->Complexity(benchmark::oN)->Unit(benchmark::kMicrosecond)
BENCHMARK(BM_DestroyWholeScene)->VR_DESTROY_SIZES;
BENCHMARK(BM_DestroyEachClone)->VR_DESTROY_SIZES;
BENCHMARK(BM_DestroyPooledUnstarted)->VR_DESTROY_SIZES;
BENCHMARK(BM_DestroyWithRoutines)->VR_DESTROY_SIZES;

}  // namespace
}  // namespace vr

BENCHMARK_MAIN();
