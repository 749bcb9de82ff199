// Input's frame step with a moving finger and a held key, and the touch-area point query over
// a menu-sized scene (200 areas), the two input costs paid every frame.
#include <benchmark/benchmark.h>


#include "platform/input/input.h"
#include "platform/loop/engine.h"
#include "platform/scene/scene_node.h"
#include "platform/touch/touch_areas.h"
#include "tests/support/alloc_counter.h"

namespace {

// Drives a bare Input without an engine. The finger goes down and the key is pressed in a frame
// before counting starts, so the loop measures only the steady moving state.
void BM_InputFrameWithMovingFinger(benchmark::State& state) {
  vr::Input in;
  in.pushTouch(0, vr::TouchPhase::Began, {100, 100});
  in.pushKey(vr::Key::Space, true);
  in.beginFrame();
  float x = 100;
  uint64_t before = vrtest::allocations();
  int64_t frames = 0;
  for (auto _ : state) {
    ++frames;
    // Moves one unit per frame up to 701, then jumps back to 100, so the position differs from
    // frame to frame.
    x = x > 700 ? 100 : x + 1;
    in.pushTouch(0, vr::TouchPhase::Moved, {x, 100});
    in.pushMouseMove({x, 100});
    in.beginFrame();
    benchmark::DoNotOptimize(in.getTouch(0));
  }
  state.counters["allocs_per_frame"] =
      frames ? double(vrtest::allocations() - before) / double(frames) : 0;
}
BENCHMARK(BM_InputFrameWithMovingFinger);

void BM_TouchPickAmong200Areas(benchmark::State& state) {
  vr::Engine engine;
  for (int i = 0; i < 200; ++i) {
    vr::SceneNode* n = engine.world().createNode("Button");
    // Ten columns by twenty rows, 76 by 51 apart, at seven depths: i = 23 sits at x 266, y 127, z
    // -2.
    n->setLocalPosition({float(i % 10) * 76 + 38, float(i / 10) * 51 + 25, float(-(i % 7))});
    n->addComponent<vr::BoxTouchArea>()->size = {70, 45};
  }
  float y = 0;
  uint64_t before = vrtest::allocations();
  int64_t picks = 0;
  for (auto _ : state) {
    ++picks;
    // Climbs in steps of 7 to 1001, then restarts at 0, so the picks meet different rows.
    y = y > 1000 ? 0 : y + 7;
    benchmark::DoNotOptimize(vr::TouchAreas::pick({384, y}));
  }
  state.counters["allocs_per_pick"] =
      picks ? double(vrtest::allocations() - before) / double(picks) : 0;
}
BENCHMARK(BM_TouchPickAmong200Areas);

}  // namespace

BENCHMARK_MAIN();
