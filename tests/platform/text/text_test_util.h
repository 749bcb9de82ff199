#pragma once
// Reading text images back: which rows and columns carry ink.
#include <string>
#include <utility>
#include <vector>

#include "platform/image/image.h"

namespace vr::texttest {

constexpr int kInk = 64;  // alpha above this counts as ink

// [first, last] row ranges that carry ink, top to bottom. Bands closer than `mergeGap` rows are
// one band (an accent above a capital is not a line of its own).
std::vector<std::pair<int, int>> inkBands(const Image& img, int mergeGap = 6);
// [first, last] ink columns within rows [top, bottom]; {-1, -1} when there is none.
std::pair<int, int> inkColumns(const Image& img, int top, int bottom);

}  // namespace vr::texttest
