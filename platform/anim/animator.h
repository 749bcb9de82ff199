#pragma once
// A small animation controller. It holds authored clips of keyed local position, rotation and
// scale of its node (or of a named child) and plays one at a time. A clip starts when its
// trigger is set (the trigger is used up by that), through play(), or at start as the default
// clip. A clip that ends holds its last pose, or hands over to its `next` clip; a looping clip
// wraps. Events at times along a clip call a handler of that name on the behaviours of the
// animator's node (World::callHandlers), for example "ANIM_EV_ANIMATION_ENDED".
//
// Time advances in onUpdate by the scaled frame time times `speed`. Tracks without keys leave
// their channel alone. With `applyRootMotion`, the position track of a clip that animates the
// animator's own node moves the node by the change of the keyed value each frame (the motion
// adds up and stays); without it the keyed value is the local position.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math/vec.h"
#include "platform/scene/component.h"
#include "platform/scene/handle.h"
#include "platform/scene/name_id.h"
#include "platform/templates/field_codec.h"

namespace vr {

template <class T>
class TypeBuilder;

// One key of a track: a value at a time (seconds from the clip's start). Rotation keys are
// Euler angles in degrees.
struct AnimKey {
  float time = 0;
  Vec3 value;
  static void declareFields(RecordFields<AnimKey>& f);
};

// A handler called by name when the clip's time reaches `time`.
struct AnimEvent {
  float time = 0;
  std::string handler;
  static void declareFields(RecordFields<AnimEvent>& f);
};

struct AnimClip {
  std::string name;
  std::string trigger;   // the trigger that starts this clip; empty: none
  float duration = 1;    // seconds; 0 or less ends at once
  bool loop = false;
  std::string next;      // clip started when this one ends (not looping); empty: hold the pose
  std::string target;    // path of the animated child below the animator's node; empty: the node
  std::vector<AnimKey> position;  // keys in increasing time
  std::vector<AnimKey> rotation;
  std::vector<AnimKey> scale;
  std::vector<AnimEvent> events;
  static void declareFields(RecordFields<AnimClip>& f);
  // The track's value at `t`: linear between keys, the first before them, the last after.
  // Precondition: the track has keys.
  static Vec3 sample(const std::vector<AnimKey>& track, float t);
};

class Animator : public Behaviour {
  VR_TYPE(Animator, Behaviour)

 public:
  static void declare(TypeBuilder<Animator>& t);

  // ---- template fields ----
  std::vector<AnimClip> clips;
  std::string defaultClip;       // started before the first frame; empty: none
  float speed = 1;               // time factor of every clip; 0 freezes, below 0 counts as 0
  bool applyRootMotion = false;  // see the file comment

  // Raises a trigger; it stays raised until a clip with that trigger starts or it is reset.
  void setTrigger(std::string_view name);
  // Lowers a trigger (nothing if it is not raised).
  void resetTrigger(std::string_view name);
  bool isTriggerSet(std::string_view name) const;

  // Starts the clip of that name from time 0 and applies its first pose now; an unknown name
  // logs a warning and changes nothing.
  void play(std::string_view clipName);
  // Stops playing; the pose stays as it is.
  void stop();
  // The clip playing or holding its last pose; nullptr when none.
  const AnimClip* currentClip() const;
  // Seconds into the current clip.
  float clipTime() const { return time_; }
  // A clip is running (not stopped, not ended and holding).
  bool isPlaying() const { return current_ >= 0 && !ended_; }

  // One step of `dt` seconds before `speed` (onUpdate passes the scaled frame time): starts a
  // triggered clip, advances the time, applies the pose and calls the events passed.
  void advance(float dt);

 protected:
  void onCreate() override;
  void onStart() override;
  void onUpdate() override;

 private:
  int findClip(std::string_view name) const;
  void start(int index);
  SceneNode* targetOf(const AnimClip& c);
  void applyPose(const AnimClip& c, float t);
  // Calls the events with from < time <= to (from < 0 includes time 0).
  void fireEvents(const AnimClip& c, float from, float to);

  std::vector<NameId> triggers_;  // raised, in the order they were set
  int current_ = -1;
  float time_ = 0;
  bool ended_ = false;
  bool firstStep_ = false;  // events at time 0 are still due
  Vec3 rootLast_;           // last keyed root position (root motion)
  int warnedClip_ = -1;     // clip whose missing target was logged last
};

// Registers the animator with the template type registry (once at start-up).
void registerAnimationTypes();

}  // namespace vr
