/*
 * Clones one decoration template over a grid under this node, leaving random gaps and varying the
 * heights. onCreate publishes the instance, then onStart runs mScatter. The player's level fixes
 * only which template is used; gaps and heights are drawn afresh.
 */
#include "race/stage/background_randomizer.h"

#include "platform/base/random.h"
#include "platform/math/quat.h"
#include "platform/scene/scene_node.h"
#include "race/stage/stage_links.h"

void clBackgroundRandomizer::declare(vr::TypeBuilder<clBackgroundRandomizer>& t) {
  t.field<&clBackgroundRandomizer::prefabs>("prefabs")
      .field<&clBackgroundRandomizer::rowCount>("rowCount", 0, 256)
      .field<&clBackgroundRandomizer::columnCount>("columnCount", 0, 256)
      .field<&clBackgroundRandomizer::columnSpace>("columnSpace")
      .field<&clBackgroundRandomizer::rowSpace>("rowSpace")
      .field<&clBackgroundRandomizer::matrixOrig>("matrixOrig");
}

void clBackgroundRandomizer::onCreate() { instance = this; }

void clBackgroundRandomizer::onStart() { mScatter(); }

int32_t clBackgroundRandomizer::mScatter() {
  const int32_t n = static_cast<int32_t>(prefabs.size());
  if (n == 0) return 0;
  int32_t idx = stage_links::playerLevel() % n;
  // In C++ the remainder keeps the sign of the level: with 3 templates, level 7 gives 1, but level
  // -1 gives -1, raised here to 2.
  if (idx < 0) idx += n;
  const vr::NodeTemplate& t = prefabs[idx];
  // A template that does not load is logged once, not once per cell.
  if (!t.data()) return 0;
  int32_t made = 0;
  for (int32_t i = 0; i < rowCount; ++i)
    for (int32_t j = 0; j < columnCount; ++j) {
      if (vr::Random::rangeInt(0, 4) == 0) continue;
      float offset = vr::Random::rangeFloat(-100, 50);
      // With the default fields, row 2, column 3 lands at x -30, z 25 and y between -125 and 25.
      vr::Vec3 at = matrixOrig + vr::Vec3(rowSpace * i, offset, columnSpace * j);
      if (vr::instantiate(t, &node(), at, vr::Quat())) ++made;
    }
  return made;
}
