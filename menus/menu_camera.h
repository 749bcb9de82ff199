#pragma once
// The orthographic camera that draws the menus, on the start scene's node "MenuCamera". At
// creation it registers its node as clGameRefs::pMenuCamera; before its first frame it records
// its view size and, on a tall phone screen (race camera aspect in [0.46, 0.5]), widens its
// view to a half-height of 5.6 and sets isIphoneX.
#include "platform/scene/component.h"
#include "platform/scene/handle.h"

namespace vr {
class Camera;
template <class T>
class TypeBuilder;
}  // namespace vr

class clMenuCamera : public vr::Behaviour {
  VR_TYPE(clMenuCamera, vr::Behaviour)

 public:
  enum class enAR : int32_t { Square = 0, Wide = 1 };
  struct stViewSizeInfo {
    float pWidth = 0, pHeight = 0;  // world units
  };
  static constexpr float cTALL_SCREEN_HALF_HEIGHT = 5.6f;

  static void declare(vr::TypeBuilder<clMenuCamera>& t);

  static inline bool isIphoneX = false;
  // Where the race camera's aspect comes from; null: the race camera (tests replace it, as the
  // desktop screen's aspect is fixed).
  static inline float (*raceAspectSource)() = nullptr;
  bool pEnabled = true;
  vr::NodeRef pTransform;
  vr::Ref<vr::Camera> pCamera;
  stViewSizeInfo pViewSize;  // as computed before a tall-screen change
  enAR pAR = enAR::Square;

  // Records the view size, then widens the view on a tall screen.
  void mSetViewSize();

 protected:
  void onCreate() override;
  void onStart() override;
};
