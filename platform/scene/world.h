#pragma once
// The scene: owns every node and component, keeps the slot tables behind handles, runs the
// behaviour lifecycle steps and the deferred destruction. One world is current at a time.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/contact.h"
#include "platform/scene/handle.h"
#include "platform/scene/routine.h"
#include "platform/scene/scene_node.h"
#include "platform/scene/type_info.h"

namespace vr {

class World {
 public:
  World();
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // The current world (the last one constructed and not yet destroyed); handles resolve here.
  static World* current();

  // Creates an active node under `parent` (a root when nullptr), at the parent's origin.
  SceneNode* createNode(std::string name, SceneNode* parent = nullptr);

  // Destroys the node and its subtree at the end of the current frame (onDestroy then).
  void destroy(SceneNode* node);
  // Destroys the node once `seconds` of game time have passed.
  void destroyAfter(SceneNode* node, float seconds);
  // Destroys the node and its subtree now. Never call it on a node whose behaviour is running
  // the current call's own code further up the stack.
  void destroyImmediate(SceneNode* node);
  // Removes one component at the end of the frame.
  void destroyComponent(Component* c);

  // The node at a root path, "/Loader" or "/Loader/Child"; also "Loader/Child". nullptr if none.
  SceneNode* findByPath(std::string_view path) const;
  // The first active node of that name anywhere (roots first, then depth first); a name with a
  // '/' is taken as a path.
  SceneNode* findByName(std::string_view name) const;
  const std::vector<SceneNode*>& roots() const { return roots_; }
  size_t nodeCount() const { return liveNodes_; }

  // Calls the handler named `name` on every component of `node` that has one; components
  // without it are skipped silently, and so is a node (or component) destroyed earlier in the
  // frame. Returns how many handlers ran.
  int callHandlers(SceneNode& node, NameId name, const HandlerArg& arg = {});
  int callHandlers(SceneNode& node, std::string_view name, const HandlerArg& arg = {}) {
    return callHandlers(node, NameId(name), arg);
  }
  // Delivers a contact-enter report to the behaviours of `node`.
  void deliverContact(SceneNode& node, const Contact& contact, bool trigger);

  // ---- frame steps, called by the engine in this order ----
  // Starts the frame: objects created from now on start in the next frame.
  void beginFrame();
  // onStart for behaviours created before this frame that are active and enabled.
  void startPending();
  void update();
  void lateUpdate();
  // Resumes routines whose wait is over (after update, before physics).
  void tickRoutines();
  // Runs due delayed destructions and every destruction asked for during the frame.
  void endFrame();
  // Game time (scaled seconds since start) and real seconds; set by the engine each frame.
  void setTimes(double gameTime, double realTime) {
    gameTime_ = gameTime;
    realTime_ = realTime;
  }
  double gameTime() const { return gameTime_; }
  double realTime() const { return realTime_; }

  // Routine bookkeeping behind Behaviour::startRoutine / stopAllRoutines.
  void startRoutine(Behaviour* owner, Routine routine);
  void stopRoutines(Behaviour* owner);
  size_t routineCount() const { return routines_.size(); }
  uint64_t frame() const { return frame_; }

  // Runs onCreate (and onEnable) for components of this subtree that have not had it yet and
  // are on active nodes. The template cloner calls it once a clone is complete.
  void awaken(SceneNode& node);

 private:
  friend class SceneNode;
  friend class Component;
  friend SceneNode* detail::resolveNode(uint32_t, uint32_t);
  friend Component* detail::resolveComponent(uint32_t, uint32_t);
  template <class P>
  struct Slot {
    P* ptr = nullptr;
    uint32_t gen = 0;  // from the process-wide counter, when the slot is made and on each release
  };
  void registerComponent(Component* c);
  void unregisterComponent(Component* c);
  void destroyNow(SceneNode* node);
  // Takes every node of a destruction batch out of its parent's child list (or the roots),
  // one pass per list, so that destroying many siblings stays linear.
  void detachBatch(const std::vector<NodeRef>& batch);
  // A node goes before detached children of the batch that still wait: they become roots
  // (keeping their world pose) so their own destruction finds no dangling parent.
  void releaseDetachedChildren(SceneNode* node);
  void destroyComponentNow(Component* c);
  void stopRoutinesOf(Component* owner);
  void compactSteps();

  std::vector<Slot<SceneNode>> nodes_;
  std::vector<uint32_t> freeNodes_;
  std::vector<Slot<Component>> components_;
  std::vector<uint32_t> freeComponents_;
  std::vector<SceneNode*> roots_;
  size_t liveNodes_ = 0;

  std::vector<Behaviour*> steps_;  // creation order; nullptr where destroyed until compacted
  bool stepsHoles_ = false;
  std::vector<Behaviour*> pendingStart_;
  std::vector<uint64_t> pendingStartFrame_;
  std::vector<NodeRef> pendingDestroy_;
  std::vector<NodeRef> destroyBatch_;       // the batch endFrame is working through
  std::vector<SceneNode*> sweepParents_;    // scratch of detachBatch
  std::vector<ComponentRefBase> pendingComponentDestroy_;
  struct Delayed {
    NodeRef node;
    double due;
  };
  std::vector<Delayed> delayed_;
  struct RoutineEntry {
    ComponentRefBase owner;
    Routine routine;
    int32_t nextOfOwner = -1;  // the owner's routines form a chain through the list
  };
  // Relinks every owner's chain after the list was compacted.
  void relinkRoutines();
  std::vector<RoutineEntry> routines_;
  double gameTime_ = 0;
  double realTime_ = 0;
  uint64_t frame_ = 0;
  World* previous_ = nullptr;
};

}  // namespace vr
