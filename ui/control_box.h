#pragma once
// Polls two screen regions (the lower and the upper part of the screen) or, as a keyboard, the
// left and right arrow keys (a pad's d-pad counts as those keys). Owned and asked by game code;
// enabled by mEnabled.
#include <array>
#include <cstdint>

#include "platform/input/input.h"
#include "platform/math/vec.h"
#include "core/geo_functions.h"

class clControlBox {
 public:
  enum class enControlType : int32_t { Null = 0, Keyboard = 1, Mouse = 2, Touch = 3 };
  enum class enControlButton : int32_t { Null = 0, RegionDown = 1, RegionUp = 2 };
  struct stControlRegion {
    clGeoFunctions::stRect pDown, pUp;
  };
  // Index 1: the left arrow, 2: the right arrow (0 is unused).
  static constexpr std::array<vr::Key, 3> cCONTROL_KEYCODE = {vr::Key::Unknown, vr::Key::Left, vr::Key::Right};

  // Mouse on desktop devices, else touch; the lower region covers the screen below its top
  // sixth, the upper one is empty; disabled.
  clControlBox();

  enControlType pType = enControlType::Null;
  stControlRegion pRegion;
  bool pEnabled = false;

  void mEnabled(bool aEnabled) { pEnabled = aEnabled; }
  // The control went down this frame (key; button inside the region; a touch began inside).
  bool mIsControlDown(int32_t aID) const;
  // The control is held; stores the pointer's position in aTouchPos when true.
  bool mIsControlPress(int32_t aID, vr::Vec2& aTouchPos) const;
  // The control went up this frame; true while disabled.
  bool mIsControlUp(int32_t aID) const;

 private:
  const clGeoFunctions::stRect* mRegion(int32_t aID) const;
  static bool mKey(int32_t aID, bool (vr::Input::*aKey)(vr::Key) const,
                   bool (vr::Input::*aPad)(vr::PadButton) const);
};
