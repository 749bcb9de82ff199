#pragma once
// A points-and-tokens bar that slides in from above when it starts and out on mHide, showing
// the shared game points and tokens. Its two entries are placed across the screen by the race
// camera's aspect. Steps itself each frame by the frame time.
#include <array>
#include <cstdint>
#include <utility>

#include "platform/scene/component.h"
#include "platform/scene/handle.h"
#include "platform/templates/field_codec.h"

namespace vr {
class TextLabel;
template <class T>
class TypeBuilder;
}  // namespace vr

class clHUD : public vr::Behaviour {
  VR_TYPE(clHUD, vr::Behaviour)

 public:
  enum class enPrgCtrl : int32_t { Null = 0, In = 1, Idle = 2, Out = 3 };

  // One value of the bar: its node, its text and the number shown.
  struct clEntry {
    vr::NodeRef pTransform;
    vr::Ref<vr::TextLabel> pValue;
    int32_t pNumber = 0;
    static void declareFields(vr::RecordFields<clEntry>& f);
  };

  static void declare(vr::TypeBuilder<clHUD>& t);

  // Heights out of view and in view (taller screens: 6.2 and 5.15, set at creation).
  float cPOSITION_Y_OUT = 5.8f;
  float cPOSITION_Y_IN = 4.44f;
  std::array<float, 7> cPOINTS_POSX{-3.45f, -3.05f, -2.74f, -2.72f, -2.65f, -2.55f, -2.46f};
  std::array<float, 7> cTOKENS_POSX{3.0f, 2.6f, 2.3f, 2.3f, 2.2f, 2.12f, 2.05f};
  enPrgCtrl pPrgCtrl = enPrgCtrl::Null;
  float pTime = 0;
  int32_t pARIdx = 0;  // reserved
  vr::NodeRef pTransform;
  clEntry pPoints;
  clEntry pTokens;

  // Shows the shared points and tokens where they changed.
  void mUpdateValues();
  // Slides the bar out.
  void mHide();
  void mEnabled(bool) {}

  // The column of cPOINTS_POSX / cTOKENS_POSX for a camera aspect.
  static int32_t mAspectIndex(float aspect);
  // Smooth interpolation from a to b over t clamped to [0, 1].
  static float SmoothStep(float a, float b, float t);

 protected:
  void onCreate() override;
  // Places both entries out of view by the race camera's aspect and starts sliding in.
  void onStart() override;
  void onUpdate() override;

 private:
  void mSetEntryY(clEntry& e, float y);
  void mShow(clEntry& e, int32_t value);
};

namespace vr {
template <>
struct EnumNames<clHUD::enPrgCtrl> {
  static constexpr std::pair<const char*, int> names[] = {{"Null", 0}, {"In", 1}, {"Idle", 2}, {"Out", 3}};
};
}  // namespace vr
