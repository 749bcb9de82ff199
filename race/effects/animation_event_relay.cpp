/*
 * Passes two animation events on to the handlers of the same name on the listener's node, going
 * through that node's world.
 */
#include "race/effects/animation_event_relay.h"

#include "platform/scene/scene_node.h"
#include "platform/scene/world.h"
#include "platform/templates/type_registry.h"

void clAnimationEventRelay::declare(vr::TypeBuilder<clAnimationEventRelay>& t) {
  t.field<&clAnimationEventRelay::listenerObj>("listenerObj");
  // These names must match the strings passed to callHandlers below, or a relay could not pass
  // events on to another relay.
  t.handler<&clAnimationEventRelay::ANIM_EV_ANIMATION_ENDED>("ANIM_EV_ANIMATION_ENDED")
      .handler<&clAnimationEventRelay::ANIM_EV_ANIMATION_STAGE>("ANIM_EV_ANIMATION_STAGE");
}

void clAnimationEventRelay::ANIM_EV_ANIMATION_ENDED() {
  // A relay listening to its own node would call itself for ever.
  vr::SceneNode* n = listenerObj.get();
  if (n && n != &node()) n->world().callHandlers(*n, "ANIM_EV_ANIMATION_ENDED");
}

void clAnimationEventRelay::ANIM_EV_ANIMATION_STAGE() {
  vr::SceneNode* n = listenerObj.get();
  if (n && n != &node()) n->world().callHandlers(*n, "ANIM_EV_ANIMATION_STAGE");
}
