// Delivering one message by name to 50 observer nodes through World::callHandlers, against
// calling the same handlers directly.
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/loop/engine.h"
#include "platform/scene/scene_node.h"
#include "platform/templates/type_registry.h"
#include "tests/support/alloc_counter.h"

namespace vr {
namespace {

// Deliveries per post, and the factor behind the per_observer counter.
constexpr int kObservers = 50;
// Longer than the short-string buffer on purpose: a name lookup must not allocate.
constexpr const char* kMessage = "NTF_POPUP_BTN_PRESSED_A";

struct Notification {
  int result = 0;
};

// Receives the message. The two further handlers are never posted here; they give the type three
// names to look up among.
class Observer : public Behaviour {
  VR_TYPE(Observer, Behaviour)
 public:
  int received = 0;
  void NTF_POPUP_BTN_PRESSED_A(const Notification& n) { received += n.result; }
  void NTF_BTN_PLAY() { ++received; }
  void NTF_SCORE() { ++received; }
  static void declare(TypeBuilder<Observer>& t) {
    t.handler<&Observer::NTF_POPUP_BTN_PRESSED_A>("NTF_POPUP_BTN_PRESSED_A")
        .handler<&Observer::NTF_BTN_PLAY>("NTF_BTN_PLAY")
        .handler<&Observer::NTF_SCORE>("NTF_SCORE");
  }
};

// A second behaviour on every observer node without that handler, as pages have.
class Bystander : public Behaviour {
  VR_TYPE(Bystander, Behaviour)
};

// Builds the nodes afresh for each benchmark function call, with the default systems off to keep
// their work out.
struct Scene {
  Engine engine{[] {
    EngineConfig c;
    c.installDefaultSystems = false;
    return c;
  }()};
  std::vector<SceneNode*> nodes;
  std::vector<Observer*> observers;
  Scene() {
    TypeRegistry::global().add<Observer>();
    TypeRegistry::global().add<Bystander>();
    for (int i = 0; i < kObservers; ++i) {
      SceneNode* n = engine.world().createNode("Observer");
      n->addComponent<Bystander>();
      observers.push_back(n->addComponent<Observer>());
      nodes.push_back(n);
    }
    // One frame runs before the timing, so first-frame work stays out of the measured loop.
    engine.step();
  }
};

// Runs post once per iteration and derives both counters. The allocation count is read right
// before and after the loop, so building the scene is not included.
template <class Post>
void measure(benchmark::State& state, Scene& s, Post post) {
  // With result 1, each delivery adds one to an observer's received.
  Notification n{1};
  uint64_t before = vrtest::allocations();
  for (auto _ : state) post(n);
  uint64_t allocs = vrtest::allocations() - before;
  state.counters["allocs_per_post"] = double(allocs) / double(state.iterations());
  // Inverting the rate gives seconds per delivery: a post of 5 microseconds over 50 observers
  // reports 100 ns.
  state.counters["per_observer"] = benchmark::Counter(double(state.iterations()) * kObservers,
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  // Reading the totals makes the handlers' work observable, so the compiler can't drop it.
  int total = 0;
  for (Observer* o : s.observers) total += o->received;
  benchmark::DoNotOptimize(total);
}

void BM_Dispatch_InternedName(benchmark::State& state) {
  Scene s;
  // Built once outside the loop, so the timing leaves out making the NameId from text.
  NameId name(kMessage);
  measure(state, s, [&](const Notification& n) {
    HandlerArg arg = HandlerArg::of(n);
    for (SceneNode* node : s.nodes) s.engine.world().callHandlers(*node, name, arg);
  });
}

void BM_Dispatch_TextName(benchmark::State& state) {
  Scene s;
  measure(state, s, [&](const Notification& n) {
    HandlerArg arg = HandlerArg::of(n);
    // Passes the text for every node, so the cost of starting from text is paid 50 times per post.
    for (SceneNode* node : s.nodes) s.engine.world().callHandlers(*node, kMessage, arg);
  });
}

// The floor: the same handlers called through a pointer, no lookup.
void BM_Dispatch_DirectCall(benchmark::State& state) {
  Scene s;
  measure(state, s, [&](const Notification& n) {
    for (Observer* o : s.observers) {
      // Hides the pointer from the optimizer, so it can't merge or precompute the calls.
      benchmark::DoNotOptimize(o);
      o->NTF_POPUP_BTN_PRESSED_A(n);
    }
  });
}

BENCHMARK(BM_Dispatch_InternedName);
BENCHMARK(BM_Dispatch_TextName);
BENCHMARK(BM_Dispatch_DirectCall);

}  // namespace
}  // namespace vr

BENCHMARK_MAIN();
