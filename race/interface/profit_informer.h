#pragma once
// Small rising texts: TryInform hands a text to the first idle element, which shows it for
// half a second, then rises and fades for another half second and parks again. Elements step
// themselves each frame by the frame time.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/math/color.h"
#include "platform/math/vec.h"
#include "platform/scene/component.h"
#include "platform/scene/handle.h"

namespace vr {
class TextLabel;
template <class T>
class TypeBuilder;
}  // namespace vr
class clProfitInformerElement;

class clProfitInformer : public vr::Behaviour {
  VR_TYPE(clProfitInformer, vr::Behaviour)

 public:
  static constexpr int32_t cGRADE_BAD = 0;
  static constexpr int32_t cGRADE_LOW = 1;
  static constexpr int32_t cGRADE_MEDIUM = 2;
  static constexpr int32_t cGRADE_HIGH = 3;

  static void declare(vr::TypeBuilder<clProfitInformer>& t);

  std::vector<vr::Ref<clProfitInformerElement>> elements;  // (scene)
  std::vector<vr::Rgba> colorGrades;                       // (scene) index = grade
  float sortZ = 0;                                         // reserved
  int32_t activeElementCount = 0;

  static inline vr::Ref<clProfitInformer> instance;

  // Shows `txt` near `pos` in the grade's colour on the first idle element; dropped when none
  // is idle. A grade outside colorGrades takes entry 0.
  void TryInform(const std::string& txt, int32_t grade, vr::Vec3 pos);
  // One element fewer is showing (not below 0).
  void ElementFinished();

 protected:
  void onCreate() override;
  void onDestroy() override;
};

class clProfitInformerElement : public vr::Behaviour {
  VR_TYPE(clProfitInformerElement, vr::Behaviour)

 public:
  static constexpr int32_t STATE_IDLE = 0;
  static constexpr int32_t STATE_SHOW = 1;
  static constexpr int32_t STATE_RISE = 2;
  static constexpr float cDEFAULT_Z = 0;
  // Seconds of each of the two phases.
  static constexpr float cPHASE_TIME = 0.5f;
  // Where an idle element waits.
  static inline const vr::Vec3 cPARK_POSITION{300, 0, 0};

  static void declare(vr::TypeBuilder<clProfitInformerElement>& t);

  vr::Ref<vr::TextLabel> txtInfo;  // (scene)
  int32_t currentState = STATE_IDLE;
  float elapsedTime = 0;

  // Shows the text in `color` at local position `pos`.
  void Inform(const std::string& txt, vr::Vec3 pos, vr::Rgba color);

 protected:
  // Empties the text and parks.
  void onStart() override;
  void onUpdate() override;

 private:
  void mPark();
};
