// Measurements of a decoded clip that stand in for listening: level, DC, brightness, tonality,
// silent tail, clicks at the edges and at the loop seam. Header-only: the synthesiser's
// `analyze` command and the content test share it.
#pragma once

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <numbers>
#include <span>
#include <vector>

namespace vr_synth {

struct ClipReport {
  double seconds = 0;
  double peakDb = -200;     // highest |sample| of any channel, dBFS
  double rmsDb = -200;      // over all channels, dBFS
  double dcOffset = 0;      // largest per-channel mean, fraction of full scale
  double centroidHz = 0;    // power-weighted mean frequency
  double tonality = 0;      // share of the power above 200 Hz in narrow spectral peaks:
                            // 0 noise .. 1 pure tones
  double attackSec = 0;     // time to the loudest sample
  double tailSec = 0;       // silence (below -60 dBFS) at the end
  double edge = 0;          // largest |first| or |last| sample, fraction of full scale
  double seamStep = 0;      // |last - first| over the 99.9th percentile of sample steps
  double seamLevelDb = 0;   // RMS of the first half second minus RMS of the last
};

namespace analysis_detail {

inline void Fft(std::vector<std::complex<double>>& a) {
  const size_t n = a.size();
  for (size_t i = 1, j = 0; i < n; ++i) {
    size_t bit = n >> 1;
    for (; j & bit; bit >>= 1) j ^= bit;
    j ^= bit;
    if (i < j) std::swap(a[i], a[j]);
  }
  for (size_t len = 2; len <= n; len <<= 1) {
    const double ang = -2.0 * std::numbers::pi / static_cast<double>(len);
    const std::complex<double> wl(std::cos(ang), std::sin(ang));
    for (size_t i = 0; i < n; i += len) {
      std::complex<double> w(1.0);
      for (size_t k = 0; k < len / 2; ++k) {
        auto u = a[i + k], v = a[i + k + len / 2] * w;
        a[i + k] = u + v;
        a[i + k + len / 2] = u - v;
        w *= wl;
      }
    }
  }
}

inline double Db(double v) { return 20.0 * std::log10(std::max(v, 1e-10)); }

// Summed power spectrum of Hann-windowed frames of the mono mix at half-frame hops, the clip
// padded by half a frame of silence at both ends: every sample weighs the same, the attack of a
// short clip included.
inline std::vector<double> PowerSpectrum(const std::vector<double>& mono, size_t frame) {
  std::vector<double> power(frame / 2, 0.0);
  const size_t hop = frame / 2;
  const size_t padded = mono.size() + frame;
  std::vector<std::complex<double>> buf(frame);
  for (size_t start = 0; start + hop < padded; start += hop) {
    for (size_t i = 0; i < frame; ++i) {
      const double w = 0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * i / frame);
      const size_t at = start + i;  // position in the padded clip
      buf[i] = at >= hop && at - hop < mono.size() ? mono[at - hop] * w : 0.0;
    }
    Fft(buf);
    for (size_t k = 1; k < frame / 2; ++k) power[k] += std::norm(buf[k]);
  }
  return power;
}

}  // namespace analysis_detail

// `samples` interleaved, full scale 1.0. `loop`: the clip repeats, so measure its seam.
inline ClipReport AnalyzeClip(std::span<const float> samples, int channels, int rate, bool loop) {
  using namespace analysis_detail;
  ClipReport r;
  const size_t ch = static_cast<size_t>(std::max(channels, 1));
  const size_t frames = samples.size() / ch;
  if (frames == 0 || rate <= 0) return r;
  r.seconds = static_cast<double>(frames) / rate;

  std::vector<double> mono(frames, 0.0);
  double peak = 0, sq = 0;
  size_t peakFrame = 0, lastLoud = 0;
  std::vector<double> mean(ch, 0.0);
  for (size_t f = 0; f < frames; ++f) {
    for (size_t c = 0; c < ch; ++c) {
      const double v = samples[f * ch + c];
      const double a = std::abs(v);
      if (a > peak) {
        peak = a;
        peakFrame = f;
      }
      if (a >= 0.001) lastLoud = f + 1;
      sq += v * v;
      mean[c] += v;
      mono[f] += v / static_cast<double>(ch);
    }
  }
  r.peakDb = Db(peak);
  r.rmsDb = Db(std::sqrt(sq / static_cast<double>(samples.size())));
  for (double m : mean) r.dcOffset = std::max(r.dcOffset, std::abs(m / frames));
  r.attackSec = static_cast<double>(peakFrame) / rate;
  r.tailSec = static_cast<double>(frames - lastLoud) / rate;
  for (size_t c = 0; c < ch; ++c) {
    r.edge = std::max({r.edge, std::abs(double{samples[c]}),
                       std::abs(double{samples[(frames - 1) * ch + c]})});
  }

  constexpr size_t kFrame = 2048;
  const std::vector<double> power = PowerSpectrum(mono, kFrame);
  const double binHz = static_cast<double>(rate) / kFrame;
  double num = 0, den = 0;
  const size_t top = std::min(kFrame / 2, static_cast<size_t>(16000.0 / binHz));
  for (size_t k = 1; k < top; ++k) {
    num += k * binHz * power[k];
    den += power[k];
  }
  // A bin four times above the median of its neighbourhood (a third of an octave, at least
  // 8 bins each side) belongs to a partial; noise of any colour stays near its median. Only
  // bins with a whole neighbourhood count, so from about 200 Hz up.
  double tonal = 0, band = 0;
  std::vector<double> near;
  for (size_t k = 9; k < top; ++k) {
    const size_t w = std::max<size_t>(8, k / 8);
    if (k < w + 1 || k + w >= kFrame / 2) continue;
    near.assign(power.begin() + static_cast<std::ptrdiff_t>(k - w),
                power.begin() + static_cast<std::ptrdiff_t>(k + w + 1));
    std::nth_element(near.begin(), near.begin() + static_cast<std::ptrdiff_t>(w), near.end());
    band += power[k];
    if (power[k] >= 4.0 * near[w]) tonal += power[k];
  }
  r.centroidHz = den > 0 ? num / den : 0;
  r.tonality = band > 0 ? tonal / band : 0;

  if (loop && frames > 2) {
    std::vector<double> steps;
    steps.reserve(samples.size());
    double seam = 0;
    for (size_t c = 0; c < ch; ++c) {
      for (size_t f = 1; f < frames; ++f) {
        steps.push_back(std::abs(double{samples[f * ch + c]} - samples[(f - 1) * ch + c]));
      }
      seam = std::max(seam, std::abs(double{samples[c]} - samples[(frames - 1) * ch + c]));
    }
    const size_t at = static_cast<size_t>(0.999 * static_cast<double>(steps.size() - 1));
    std::nth_element(steps.begin(), steps.begin() + static_cast<std::ptrdiff_t>(at), steps.end());
    r.seamStep = steps[at] > 0 ? seam / steps[at] : 0;
    const size_t win = std::min(frames / 2, static_cast<size_t>(0.5 * rate));
    double head = 0, tail = 0;
    for (size_t i = 0; i < win * ch; ++i) {
      head += double{samples[i]} * samples[i];
      tail += double{samples[samples.size() - 1 - i]} * samples[samples.size() - 1 - i];
    }
    r.seamLevelDb = Db(std::sqrt(head / (win * ch))) - Db(std::sqrt(tail / (win * ch)));
  }
  return r;
}

// The same for 16-bit samples as the game's clips hold them.
inline ClipReport AnalyzeClip(std::span<const int16_t> samples, int channels, int rate, bool loop) {
  std::vector<float> f(samples.size());
  for (size_t i = 0; i < samples.size(); ++i) f[i] = static_cast<float>(samples[i] / 32768.0);
  return AnalyzeClip(std::span<const float>(f), channels, rate, loop);
}

}  // namespace vr_synth
