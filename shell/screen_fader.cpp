/*
 * Keeps a list of fades keyed by depth and paints each visible one over the whole screen. The
 * static calls edit the list of one shared fader: mFade finds or makes it through instance(),
 * while mFadeKill uses an existing one. onUpdate then advances the opacities and onLateUpdate
 * draws them. A finished fade stays listed, and drawn while its end opacity is above 0, until a
 * call removes it; an empty list makes the fader destroy its node.
 */
#include "shell/screen_fader.h"

#include <algorithm>

#include "platform/loop/time.h"
#include "platform/render/overlay.h"
#include "platform/scene/world.h"
#include "core/game_defs.h"

namespace {
// Colour equality as the engine defines it: squared distance of the components below 1e-10.
bool sameColor(vr::Rgba a, vr::Rgba b) {
  const float dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b, da = a.a - b.a;
  return dr * dr + dg * dg + db * db + da * da < 1e-10f;
}

// Searches depth first, the node before its children. A node being destroyed hides its whole
// subtree, so a fader on its way out is not picked up again.
clScreenFader* findLive(vr::SceneNode* n) {
  if (n->isDestroying()) return nullptr;
  if (auto* f = n->getComponent<clScreenFader>()) return f;
  for (vr::SceneNode* c : n->children())
    if (clScreenFader* f = findLive(c)) return f;
  return nullptr;
}
}  // namespace

clScreenFader* clScreenFader::mCurrent() { return pInstance.get(); }

clScreenFader* clScreenFader::instance() {
  if (clScreenFader* f = pInstance.get()) return f;
  vr::World* w = vr::World::current();
  if (!w) return nullptr;
  for (vr::SceneNode* r : w->roots())
    if (clScreenFader* f = findLive(r)) {
      pInstance = f;
      return f;
    }
  vr::SceneNode* n = w->createNode("ScreenFader");
  auto* f = n->addComponent<clScreenFader>();
  pInstance = f;
  return f;
}

void clScreenFader::onCreate() {
  if (!pInstance.get()) pInstance = this;
}

void clScreenFader::onStart() { pEnabled = true; }

void clScreenFader::onDestroy() {
  if (pInstance.get() == this) pInstance = {};
}

const clScreenFader::stFade* clScreenFader::mFind(int32_t aGUIDepth) const {
  for (const stFade& f : pFadeList)
    if (f.pGUI.pDepth == aGUIDepth) return &f;
  return nullptr;
}

bool clScreenFader::mFade(int32_t aGUIDepth, vr::Rgba aColor, float aAlphaBegin, float aAlphaEnd, float aDuration,
                          bool aKillWhenDone) {
  clScreenFader* self = instance();
  if (!self) return false;
  auto& list = self->pFadeList;
  auto it = std::find_if(list.begin(), list.end(), [&](const stFade& f) { return f.pGUI.pDepth == aGUIDepth; });
  if (it != list.end()) {
    stFade& f = *it;
    // Unchanged opacities mean the caller is polling. After the erase below, the same call would
    // find no entry and start the fade anew, so a caller has to stop at the first false.
    if (f.pGUI.pAlpha.pBegin == aAlphaBegin && f.pGUI.pAlpha.pEnd == aAlphaEnd) {
      if (f.pSate == enFadeState::Fading) return true;
      if (f.pSate == enFadeState::Done && aKillWhenDone) list.erase(it);
      return false;
    }
    // Other opacities: restart in place, keeping the colour and the current opacity.
    f.pEnabled = true;
    f.pSate = enFadeState::Fading;
    f.pDuration = aDuration;
    // A zero duration gives no usable frequency; onUpdate tests pDuration first and does not read
    // it then.
    f.pFrequency = 1.f / aDuration;
    f.pTime = 0;
    f.pGUI.pAlpha.pBegin = aAlphaBegin;
    f.pGUI.pAlpha.pEnd = aAlphaEnd;
    return true;
  }
  stFade f;
  f.pEnabled = true;
  f.pSate = enFadeState::Fading;
  f.pDuration = aDuration;
  f.pFrequency = 1.f / aDuration;
  f.pTime = 0;
  f.pTexture = self->mGetTexture(aColor);
  f.pGUI.pDepth = aGUIDepth;
  // The current opacity starts at the begin value, so a draw before the first step already shows
  // it.
  f.pGUI.pAlpha = {aAlphaBegin, aAlphaBegin, aAlphaEnd};
  list.push_back(f);
  return true;
}

void clScreenFader::mFadeKill(int32_t aGUIDepth) {
  clScreenFader* self = pInstance.get();
  if (!self) return;
  auto& list = self->pFadeList;
  // Counting down with the test before the decrement also copes with an empty list, where an
  // unsigned size() - 1 would wrap.
  for (size_t i = list.size(); i-- > 0;)
    if (list[i].pGUI.pDepth == aGUIDepth) {
      list.erase(list.begin() + std::ptrdiff_t(i));
      return;
    }
}

const vr::Texture* clScreenFader::mGetTexture(vr::Rgba aColor) {
  for (const stTexture& t : pTextureList)
    if (sameColor(t.pColor, aColor)) return t.pT2D.get();
  stTexture t;
  t.pColor = aColor;
  t.pT2D = std::make_unique<vr::Texture>(cTEXTURE_WIDTH, cTEXTURE_HEIGHT, vr::Rgba32::from(aColor));
  // Taken before the move empties t. The texture is on the heap, so fades can keep this pointer
  // while pTextureList grows.
  const vr::Texture* out = t.pT2D.get();
  pTextureList.push_back(std::move(t));
  return out;
}

void clScreenFader::onUpdate() {
  if (!pEnabled) return;
  // With a duration of 0.5 the frequency is 2, so a paused frame adds 0.032 and the fade ends on
  // the 32nd, at 1.024.
  const float step = vr::Time::timeScale() == 0 ? cPAUSED_STEP : vr::Time::deltaTime();
  for (stFade& f : pFadeList) {
    if (!f.pEnabled) continue;
    // A fade of no length (or a negative one) ends at its first step.
    f.pTime += f.pDuration > 0 ? step * f.pFrequency : 1.f;
    stFadeGUIAlpha& a = f.pGUI.pAlpha;
    const float value = a.pBegin + (a.pEnd - a.pBegin) * std::clamp(f.pTime, 0.f, 1.f);
    // A fade between equal opacities finishes when its time is up instead of running forever.
    const bool done = (a.pBegin < a.pEnd && value >= a.pEnd) || (a.pBegin > a.pEnd && value <= a.pEnd) ||
                      (a.pBegin == a.pEnd && f.pTime >= 1.f);
    if (done) {
      a.pCurrent = a.pEnd;
      f.pEnabled = false;
      f.pSate = enFadeState::Done;
    } else {
      a.pCurrent = value;
    }
  }
  if (pFadeList.empty()) {
    // Let go of the handle before the node is destroyed, so that a later mFade looks for or makes
    // another fader instead of adding to this one.
    if (pInstance.get() == this) pInstance = {};
    node().world().destroy(&node());
  }
}

void clScreenFader::onLateUpdate() {
  const vr::ScreenRect screen{0, 0, float(clGameDefs::cSCREEN_VIRTUAL_WIDTH), float(clGameDefs::cSCREEN_VIRTUAL_HEIGHT)};
  for (const stFade& f : pFadeList)
    if (f.pGUI.pAlpha.pCurrent > 0)
      vr::Overlay::get().drawTexture(screen, f.pTexture, vr::Rgba(1, 1, 1, f.pGUI.pAlpha.pCurrent), float(f.pGUI.pDepth));
}
