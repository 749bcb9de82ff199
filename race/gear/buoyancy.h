#pragma once
// A float on the water by the track (a buoy): bobs up and down and rocks about its z axis,
// each on its own timer that runs back and forth with a cosine ease, with ranges and times
// drawn once per appearance. With useCamRange it keeps still unless it lies between the race
// camera and camActivationRangeZ ahead of it, and draws new ranges when it comes into range
// again after having been too far ahead.
#include <cstdint>

#include "platform/scene/component.h"
#include "platform/templates/type_registry.h"

class clBuoyancy : public vr::Behaviour {
  VR_TYPE(clBuoyancy, vr::Behaviour)

 public:
  // A bob or tilt time that comes out as 0 (or less) uses this.
  static constexpr float cFALLBACK_TIME = 1.0f;

  // ---- settings (scene) ----
  bool axisTiltZ = false;          // rocks about z
  float axisTiltRangeZ = 2.0f;     // degrees either way
  float axisTiltRandZ = 0.2f;      // up to this much more, drawn
  bool dip = false;                // bobs up and down
  float dipRange = 0.3f;           // units either way
  float dipRangeRand = 0.1f;       // up to this much more, drawn
  float interpTime = 1.0f;         // seconds of one swing
  float interpRandRange = 0.5f;    // up to this much more, drawn
  bool useCamRange = true;
  float camActivationRangeZ = 100.0f;

  // ---- working values ----
  float finalTiltRange = 0;
  float finalDipRange = 0;
  float finalBobTime = 1;
  float finalTiltTime = 1;
  float bobTimer = 0;
  float tiltTimer = 0;
  float bobDirection = 1;
  float tiltDirection = 1;
  float bobBlend = 0;
  float tiltBlend = 0;
  float restZAngle = 0;
  float restHeight = 0;
  bool drawNewValues = false;

  static void declare(vr::TypeBuilder<clBuoyancy>& t);

 protected:
  // Draws the ranges and times, records the rest pose, both timers at half time.
  void onStart() override;
  // The range check, then both timers by the frame time.
  void onUpdate() override;

 private:
  // Draws the ranges of the swings that are on.
  void mDrawRanges();
  // Records the rest pose; both timers at half time, moving forward.
  void mRestartFromHere();
  // interpTime plus a drawn extra; a result of 0 or less is logged and replaced by 1.
  float mDrawTime() const;
  // One step of a timer bouncing between 0 and aTime; answers its eased blend.
  static float mStepTimer(float& aTimer, float& aDirection, float aTime, float aDt);
};
