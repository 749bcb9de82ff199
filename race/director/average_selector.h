#pragma once
// A weighted selector that favours the entries picked least: entry i weighs M - c[i] + 1 where
// c[i] is how often it was picked and M the largest count, so over many picks every entry is
// used about equally often. Plain data, kept across races by the race director.
#include <cstdint>
#include <vector>

struct stRange {
  int32_t min = 0;
  int32_t max = 0;
};

class clAverageSelector {
 public:
  std::vector<int32_t> indexArray;  // pick count per entry
  std::vector<stRange> indexRange;  // per entry [min, max) of the last draw
  int32_t arrayCnt = 0;

  // `entryCount` entries, every count 0.
  void SetupIndexRange(int32_t entryCount);
  // One draw Range(0, total) of the global generator; the entry hit is counted and returned.
  // With no entries logs and returns 0 without drawing.
  int32_t GetAveragedIndex();
};
