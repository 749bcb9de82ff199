#pragma once
// The behaviour on every particle template: it removes the particle node once all of its
// particle systems are over, and can stop looping systems (KillLoop). Each system has a
// record (clParticleData) that knows when the system ends: for a non-looping system, its
// duration + longest start lifetime + start delay after creation; after KillLoop(t), t seconds
// after the call. Times are game time (the scaled clock).
#include <string>
#include <vector>

#include "platform/scene/component.h"
#include "platform/scene/handle.h"
#include "platform/templates/field_codec.h"

namespace vr {
class ParticleSystem;
template <class T>
class TypeBuilder;
}  // namespace vr

class clEffectPool;

// One particle system of a template and its end time.
struct clParticleData {
  vr::Ref<vr::ParticleSystem> particleSystem;
  bool autoDestruct = false;     // the system ends by itself
  float lifeTime = 0;            // forced time to live (KillLoop(t))
  float deathTagTimeStamp = 0;   // game time of the KillLoop(t) call
  bool taggedForDestruction = false;
  bool forceTimeToLive = false;
  bool isDead = false;
  float estimatedAutoDestructLifeTime = 0;  // game time at which the system is over

  static void declareFields(vr::RecordFields<clParticleData>& f);

  // Clears the flags and computes the end time; without a system the record is dead (logged).
  void Init();
  // Whether the system is still alive; switches its emission off when its time is up.
  bool Process();
  // Once: the system stops looping and emitting and ends after its current particles.
  void KillLoop();
  // Once: the system ends `timeToLive` seconds from now, looping or not.
  void KillLoop(float timeToLive);

  // Seconds a system runs from its start until its last particle is gone.
  static float mRunTime(const vr::ParticleSystem& ps);
};

class clAutoDestructParticleSystem : public vr::Behaviour {
  VR_TYPE(clAutoDestructParticleSystem, vr::Behaviour)

 public:
  static void declare(vr::TypeBuilder<clAutoDestructParticleSystem>& t);

  bool autoDestruct = true;       // remove the node when every system is over
  bool overrideLayer = false;     // the platform's renderers have no sorting layers: no effect
  std::string sortingLayerName;
  // The systems (scene). Left empty in a template, every system of the node's subtree is
  // taken at creation; the non-looping ones end by themselves.
  std::vector<clParticleData> particles;
  // Set on a pooled copy: when it is over it goes back to this pool instead of being removed.
  vr::Ref<clEffectPool> pool;

  // Applies KillLoop() / KillLoop(timeToLive) to every record.
  void KillLoop();
  void KillLoop(float timeToLive);

 protected:
  // Every record runs Init().
  void onCreate() override;
  // Every record runs Process(); with autoDestruct and none alive, the node is destroyed (a
  // pooled copy goes back to its pool).
  void onLateUpdate() override;
};
