#pragma once
// Figures of a run, printed as one JSON line by --summary:
//   {"frames":30,"seconds":0.5,"wall_seconds":0.01,"frame_ms_p50":0.02,"frame_ms_p99":0.05,
//    "frame_ms_max":0.07,"work_ms_p50":0.02,"work_ms_p99":0.05,"work_ms_max":0.07,
//    "peak_rss_mb":41.2,"anon_rss_mb":20.5,"platform":"desktop","headless":true,
//    "races":2,"wins":1,"losses":1,"level":1,"money":180,"race_seconds":[51.2,58.0],
//    "logic_ms_p50":0.05,"logic_ms_p99":0.2,
//    "upgrades":{"strength":1,"speed":0,"skipping":0,"offline":0},"car":0,"cars_owned":1}
// The race figures appear once the run built a race engine; upgrades are the profile's upgrade
// levels at exit, car its selected shop car and cars_owned how many cars it owns.
// seconds is game time (unscaled), wall_seconds the real duration of the loop.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace vr {

struct RunSummary {
  int64_t frames = 0;
  double seconds = 0;
  double wallSeconds = 0;
  double frameMsP50 = 0;
  double frameMsP99 = 0;
  double frameMsMax = 0;
  double workMsP50 = 0, workMsP99 = 0, workMsMax = 0;  // the frames less their wait for the cap
  double peakRssMb = 0;
  double anonRssMb = 0;  // the process's own memory at exit, mapped libraries left out
  std::string platform;
  bool headless = true;
  // Race figures; printed when `hasRaces` (a run that reached a race engine).
  bool hasRaces = false;
  int64_t races = 0, wins = 0, losses = 0;
  int64_t level = 0, money = 0;  // the profile's at exit
  std::vector<double> raceSeconds;  // one per finished race
  double logicMsP50 = 0, logicMsP99 = 0;  // game logic of live race frames
  struct Upgrades {
    int64_t strength = 0, speed = 0, skipping = 0, offline = 0;
  } upgrades;  // the profile's at exit
  int64_t car = 0, carsOwned = 0;  // the profile's selected shop car and owned cars at exit
};

// The nearest-rank percentile (0..100) of the values; 0 for none.
double percentile(std::span<const float> values, double pct);
// Peak resident set size in MB from VmHWM of /proc/self/status; 0 when it cannot be read.
double peakRssMb();
// Current resident set size in MB from VmRSS of /proc/self/status; 0 when it cannot be read.
double currentRssMb();
// Anonymous resident memory in MB from RssAnon of /proc/self/status; 0 when it cannot be read.
double anonRssMb();
// Fills the frame figures from per-frame milliseconds, and the work figures from the frames'
// work (their time less the wait for the frame cap).
void addFrameTimes(RunSummary& s, std::span<const float> frameMs, std::span<const float> workMs = {});
// The JSON line (no trailing newline).
std::string toJson(const RunSummary& s);

}  // namespace vr
