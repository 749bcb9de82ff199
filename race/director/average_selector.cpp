/*
 * Picks an index by laying the entries' weights end to end as half-open ranges and finding the one
 * a random number falls in. SetupIndexRange has to run first, or there is nothing to draw from.
 */
#include "race/director/average_selector.h"

#include <algorithm>

#include "platform/base/log.h"
#include "platform/base/random.h"

void clAverageSelector::SetupIndexRange(int32_t entryCount) {
  arrayCnt = std::max(entryCount, 0);
  indexArray.assign(static_cast<size_t>(arrayCnt), 0);
  indexRange.assign(static_cast<size_t>(arrayCnt), stRange{});
}

int32_t clAverageSelector::GetAveragedIndex() {
  const size_t n = std::min({static_cast<size_t>(std::max(arrayCnt, 0)), indexArray.size(), indexRange.size()});
  if (n == 0) {
    vr::logLine("ERROR: selected random value not found in any index range!");
    return 0;
  }
  const int32_t most = *std::max_element(indexArray.begin(), indexArray.begin() + static_cast<std::ptrdiff_t>(n));
  int32_t total = 0;
  for (size_t i = 0; i < n; ++i) {
    // Counts 2, 0, 1 give weights 1, 3, 2 and ranges [0,1), [1,4), [4,6). The + 1 keeps the most
    // used entry drawable.
    const int32_t weight = most - indexArray[i] + 1;
    indexRange[i] = {total, total + weight};
    total += weight;
  }
  const int32_t r = vr::Random::rangeInt(0, total);
  for (size_t i = 0; i < n; ++i) {
    if (r >= indexRange[i].min && r < indexRange[i].max) {
      ++indexArray[i];
      return static_cast<int32_t>(i);
    }
  }
  vr::logLine("ERROR: selected random value not found in any index range!");
  return 0;
}
