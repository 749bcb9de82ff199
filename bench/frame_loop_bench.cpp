// Cost of one frame of the loop with 1,000 nodes and 300 behaviours, and its allocations in
// steady state (which must be none): without systems, with the standard ones idle, and with
// the engine's audio and web work running (channels playing and waiting, a request in flight).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/loop/engine.h"
#include "platform/scene/routine.h"
#include "platform/scene/scene_node.h"
#include "platform/web/web_system.h"
#include "tests/support/alloc_counter.h"
#include "tests/support/local_http_server.h"

namespace vr {
namespace {

constexpr int kNodes = 1000;
constexpr int kBehaviours = 300;
constexpr double kBudgetMs = 1000.0 / 60.0;

// Turns its node every frame and reads its world pose after the physics step.
class Spinner : public Behaviour {
  VR_TYPE(Spinner, Behaviour)
 public:
  float degreesPerSecond = 90;
  Vec3 lastWorld;

 protected:
  void onUpdate() override { node().rotate({0, degreesPerSecond * Time::deltaTime(), 0}); }
  void onLateUpdate() override { lastWorld = node().position(); }
};

// Moves its node along a curve.
class Bobber : public Behaviour {
  VR_TYPE(Bobber, Behaviour)
 protected:
  void onUpdate() override {
    float t = float(Time::time());
    node().setLocalPosition({std::sin(t), std::cos(t * 0.5f), node().localPosition().z});
  }
};

// Wakes up from a routine every 0.1 s of game time.
class Ticker : public Behaviour {
  VR_TYPE(Ticker, Behaviour)
 public:
  int ticks = 0;

 protected:
  void onStart() override { startRoutine(tick()); }
  Routine tick() {
    for (;;) {
      co_await WaitSeconds{0.1f};
      ++ticks;
    }
  }
};

// 100 roots of 9 children; every third node and a bit carries a behaviour.
void buildScene(World& w) {
  int behaviours = 0;
  for (int r = 0; r < kNodes / 10; ++r) {
    SceneNode* root = w.createNode("Root");
    root->setLocalPosition({float(r), 0, float(r)});
    for (int c = 0; c < 9; ++c) w.createNode("Child", root)->setLocalPosition({0, 0, float(c)});
    for (int k = 0; k < 3 && behaviours < kBehaviours; ++k, ++behaviours) {
      SceneNode* n = k == 0 ? root : root->child(size_t(k * 4));
      int kind = behaviours % 6;
      if (kind < 4)
        n->addComponent<Spinner>();
      else if (kind == 4)
        n->addComponent<Bobber>();
      else
        n->addComponent<Ticker>();
    }
  }
}

// Eight looping channels and one waiting for a start that never comes during the run.
void addSound(World& w) {
  std::vector<int16_t> tone(22050);
  for (size_t i = 0; i < tone.size(); ++i) tone[i] = int16_t(8000 * std::sin(double(i) * 0.0627));
  AudioClip clip = AudioClip::fromSamples("bench_tone", 22050, 1, std::move(tone));
  SceneNode* speakers = w.createNode("Speakers");
  for (int i = 0; i < 9; ++i) {
    AudioChannel& ch = w.createNode("Speaker", speakers)->addComponent<AudioSource>()->channel();
    ch.setClip(clip);
    ch.setLoop(true);
    ch.setVolume(0.1f);
    if (i < 8)
      ch.play();
    else
      ch.playDelayed(1e6f);
  }
}

enum class Load { None, Idle, SoundAndWeb };

void runFrames(benchmark::State& state, Load load) {
  EngineConfig cfg;
  cfg.installDefaultSystems = load != Load::None;
  Engine engine(cfg);
  buildScene(engine.world());
  if (engine.world().nodeCount() != size_t(kNodes)) state.SkipWithError("scene has the wrong size");
  // A server that takes the request and never answers keeps one transfer running throughout.
  std::unique_ptr<vrtest::ScriptedServer> silent;
  WebRequest request;
  if (load == Load::SoundAndWeb) {
    addSound(engine.world());
    silent = std::make_unique<vrtest::ScriptedServer>([](int, const std::string&, const std::atomic<bool>& stop) {
      while (!stop) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    });
    WebOptions o;
    o.totalTimeout = std::chrono::minutes(30);
    request = webGet(silent->url("/"), o);
  }
  // Warm-up: onStart, first routine waits and every lazily grown buffer.
  for (int i = 0; i < 120; ++i) engine.step();

  uint64_t allocsBefore = vrtest::allocations();
  auto t0 = std::chrono::steady_clock::now();
  for (auto _ : state) engine.step();
  auto t1 = std::chrono::steady_clock::now();
  uint64_t allocs = vrtest::allocations() - allocsBefore;

  double frames = double(state.iterations());
  double msPerFrame = std::chrono::duration<double, std::milli>(t1 - t0).count() / frames;
  state.counters["allocs_per_frame"] = double(allocs) / frames;
  state.counters["budget_fraction"] = msPerFrame / kBudgetMs;
  state.counters["behaviours"] = kBehaviours;
  state.counters["nodes"] = kNodes;
  if (load == Load::SoundAndWeb) {
    WebSystem* web = engine.system<WebSystem>();
    state.counters["web_requests_running"] = web ? web->running() : 0;
    if (request.done()) state.SkipWithError(("the request ended early: " + request.errorText()).c_str());
  }
}

void BM_FrameLoop_NoSystems(benchmark::State& state) { runFrames(state, Load::None); }
void BM_FrameLoop_DefaultSystems(benchmark::State& state) { runFrames(state, Load::Idle); }
void BM_FrameLoop_DefaultSystemsSoundAndWeb(benchmark::State& state) { runFrames(state, Load::SoundAndWeb); }
BENCHMARK(BM_FrameLoop_NoSystems);
BENCHMARK(BM_FrameLoop_DefaultSystems);
BENCHMARK(BM_FrameLoop_DefaultSystemsSoundAndWeb);

}  // namespace
}  // namespace vr

BENCHMARK_MAIN();
