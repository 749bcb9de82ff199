/*
 * Turns coin line descriptions into positions and checks these against the track's edges, its
 * start and finish, and the bots' start marks. coinLineFaults takes its points from coinPoints, so
 * it judges the rounded values. It does not stop at the first fault, and one coin can add several
 * lines.
 */
#include "tools/stagebuild/coin_lines.h"

#include <cmath>
#include <cstdio>

namespace stagebuild {

std::vector<CoinPoint> coinPoints(const CoinLineDesc& c) {
  std::vector<CoinPoint> out;
  for (int i = 0; i < c.count; ++i) {
    float along = float(i) * c.spacing;
    float x = c.x;
    // A quarter of a period along, the sine is 1 and the coin sits at x + weave. A weave of 0
    // skips the division, so weavePeriod may then be 0.
    if (c.weave != 0) x += c.weave * float(std::sin(2.0 * M_PI * along / c.weavePeriod));
    // Rounded as the template writes them, so the checks see the numbers the race reads.
    out.push_back({std::round(x * 1000.f) / 1000.f, std::round((c.z + along) * 1000.f) / 1000.f});
  }
  return out;
}

std::vector<std::string> coinLineFaults(const StageDesc& d, float finishZ) {
  std::vector<std::string> faults;
  char buf[200];
  for (size_t l = 0; l < d.coins.size(); ++l) {
    const auto pts = coinPoints(d.coins[l]);
    for (size_t i = 0; i < pts.size(); ++i) {
      const CoinPoint& p = pts[i];
      // The small margin keeps a coin placed exactly on the limit from failing through float
      // rounding.
      if (std::fabs(p.x) > steerLimitX(d) + 1e-4f) {
        std::snprintf(buf, sizeof(buf), "coin %zu of line %zu at x %.2f lies outside the edge markers (+-%.2f)", i, l,
                      p.x, steerLimitX(d));
        faults.push_back(buf);
      }
      if (p.z <= 0 || p.z > finishZ - kCoinFinishClearance) {
        std::snprintf(buf, sizeof(buf), "coin %zu of line %zu at z %.1f is not on the track before the finish (z %.1f)",
                      i, l, p.z, finishZ);
        faults.push_back(buf);
      }
      for (size_t b = 0; b < d.bots.size(); ++b) {
        if (std::fabs(p.x - d.bots[b].x) < kCoinBotClearanceAcross &&
            std::fabs(p.z - d.bots[b].z) < kCoinBotClearanceAlong) {
          std::snprintf(buf, sizeof(buf), "coin %zu of line %zu at (%.2f, %.1f) lies on the start of bot %zu", i, l, p.x,
                        p.z, b);
          faults.push_back(buf);
        }
      }
    }
  }
  return faults;
}

int coinCount(const StageDesc& d) {
  int n = 0;
  for (const auto& c : d.coins) n += c.count;
  return n;
}

}  // namespace stagebuild
