/*
 * Turns the player's level into a set of draws and applies them to the listed objects by mode. The
 * draws are static: the first instance to start at a new level makes them and later ones at that
 * level reuse them, so equal modes on lists of equal length switch alike.
 */
#include "race/stage/level_collider_randomizer.h"

#include "platform/base/log.h"
#include "platform/base/random.h"
#include "race/stage/randomizer_modes.h"
#include "race/stage/stage_links.h"

void clLevelColliderRandomizer::declare(vr::TypeBuilder<clLevelColliderRandomizer>& t) {
  t.field<&clLevelColliderRandomizer::mode>("mode")
      .field<&clLevelColliderRandomizer::objectsToActivate>("objectsToActivate")
      .field<&clLevelColliderRandomizer::randomizeRotation>("randomizeRotation")
      .field<&clLevelColliderRandomizer::rotationRange>("rotationRange");
}

void clLevelColliderRandomizer::mResetStatics() {
  // -1 stands for no stored level, so the next mApply with a real level draws anew.
  currentLevel = -1;
  randomArray.fill(false);
  randomPickedOutIndex = 0;
}

void clLevelColliderRandomizer::onStart() { mApply(stage_links::playerLevel()); }

void clLevelColliderRandomizer::mApply(int32_t aLevel) {
  const int32_t n = static_cast<int32_t>(objectsToActivate.size());
  if (n >= cRANDOM_ARRAY_LENGTH)
    vr::logLine(
        "ERROR: objects to activate array is longer than the random array memory buffer. Out of range "
        "objects will be disabled!");
  if (aLevel != currentLevel) {
    currentLevel = aLevel;
    for (bool& b : randomArray) b = vr::Random::rangeInt(0, 2) == 0;
    randomPickedOutIndex = vr::Random::rangeInt(0, n);
  }
  // One pass, each object given its final state (and its rotation) once.
  for (int32_t i = 0; i < n; ++i) {
    bool show = true;
    switch (mode) {
      case eActivationMode::ALL_RANDOM:
        // The bound is tested first, so objects from index 50 on are hidden without reading past
        // the array.
        show = i < cRANDOM_ARRAY_LENGTH && randomArray[i];
        break;
      case eActivationMode::JUST_ONE:
        show = i == randomPickedOutIndex;
        break;
      case eActivationMode::ALL:
        show = true;
        break;
      case eActivationMode::ALL_BUT_ONE:
        show = i != randomPickedOutIndex;
        break;
    }
    // Rotations are drawn afresh for each object here; only the on/off choices are kept for the
    // level.
    stage_random::mVisit(objectsToActivate[i], show, randomizeRotation, rotationRange);
  }
  setEnabled(false);
}
