#include "platform/render/label_declutter.h"

#include <algorithm>

namespace vr {

void declutterTags(const std::vector<TagBox>& tags, std::vector<uint32_t>& order, std::vector<uint8_t>& shown) {
  order.resize(tags.size());
  for (uint32_t i = 0; i < order.size(); ++i) order[i] = i;
  std::sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) {
    return tags[a].depth != tags[b].depth ? tags[a].depth < tags[b].depth : a < b;
  });
  shown.assign(tags.size(), 0);
  // A handful of tags a frame: comparing each with those already shown is cheaper than a grid.
  for (size_t k = 0; k < order.size(); ++k) {
    const TagBox& t = tags[order[k]];
    bool clear = true;
    for (size_t j = 0; j < k && clear; ++j) {
      if (!shown[order[j]]) continue;
      const TagBox& s = tags[order[j]];
      clear = t.x1 <= s.x0 || s.x1 <= t.x0 || t.y1 <= s.y0 || s.y1 <= t.y0;
    }
    shown[order[k]] = clear ? 1 : 0;
  }
}

}  // namespace vr
