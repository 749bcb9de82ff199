/*
 * Registers the backdrop's template field and finds or creates the backdrop on a camera node, so
 * callers needn't check first.
 */
#include "platform/render/video_backdrop.h"

#include "platform/scene/scene_node.h"

namespace vr {

void VideoBackdrop::declare(TypeBuilder<VideoBackdrop>& t) { t.field<&VideoBackdrop::fit>("fit"); }

VideoBackdrop& VideoBackdrop::on(SceneNode& cameraNode) {
  if (auto* b = cameraNode.getComponent<VideoBackdrop>()) return *b;
  return *cameraNode.addComponent<VideoBackdrop>();
}

}  // namespace vr
