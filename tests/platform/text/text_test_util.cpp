/*
 * Scans the alpha of text images for ink: rows are grouped into bands, roughly one per line, and a
 * band's first and last row can then be passed on to find the columns its ink spans.
 */
#include "text_test_util.h"

namespace vr::texttest {

std::vector<std::pair<int, int>> inkBands(const Image& img, int mergeGap) {
  std::vector<std::pair<int, int>> bands;
  for (int y = 0; y < img.height(); ++y) {
    bool ink = false;
    for (int x = 0; x < img.width() && !ink; ++x) ink = img.pixel(x, y).a > kInk;
    if (!ink) continue;
    // Adjacent rows differ by 1, so a `mergeGap` of 6 bridges at most 5 blank rows.
    if (!bands.empty() && y - bands.back().second <= mergeGap)
      bands.back().second = y;
    else
      bands.push_back({y, y});
  }
  return bands;
}

std::pair<int, int> inkColumns(const Image& img, int top, int bottom) {
  int first = -1, last = -1;
  for (int y = top; y <= bottom; ++y)
    for (int x = 0; x < img.width(); ++x)
      if (img.pixel(x, y).a > kInk) {
        if (first < 0 || x < first) first = x;
        if (x > last) last = x;
      }
  return {first, last};
}

}  // namespace vr::texttest
