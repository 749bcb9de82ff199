// The measurements that the content checks stand on: if they cannot tell a tone from noise or
// see a click at a seam, the clip tests prove nothing.
#include "tools/synth/clip_analysis.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <random>
#include <vector>

namespace {

constexpr int kRate = 44100;

std::vector<float> Make(size_t frames, const std::function<float(size_t)>& f) {
  std::vector<float> x(frames);
  for (size_t i = 0; i < frames; ++i) x[i] = f(i);
  return x;
}

float Sine(double hz, size_t i) {
  return static_cast<float>(0.5 * std::sin(2 * std::numbers::pi * hz * i / kRate));
}

TEST(ClipAnalysis, TellsTonesFromNoiseOfAnyColour) {
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> white(-0.5f, 0.5f);
  float lowState = 0;
  struct Case {
    const char* what;
    std::vector<float> samples;
    double minTonal, maxTonal, minCentroid, maxCentroid;
  };
  const Case cases[] = {
      {"1 kHz sine", Make(kRate / 2, [](size_t i) { return Sine(1000, i); }), 0.9, 1, 950, 1050},
      {"three partials", Make(kRate / 2, [](size_t i) {
         return (Sine(440, i) + Sine(660, i) + Sine(1320, i)) / 3;
       }), 0.9, 1, 600, 1000},
      {"white noise", Make(kRate / 2, [&](size_t) { return white(rng); }), 0, 0.1, 6000, 9000},
      // Strongly low-passed noise: a steep spectrum must not read as a peak.
      {"dark noise", Make(kRate / 2, [&](size_t) {
         lowState += 0.02f * (white(rng) - lowState);
         return 8 * lowState;
       }), 0, 0.15, 0, 1000},
      {"short click", Make(600, [&](size_t i) { return white(rng) * std::exp(-static_cast<float>(i) / 60.0f); }), 0,
       0.3, 3000, 12000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const vr_synth::ClipReport r = vr_synth::AnalyzeClip(c.samples, 1, kRate, false);
    EXPECT_GE(r.tonality, c.minTonal);
    EXPECT_LE(r.tonality, c.maxTonal);
    EXPECT_GE(r.centroidHz, c.minCentroid);
    EXPECT_LE(r.centroidHz, c.maxCentroid);
  }
}

TEST(ClipAnalysis, LevelOffsetAndEdges) {
  const auto x = Make(kRate, [](size_t i) { return 0.1f + Sine(100, i); });
  const vr_synth::ClipReport r = vr_synth::AnalyzeClip(x, 1, kRate, false);
  EXPECT_NEAR(r.dcOffset, 0.1, 1e-3);
  EXPECT_NEAR(r.peakDb, 20 * std::log10(0.6), 0.01);
  EXPECT_NEAR(r.edge, 0.1, 0.01);  // starts at the offset: a click
  EXPECT_NEAR(r.seconds, 1.0, 1e-9);
}

// A loop of whole periods joins smoothly; cut mid-period, its seam jumps.
TEST(ClipAnalysis, SeesAClickAtTheLoopSeam) {
  const struct {
    size_t frames;
    bool click;
  } cases[] = {{kRate, false}, {kRate + 50, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.frames);
    // Stereo: the left channel is quiet and smooth everywhere, the right one carries the seam.
    std::vector<float> x(2 * c.frames);
    for (size_t i = 0; i < c.frames; ++i) {
      x[2 * i] = 0.01f;
      x[2 * i + 1] = Sine(200, i);
    }
    const vr_synth::ClipReport r = vr_synth::AnalyzeClip(x, 2, kRate, true);
    if (c.click) {
      EXPECT_GT(r.seamStep, 1.5);
    } else {
      EXPECT_LT(r.seamStep, 1.5);
    }
    EXPECT_NEAR(r.seamLevelDb, 0, 0.5);  // same loudness on both sides
  }
}

}  // namespace
