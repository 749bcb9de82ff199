#pragma once
// The ghost of the player's best winning run on the race's stage. While the race is live it
// records the car's place on the road 60 times a second of race time, rides the stored best
// run (if any, and if ghosts are on) as a see-through copy of the car, shows the time gap to it
// when the car reaches the finish line ("-1.2 s" ahead of it, "+0.8 s" behind), and keeps the
// run as the new best when the race is won faster. Placed on a child of the race engine; steps
// itself after the car and the camera (late update). Draws no random numbers and touches no
// physics, so seeded races play the same with or without a ghost.
#include <optional>
#include <string>

#include "platform/scene/component.h"
#include "platform/scene/handle.h"
#include "race/ghost/ghost_file.h"

namespace vr {
template <class T>
class TypeBuilder;
}

class clGhostRider : public vr::Behaviour {
  VR_TYPE(clGhostRider, vr::Behaviour)

 public:
  static void declare(vr::TypeBuilder<clGhostRider>& t);

  // Seconds the gap text stays up.
  float gapSeconds = 3.0f;
  // Road units behind the car's centre where the ghost starts to fade and where it is gone: a
  // ghost that falls behind would otherwise ride between the camera and the car.
  static constexpr float cFADE_FROM = 1.0f, cFADE_TO = 3.0f;

  // The share of the ghost's opacity it keeps when `aBehind` road units behind the car
  // (negative: ahead): 1 up to cFADE_FROM, 0 from cFADE_TO.
  static float mVisibility(float aBehind);

  // The gap text for `aGap` seconds (negative: ahead of the ghost), one decimal.
  static std::string mGapText(float aGap);

  // ---- inspection (tests, benchmarks) ----
  bool mHasGhost() const { return best_.has_value(); }
  vr::SceneNode* mGhostNode() const { return ghost_.get(); }
  const stGhostRun& mRecording() const { return run_; }
  // The race time at which the car reached the finish line; 0 before.
  float mFinishSeconds() const { return run_.finishSeconds; }

 protected:
  void onLateUpdate() override;

 private:
  // Finds the car and the stage once the race engine has built them; loads the best run.
  bool mSetUp();
  void mRecord(float dt);
  void mRide();
  // Every part of the ghost at `aShare` of its full opacity.
  void mSetOpacity(vr::SceneNode& aGhost, float aShare);
  void mFinish();

  bool setUp_ = false, started_ = false, recording_ = false, saved_ = false;
  std::string stage_;
  float finishZ_ = 0, raceTime_ = 0, opacity_ = 1;
  stGhostSample last_;
  stGhostRun run_;
  std::optional<stGhostRun> best_;
  vr::NodeRef car_, ghost_;
};
