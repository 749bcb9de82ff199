#pragma once
// Full-screen colour fades drawn on the overlay, one per drawing depth. Callers ask for the
// same fade every frame with mFade until it answers false. The fader lives on its own root
// node "ScreenFader", is made on first use and removes itself once it has no fades left.
// Fades advance by the frame time, or by 0.016 s while the time scale is 0, so they also
// run while the game is paused.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/math/color.h"
#include "platform/render/texture.h"
#include "platform/scene/component.h"
#include "platform/templates/type_registry.h"

class clScreenFader : public vr::Behaviour {
  VR_TYPE(clScreenFader, vr::Behaviour)

 public:
  static constexpr int32_t cTEXTURE_WIDTH = 128;
  static constexpr int32_t cTEXTURE_HEIGHT = 128;
  static constexpr int32_t cTEXTURE_SIZE = 16384;
  static constexpr float cPAUSED_STEP = 0.016f;

  enum class enFadeState : int32_t { Null = 0, Fading = 1, Done = 2 };

  struct stFadeGUIAlpha {
    float pBegin = 0, pCurrent = 0, pEnd = 0;
  };
  struct stFadeGUI {
    int32_t pDepth = 0;  // drawing depth; identifies the fade
    stFadeGUIAlpha pAlpha;
  };
  struct stFade {
    bool pEnabled = false;  // still advancing
    enFadeState pSate = enFadeState::Null;
    float pDuration = 0;
    float pFrequency = 0;  // 1 / pDuration
    float pTime = 0;       // progress, 0 to 1 (and beyond)
    const vr::Texture* pTexture = nullptr;  // owned by the fader's texture cache
    stFadeGUI pGUI;
  };
  struct stTexture {
    vr::Rgba pColor;
    std::unique_ptr<vr::Texture> pT2D;  // 128 x 128 of the colour
  };

  // Starts, restarts or polls the fade at `aGUIDepth`: true while it runs, false once it is
  // done (deleting it then when aKillWhenDone). A call with other opacities restarts the fade
  // in place, keeping its colour and current opacity. Makes the fader if there is none.
  static bool mFade(int32_t aGUIDepth, vr::Rgba aColor, float aAlphaBegin, float aAlphaEnd, float aDuration,
                    bool aKillWhenDone);
  // Deletes the fade at that depth (the last one, if several); nothing if there is none.
  static void mFadeKill(int32_t aGUIDepth);

  // The live fader, or null (never makes one; tests and tools).
  static clScreenFader* mCurrent();
  // The first fade at that depth, or null.
  const stFade* mFind(int32_t aGUIDepth) const;

  bool pEnabled = false;  // set before the first frame; nothing advances until then
  std::vector<stFade> pFadeList;        // in creation order
  std::vector<stTexture> pTextureList;  // one texture per colour, kept while the fader lives

 protected:
  void onCreate() override;
  void onStart() override;
  // Advances every enabled fade; removes the fader when none is left.
  void onUpdate() override;
  // Draws every fade whose opacity is above 0 (done or not) over the whole screen.
  void onLateUpdate() override;
  void onDestroy() override;

 private:
  static clScreenFader* instance();
  const vr::Texture* mGetTexture(vr::Rgba aColor);
  static inline vr::Ref<clScreenFader> pInstance;
};
