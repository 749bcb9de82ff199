/*
 * Turns a run's raw samples into summary figures and prints them as one JSON object. Frame, work
 * and logic times go through the same percentile function, while memory figures are read from the
 * process status file at the moment of the call. toJson writes the general fields and lets
 * raceJson append the race fields, sharing one number formatter. Missing data comes out as 0
 * instead of an error.
 */
#include "app/run_summary.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace vr {

double percentile(std::span<const float> values, double pct) {
  if (values.empty()) return 0;
  // Sorts a copy, because the caller's samples are a read-only view.
  std::vector<float> sorted(values.begin(), values.end());
  std::sort(sorted.begin(), sorted.end());
  // Ranks count from 1: with 4 values, 50 gives rank 2 (index 1) and 99 gives ceil(3.96) = 4
  // (index 3). A percentile of 0 gives rank 0, which the next line maps to the smallest value.
  double rank = std::ceil(std::clamp(pct, 0.0, 100.0) / 100.0 * double(sorted.size()));
  size_t i = rank < 1 ? 0 : size_t(rank) - 1;
  return sorted[std::min(i, sorted.size() - 1)];
}

namespace {
// A "Vm...:" figure of /proc/self/status in MB.
double statusMb(const char* key) {
  std::ifstream in("/proc/self/status");
  std::string line;
  const size_t n = std::char_traits<char>::length(key);
  while (std::getline(in, line)) {
    // The key carries its colon, so it matches the whole field name at the start of a line.
    if (line.compare(0, n, key) != 0) continue;
    std::istringstream fields(line.substr(n));
    double kb = 0;
    // The file reports kB, so 20992 becomes 20.5 MB.
    if (fields >> kb) return kb / 1024.0;
  }
  return 0;
}
}  // namespace

double peakRssMb() { return statusMb("VmHWM:"); }
double currentRssMb() { return statusMb("VmRSS:"); }
double anonRssMb() { return statusMb("RssAnon:"); }

void addFrameTimes(RunSummary& s, std::span<const float> frameMs, std::span<const float> workMs) {
  s.frameMsP50 = percentile(frameMs, 50);
  s.frameMsP99 = percentile(frameMs, 99);
  // max_element on an empty range returns end, which must not be dereferenced, hence the check.
  s.frameMsMax = frameMs.empty() ? 0 : *std::max_element(frameMs.begin(), frameMs.end());
  s.workMsP50 = percentile(workMs, 50);
  s.workMsP99 = percentile(workMs, 99);
  s.workMsMax = workMs.empty() ? 0 : *std::max_element(workMs.begin(), workMs.end());
}

namespace {
template <class Num>
std::string raceJson(const RunSummary& s, Num num) {
  // The text starts with a comma because toJson places it straight after the last general field;
  // without a race engine it adds nothing.
  if (!s.hasRaces) return "";
  std::string list;
  for (double v : s.raceSeconds) list += (list.empty() ? "" : ",") + num(v);
  return ",\"races\":" + std::to_string(s.races) + ",\"wins\":" + std::to_string(s.wins) +
         ",\"losses\":" + std::to_string(s.losses) + ",\"level\":" + std::to_string(s.level) +
         ",\"money\":" + std::to_string(s.money) + ",\"race_seconds\":[" + list + "]" +
         ",\"logic_ms_p50\":" + num(s.logicMsP50) + ",\"logic_ms_p99\":" + num(s.logicMsP99) +
         ",\"upgrades\":{\"strength\":" + std::to_string(s.upgrades.strength) +
         ",\"speed\":" + std::to_string(s.upgrades.speed) + ",\"skipping\":" + std::to_string(s.upgrades.skipping) +
         ",\"offline\":" + std::to_string(s.upgrades.offline) + "}" + ",\"car\":" + std::to_string(s.car) +
         ",\"cars_owned\":" + std::to_string(s.carsOwned);
}
}  // namespace

std::string toJson(const RunSummary& s) {
  auto num = [](double v) {
    char buf[64];
    // JSON has no NaN or infinity, so those print as 0. Six significant digits are kept: 1234.5678
    // becomes 1234.57.
    std::snprintf(buf, sizeof buf, "%.6g", std::isfinite(v) ? v : 0.0);
    return std::string(buf);
  };
  std::string platform;  // platform names are plain words, but keep the JSON valid regardless
  // Quotes, backslashes and control characters are dropped, not escaped.
  for (char c : s.platform)
    if (c != '"' && c != '\\' && static_cast<unsigned char>(c) >= 0x20) platform += c;
  return "{\"frames\":" + std::to_string(s.frames) + ",\"seconds\":" + num(s.seconds) +
         ",\"wall_seconds\":" + num(s.wallSeconds) + ",\"frame_ms_p50\":" + num(s.frameMsP50) +
         ",\"frame_ms_p99\":" + num(s.frameMsP99) + ",\"frame_ms_max\":" + num(s.frameMsMax) +
         ",\"work_ms_p50\":" + num(s.workMsP50) + ",\"work_ms_p99\":" + num(s.workMsP99) +
         ",\"work_ms_max\":" + num(s.workMsMax) + ",\"peak_rss_mb\":" + num(s.peakRssMb) +
         ",\"anon_rss_mb\":" + num(s.anonRssMb) + ",\"platform\":\"" + platform +
         "\",\"headless\":" + (s.headless ? "true" : "false") + raceJson(s, num) + "}";
}

}  // namespace vr
