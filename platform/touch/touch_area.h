#pragma once
// 2D touch areas: a box or a circle in the node's local XY plane that the point query of
// TouchAreas finds. The area follows the node's position, z rotation and scale (a button that
// grows on rollover grows its area too); its layer is the node's layer. Areas in World space
// answer points that a camera turned into world x, y; areas in Screen space answer
// virtual-screen points directly (the node's world x, y taken as screen units).
#include <cstdint>
#include <utility>

#include "platform/math/vec.h"
#include "platform/scene/component.h"
#include "platform/templates/type_registry.h"

namespace vr {

enum class TouchSpace { World, Screen };

template <>
struct EnumNames<TouchSpace> {
  static constexpr std::pair<const char*, int> names[] = {{"World", 0}, {"Screen", 1}};
};

class TouchArea : public Component {
  VR_TYPE(TouchArea, Component)

 public:
  Vec2 offset;                          // centre in the node's local XY plane
  TouchSpace space = TouchSpace::World;
  int sortingOrder = 0;                 // breaks ties between areas at the same depth; higher wins

  static void declare(TypeBuilder<TouchArea>& t);

  // Whether `point` (in this area's space) lies inside; edges count as inside. Reads the node's
  // current transform.
  virtual bool contains(Vec2 point) const = 0;
  // World z of the area's centre: nearer the interface cameras (smaller z) is on top.
  float depth() const;
  // Order of enabling, for the last tie-break (later enabled is on top).
  uint64_t serial() const { return serial_; }

 protected:
  // Centre and axes of the area in the 2D plane of its space (the node's transform projected
  // along z); false when the node is scaled flat.
  bool toLocal(Vec2 point, Vec2& local) const;
  void onEnable() override;
  void onDisable() override;

 private:
  friend class TouchAreas;
  uint64_t serial_ = 0;
  int slot_ = -1;  // index in the registry while enabled
};

// A rectangle of `size` centred on `offset`, before the node's scale.
class BoxTouchArea final : public TouchArea {
  VR_TYPE(BoxTouchArea, TouchArea)

 public:
  Vec2 size{1, 1};

  static void declare(TypeBuilder<BoxTouchArea>& t);
  bool contains(Vec2 point) const override;
};

// A circle of `radius` centred on `offset`; the radius grows with the larger of the node's x and
// y scale so it stays round.
class CircleTouchArea final : public TouchArea {
  VR_TYPE(CircleTouchArea, TouchArea)

 public:
  float radius = 0.5f;

  static void declare(TypeBuilder<CircleTouchArea>& t);
  bool contains(Vec2 point) const override;
};

// Registers the touch area types with the type registry (templates name them
// "BoxTouchArea" and "CircleTouchArea"). The input system does it for every engine; call it
// yourself only to load such templates without one. Idempotent.
void registerTouchAreaTypes();

}  // namespace vr
