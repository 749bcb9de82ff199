#pragma once
// Fills the background with a random scatter of one decoration template (chosen by the
// player's level) over a grid of rows and columns, three cells in four on average, each at a
// random height. Acts once, before its first frame.
#include <cstdint>
#include <vector>

#include "platform/math/vec.h"
#include "platform/scene/component.h"
#include "platform/scene/handle.h"
#include "platform/templates/node_template.h"
#include "platform/templates/type_registry.h"

class clBackgroundRandomizer : public vr::Behaviour {
  VR_TYPE(clBackgroundRandomizer, vr::Behaviour)

 public:
  static void declare(vr::TypeBuilder<clBackgroundRandomizer>& t);

  std::vector<vr::NodeTemplate> prefabs;  // (scene) decoration templates, one per level in turn
  int32_t rowCount = 10;
  int32_t columnCount = 10;
  float columnSpace = 10.0f;
  float rowSpace = 10.0f;
  vr::Vec3 matrixOrig{-50, -25, -5};

  static inline vr::Ref<clBackgroundRandomizer> instance;

  // Clones the scatter under this node (what the first frame does); returns the clones made.
  int32_t mScatter();

 protected:
  void onCreate() override;
  void onStart() override;
};
