#include "platform/scene/component.h"

#include "platform/scene/routine.h"
#include "platform/scene/scene_node.h"
#include "platform/scene/world.h"

namespace vr {

NodeRef Component::nodeRef() const { return NodeRef(node_); }

bool Component::isActiveAndEnabled() const {
  return enabled_ && !destroying_ && node_ && node_->activeInHierarchy();
}

void Component::setEnabled(bool on) {
  if (enabled_ == on) return;
  enabled_ = on;
  // Before onCreate only the flag changes: creation belongs to attach, awaken or activation
  // (a template clone sets this before its fields are written).
  if (awake_) syncLive();
}

// Reports a change of "active and enabled" to the component, once it is awake.
void Component::syncLive() {
  if (!awake_) {
    if (node_ && node_->activeInHierarchy() && !destroying_) {
      awake_ = true;
      lifecycleCreate();
    } else {
      return;
    }
  }
  bool live = isActiveAndEnabled();
  if (live == live_) return;
  live_ = live;
  if (live)
    onEnable();
  else
    onDisable();
}

void Behaviour::lifecycleCreate() { onCreate(); }
void Behaviour::lifecycleDestroy() {
  stopAllRoutines();
  onDestroy();
}

void Behaviour::startRoutine(Routine routine) { node().world().startRoutine(this, std::move(routine)); }
void Behaviour::stopAllRoutines() {
  node().world().stopRoutines(this);
}

}  // namespace vr
