#pragma once
// A contact-enter report as a behaviour receives it.
#include "platform/math/vec.h"
#include "platform/scene/handle.h"

namespace vr {

struct Contact {
  NodeRef other;                  // the other volume's node (tag, layer, parent, behaviours)
  Component* otherVolume = nullptr;  // the other volume; valid during the callback only
  Component* ownVolume = nullptr;    // this node's volume that was touched; same validity
  bool otherIsTrigger = false;
  Vec3 point;                     // a world point of the contact (solid contacts)
  Vec3 normal;                    // pointing from the other volume towards this one
};

}  // namespace vr
