#pragma once
// Figures of a run, printed as one JSON line by --summary:
//   {"frames":30,"seconds":0.5,"wall_seconds":0.01,"frame_ms_p50":0.02,"frame_ms_p99":0.05,
//    "frame_ms_max":0.07,"peak_rss_mb":41.2,"platform":"desktop","headless":true}
// seconds is game time (unscaled), wall_seconds the real duration of the loop.
#include <cstdint>
#include <span>
#include <string>

namespace vr {

struct RunSummary {
  int64_t frames = 0;
  double seconds = 0;
  double wallSeconds = 0;
  double frameMsP50 = 0;
  double frameMsP99 = 0;
  double frameMsMax = 0;
  double peakRssMb = 0;
  std::string platform;
  bool headless = true;
};

// The nearest-rank percentile (0..100) of the values; 0 for none.
double percentile(std::span<const float> values, double pct);
// Peak resident set size in MB from VmHWM of /proc/self/status; 0 when it cannot be read.
double peakRssMb();
// Fills the frame figures from per-frame milliseconds.
void addFrameTimes(RunSummary& s, std::span<const float> frameMs);
// The JSON line (no trailing newline).
std::string toJson(const RunSummary& s);

}  // namespace vr
