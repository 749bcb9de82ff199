/*
 * Slides two number entries between two heights on one shared timer. onCreate settles the heights,
 * onStart puts the entries at the outer one and starts the slide in, mHide starts the slide out,
 * and onUpdate moves both entries until the slide is over and then goes Idle. The numbers don't
 * follow the game data by themselves: after onStart they change only when mUpdateValues is called.
 */
#include "race/interface/hud.h"

#include <algorithm>

#include "ui/menu_support.h"
#include "platform/camera/camera.h"
#include "platform/loop/time.h"
#include "platform/scene/scene_node.h"
#include "platform/templates/type_registry.h"
#include "platform/text/text_label.h"
#include "core/aux_functions.h"
#include "core/game_data.h"

void clHUD::clEntry::declareFields(vr::RecordFields<clEntry>& f) {
  f.add<&clEntry::pTransform>("pTransform");
  f.add<&clEntry::pValue>("pValue");
}

void clHUD::declare(vr::TypeBuilder<clHUD>& t) {
  t.field<&clHUD::pTransform>("pTransform").field<&clHUD::pPoints>("pPoints").field<&clHUD::pTokens>("pTokens");
}

// The bounds are tested from the widest down and the first match wins: 0.5625 (9:16) fails 0.58,
// passes 0.56 and gives 5. Results stay within 0 to 6, the size of both position arrays.
int32_t clHUD::mAspectIndex(float ar) {
  if (ar >= 0.75f) return 0;
  if (ar >= 0.66f) return 1;
  if (ar >= 0.62f) return 2;
  if (ar >= 0.6f) return 3;
  if (ar >= 0.58f) return 4;
  if (ar >= 0.56f) return 5;
  if (ar >= 0.46f) return 6;
  return 0;
}

// Flat at both ends: t = 0.25 gives a weight of 0.156, t = 0.5 gives 0.5. The clamp lets callers
// run past 1 and still end at b.
float clHUD::SmoothStep(float a, float b, float t) {
  t = std::clamp(t, 0.f, 1.f);
  t = -2.f * t * t * t + 3.f * t * t;
  return a + (b - a) * t;
}

void clHUD::onCreate() {
  if (!pTransform) pTransform = node().ref();
  // Has to happen before onStart, which already places the entries at cPOSITION_Y_OUT.
  if (clMenuSupport::tallScreen()) {
    cPOSITION_Y_OUT = 6.2f;
    cPOSITION_Y_IN = 5.15f;
  }
}

void clHUD::onStart() {
  const vr::Camera* cam = clMenuSupport::raceCamera();
  const size_t idx = size_t(mAspectIndex(cam ? cam->aspect() : 0.75f));
  if (vr::SceneNode* n = pPoints.pTransform.get())
    n->setLocalPosition({cPOINTS_POSX[idx], cPOSITION_Y_OUT, n->localPosition().z});
  if (vr::SceneNode* n = pTokens.pTransform.get())
    n->setLocalPosition({cTOKENS_POSX[idx], cPOSITION_Y_OUT, n->localPosition().z});
  // Show the current values even when they equal the entries' start numbers.
  mShow(pPoints, clGameData::pProperties.pPoints);
  mShow(pTokens, clGameData::pProperties.pTokens);
  pPrgCtrl = enPrgCtrl::In;
  pTime = 0;
}

void clHUD::mSetEntryY(clEntry& e, float y) {
  if (vr::SceneNode* n = e.pTransform.get()) {
    vr::Vec3 p = n->localPosition();
    p.y = y;
    n->setLocalPosition(p);
  }
}

void clHUD::mShow(clEntry& e, int32_t value) {
  // Number and text are set together, since mUpdateValues compares against pNumber to decide
  // whether the text is stale.
  e.pNumber = value;
  if (vr::TextLabel* l = e.pValue.get()) l->setText(clAuxFunctions::mFormatValue(int64_t(value)));
}

void clHUD::mUpdateValues() {
  if (clGameData::pProperties.pPoints != pPoints.pNumber) mShow(pPoints, clGameData::pProperties.pPoints);
  if (clGameData::pProperties.pTokens != pTokens.pNumber) mShow(pTokens, clGameData::pProperties.pTokens);
}

void clHUD::mHide() {
  pPrgCtrl = enPrgCtrl::Out;
  pTime = 0;
}

void clHUD::onUpdate() {
  if (pPrgCtrl != enPrgCtrl::In && pPrgCtrl != enPrgCtrl::Out) return;
  pTime += vr::Time::deltaTime();
  const bool in = pPrgCtrl == enPrgCtrl::In;
  const float from = in ? cPOSITION_Y_OUT : cPOSITION_Y_IN, to = in ? cPOSITION_Y_IN : cPOSITION_Y_OUT;
  // The factor 4 makes the slide last 0.25 s; at 0.125 s an entry coming in from 5.8 to 4.44 is at
  // 5.12.
  const float y = SmoothStep(from, to, 4.f * pTime);
  mSetEntryY(pPoints, y);
  mSetEntryY(pTokens, y);
  if (4.f * pTime >= 1.f) {
    pPrgCtrl = enPrgCtrl::Idle;
    pTime = 0;
  }
}
