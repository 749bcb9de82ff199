// The texture scaler's bilinear job (2048 x 2048 -> 1024 x 1024, pixels read, sampled, written
// and the texture marked for upload) against a plain one-thread resizer doing the same job in
// the same run, and the scaler with all its bands on the calling thread. The goal on two cores
// is at most half the reference's time.
//
//   bench_texture_scale                 all three, then the ratios (bands: one per processor)
//   taskset -c 0,1 bench_texture_scale  the same on two cores
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>

#include "platform/base/threads.h"
#include "platform/render/texture.h"
#include "services/dev_tools/texture_scale.h"
#include "tests/services/dev_tools/scale_reference.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kSource = 2048, kTarget = 1024;

// Best seconds of each job over its iterations, for the ratio at the end.
double gReference = 0, gScaler = 0, gScalerOneThread = 0;

const vr::Image& source() {
  static const vr::Image img = scaleref::noise(kSource, kSource, 5);
  return img;
}

template <class Fn>
void run(benchmark::State& state, double& best, Fn scale) {
  for (auto _ : state) {
    vr::Texture tex(source());  // a fresh source each time: the job works in place
    const auto t0 = Clock::now();
    scale(tex);
    const double s = std::chrono::duration<double>(Clock::now() - t0).count();
    state.SetIterationTime(s);
    if (best == 0 || s < best) best = s;
    benchmark::DoNotOptimize(tex.image().pixels().data());
  }
}

void BM_ReferenceOneThread(benchmark::State& state) {
  run(state, gReference, [](vr::Texture& t) { scaleref::bilinear(t, kTarget, kTarget); });
}
void BM_TextureScaleBilinear(benchmark::State& state) {
  run(state, gScaler, [](vr::Texture& t) { clTextureScale::Bilinear(t, kTarget, kTarget); });
  state.counters["bands"] = clTextureScale::mLastBandCount();
}

// The scaler with every band on the calling thread: what the threads add.
void BM_TextureScaleBilinearOneThread(benchmark::State& state) {
  clTextureScale::debugWorkerLimit = 0;
  run(state, gScalerOneThread, [](vr::Texture& t) { clTextureScale::Bilinear(t, kTarget, kTarget); });
  clTextureScale::debugWorkerLimit = -1;
}

BENCHMARK(BM_ReferenceOneThread)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_TextureScaleBilinear)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_TextureScaleBilinearOneThread)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (gReference > 0 && gScaler > 0)
    std::printf("processors %d: reference %.1f ms, scaler %.1f ms, ratio %.2f (goal <= 0.50 on 2 cores); "
                "scaler on one thread %.1f ms, ratio %.2f\n",
                vr::processorCount(), gReference * 1e3, gScaler * 1e3, gScaler / gReference, gScalerOneThread * 1e3,
                gScalerOneThread / gReference);
  return 0;
}
