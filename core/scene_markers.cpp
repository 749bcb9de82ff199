/*
 * Small scene components: one deactivates its node on creation, one exposes two settings to
 * templates, and one publishes itself through a shared instance.
 */
#include "core/scene_markers.h"

#include "platform/scene/scene_node.h"

void clDEBUG_DisableOnAwake::onCreate() { node().setActive(false); }

void clMetadata::declare(vr::TypeBuilder<clMetadata>& t) {
  t.field<&clMetadata::generateItemType>("generateItemType");
  t.field<&clMetadata::useTransformRotationAsTargetAngle>("useTransformRotationAsTargetAngle");
}

void clStoreAtlasContainer::declare(vr::TypeBuilder<clStoreAtlasContainer>& t) {
  t.field<&clStoreAtlasContainer::playerLocked>("playerLocked");
  t.field<&clStoreAtlasContainer::spritesArray>("spritesArray");
  t.field<&clStoreAtlasContainer::playerMainColor>("playerMainColor");
}

void clStoreAtlasContainer::onCreate() { instance = this; }

void clStoreAtlasContainer::onDestroy() {
  // If a second container has taken over the instance, destroying the first leaves it alone.
  if (instance.get() == this) instance = {};
}
