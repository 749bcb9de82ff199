/*
 * Decides object by object, in one pass, what is shown. Modes built on a single pick draw its
 * index before the loop, while the random modes draw once per object inside it. Nothing is kept
 * between calls, so instances do not influence each other.
 */
#include "race/stage/random_start_activation.h"

#include "platform/base/random.h"
#include "race/stage/randomizer_modes.h"

void clRandomStartActivation::declare(vr::TypeBuilder<clRandomStartActivation>& t) {
  t.field<&clRandomStartActivation::mode>("mode")
      .field<&clRandomStartActivation::objectsToActivate>("objectsToActivate")
      .field<&clRandomStartActivation::randomizeRotation>("randomizeRotation")
      .field<&clRandomStartActivation::rotationRange>("rotationRange")
      .field<&clRandomStartActivation::maxCap>("maxCap");
}

void clRandomStartActivation::onStart() { mApply(); }

void clRandomStartActivation::mApply() {
  const int32_t n = static_cast<int32_t>(objectsToActivate.size());
  // Matches no index, so JUST_ONE_OR_NONE hides everything when its coin toss fails.
  int32_t picked = -1;
  switch (mode) {
    case eActivationMode::JUST_ONE:
    case eActivationMode::ALL_BUT_ONE:
      picked = vr::Random::rangeInt(0, n);
      break;
    case eActivationMode::JUST_ONE_OR_NONE:
      if (vr::Random::rangeInt(0, 2) == 0) picked = vr::Random::rangeInt(0, n);
      break;
    default:
      break;
  }
  int32_t chosen = 0;
  for (int32_t i = 0; i < n; ++i) {
    bool show = true;
    switch (mode) {
      case eActivationMode::ALL_RANDOM:
        show = vr::Random::rangeInt(0, 2) == 0;
        break;
      case eActivationMode::JUST_ONE:
      case eActivationMode::JUST_ONE_OR_NONE:
        show = i == picked;
        break;
      case eActivationMode::ALL:
        show = true;
        break;
      case eActivationMode::ALL_BUT_ONE:
        show = i != picked;
        break;
      case eActivationMode::ALL_RANDOM_MAX_CAP:
        // The cap favours the front of the list: with maxCap 3 and draws yes, no, yes, yes, yes,
        // objects 0, 2 and 3 are shown and 4 is hidden. The draw stands first, so each object uses
        // one even after the cap is reached.
        show = vr::Random::rangeInt(0, 2) == 0 && chosen < maxCap;
        if (show) ++chosen;
        break;
    }
    stage_random::mVisit(objectsToActivate[i], show, randomizeRotation, rotationRange);
  }
  setEnabled(false);
}
