#pragma once
// The 2D point query over every live touch area: "which area on these layers is under this
// point". Buttons and the carousel turn a screen point into a world point with their camera and
// ask here. Only areas that are enabled, on nodes active in the hierarchy and not being
// destroyed, of the current world, take part.
//
// Order, top first: nearest (smaller world z, as the interface cameras look along +z), then
// higher sortingOrder, then the area enabled last.
#include <cstdint>
#include <vector>

#include "platform/math/vec.h"
#include "platform/touch/touch_area.h"

namespace vr {

class SceneNode;

class TouchAreas {
 public:
  static constexpr uint32_t kAllLayers = 0xffffffffu;

  // The node of the top-most area containing `point` whose node's layer is in `layerMask`;
  // nullptr when none. World-space areas by default, screen-space ones with TouchSpace::Screen.
  static SceneNode* pick(Vec2 point, uint32_t layerMask = kAllLayers,
                         TouchSpace space = TouchSpace::World);
  // The top-most area itself (a node may carry several).
  static TouchArea* pickArea(Vec2 point, uint32_t layerMask = kAllLayers,
                             TouchSpace space = TouchSpace::World);
  // Every node with an area containing `point`, top first, each node once.
  static std::vector<SceneNode*> pickAll(Vec2 point, uint32_t layerMask = kAllLayers,
                                         TouchSpace space = TouchSpace::World);
  // Number of live areas (tests, diagnostics).
  static size_t count();

 private:
  friend class TouchArea;
  static void add(TouchArea* area);
  static void remove(TouchArea* area);
};

}  // namespace vr
