#pragma once
// Tags over things in a 3D view (a bot's name over its car): where two would overlap on
// screen, only the nearer one shows, so a queue of cars never piles its names into a smear.
#include <cstdint>
#include <vector>

namespace vr {

// A tag's rectangle on screen (pixels) and its distance along the view axis.
struct TagBox {
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  float depth = 0;
};

// Whether each tag shows: nearest first, a tag that overlaps one already shown is hidden;
// ties in depth keep the earlier tag. `order` and `shown` are the caller's, kept between
// calls so that a frame allocates nothing.
void declutterTags(const std::vector<TagBox>& tags, std::vector<uint32_t>& order, std::vector<uint8_t>& shown);

}  // namespace vr
