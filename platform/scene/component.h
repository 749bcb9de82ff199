#pragma once
// Components attach to scene nodes. Behaviour is the component with a frame lifecycle.
#include <cstdint>

#include "platform/scene/handle.h"
#include "platform/scene/type_info.h"

namespace vr {

class SceneNode;
class World;
struct Contact;
class Routine;

class Component {
  VR_ROOT_TYPE(Component)

 public:
  Component() = default;
  virtual ~Component() = default;
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;

  // The node this component is attached to; valid for the component's whole life.
  SceneNode& node() const { return *node_; }
  NodeRef nodeRef() const;
  // Enabled flag of the component itself (the node may still be inactive).
  bool enabled() const { return enabled_; }
  // Switches the component on or off; behaviours get onEnable/onDisable when that changes
  // whether they are active and enabled.
  void setEnabled(bool on);
  // Enabled and on a node that is active in the hierarchy.
  bool isActiveAndEnabled() const;
  // Marked for destruction (it still exists until the end of the frame).
  bool isDestroying() const { return destroying_; }

 protected:
  // The component became active and enabled (also right after onCreate when it is).
  virtual void onEnable() {}
  // The component stopped being active and enabled, or is about to be destroyed.
  virtual void onDisable() {}

 private:
  friend class World;
  friend class SceneNode;
  friend class ComponentRefBase;
  SceneNode* node_ = nullptr;
  uint32_t slot_ = 0;
  uint32_t gen_ = 0;
  bool enabled_ = true;
  bool awake_ = false;     // onCreate has run
  bool live_ = false;      // last reported state of isActiveAndEnabled()
  bool destroying_ = false;
  virtual void lifecycleCreate() {}
  virtual void lifecycleDestroy() {}
  void syncLive();
};

// A component stepped by the frame loop. Timing of every hook:
//   onCreate      once, when the component exists and its node is first active; when cloned
//                 from a template, after every field of the clone is set (sibling components
//                 on other nodes may not have run theirs yet)
//   onStart       once, at the start of the first frame after creation in which it is active
//                 and enabled; every object of the scene exists by then
//   onUpdate      every frame while active and enabled, in creation order
//   onLateUpdate  every frame after all onUpdate calls and the physics step
//   onDestroy     once, at the end of the frame in which its node (or it) was destroyed
class Behaviour : public Component {
  VR_TYPE(Behaviour, Component)

 public:
  // Runs `routine` as part of this behaviour: it resumes after its waits and is dropped when
  // the behaviour is destroyed. The first step runs at once, up to its first wait.
  void startRoutine(Routine routine);
  // Drops every routine this behaviour started.
  void stopAllRoutines();
  bool started() const { return started_; }

 protected:
  virtual void onCreate() {}
  virtual void onStart() {}
  virtual void onUpdate() {}
  virtual void onLateUpdate() {}
  virtual void onDestroy() {}
  // A trigger volume entered this node's volume, or this node's trigger was entered.
  virtual void onTriggerEnter(const Contact&) {}
  // A solid volume touched this node's solid volume.
  virtual void onCollisionEnter(const Contact&) {}

 private:
  friend class World;
  friend class Physics;
  friend class Engine;
  bool started_ = false;
  uint32_t order_ = 0;                   // position in the world's step list
  uint32_t pendingSlot_ = UINT32_MAX;    // position in the world's start list, if waiting
  int32_t firstRoutine_ = -1;            // head of its chain in the world's routine list
  void lifecycleCreate() override;
  void lifecycleDestroy() override;
};

}  // namespace vr
