#pragma once
// The patrolling sentry, a plain behaviour on a track node (not pooled): as a mover it walks
// its patrol nodes in a loop or back and forth; when the player's car comes within 10 it turns
// its head active and seeks the car, gives up beyond 16, walks back to its patrol and waits
// half a second before patrolling again. Touching the car makes the car lose (its contact
// collider) and stops the seeking. Steps itself each frame by a fixed 0.016.
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "platform/math/vec.h"
#include "platform/scene/component.h"
#include "platform/scene/handle.h"
#include "platform/templates/field_codec.h"

namespace vr {
class Material;
class MeshRenderer;
template <class T>
class TypeBuilder;
}  // namespace vr

class clJumper;

class clSentry : public vr::Behaviour {
  VR_TYPE(clSentry, vr::Behaviour)

 public:
  enum class eState : int32_t { PATROL = 0, SEEK = 1, RETURN = 2, WAIT_BEFORE_PATROL = 3 };

  static constexpr float cFOLLOW_SPEED = 5.0f;
  static constexpr float cFAST_FOLLOW_SPEED = 10.0f;
  static constexpr float cPLAYER_TRACKING_DIST = 10.0f;
  static constexpr float cPLAYER_LOSE_TRACKING_DIST = 16.0f;
  static constexpr float cPLAYER_MAX_PROXIMITY = 1.4f;
  static constexpr float cPATROL_NODE_INTERPOLATION_SPEED = 5.0f;
  static constexpr float cSTEP = 0.016f;         // fixed per-frame step
  static constexpr float cTURN_BLEND = 0.32f;    // share of the heading turned per frame
  static constexpr float cWAIT_BEFORE_PATROL = 0.5f;

  bool isMover = false;                   // (scene) walks the patrol nodes
  bool isMoveBackForth = false;           // (scene) reverses at the ends instead of looping
  float moveSpeed = 1;
  std::vector<vr::NodeRef> moveNodeArray; // (scene) the patrol nodes, siblings of this node
  float moveInterpolationValue = 0;
  int32_t moveCurrentIndex = 0;
  int32_t moveTargetIndex = 1;
  int32_t moveNodeDirection = 1;
  eState currentState = eState::PATROL;
  float elapsedTime = 0;
  vr::Ref<vr::MeshRenderer> mrHead;       // (scene) the head, lit while seeking
  std::shared_ptr<vr::Material> matActive;    // (scene)
  std::shared_ptr<vr::Material> matInactive;  // (scene)
  vr::Ref<clJumper> jumper;               // the player's car, from the race engine

  static void declare(vr::TypeBuilder<clSentry>& t);

  void StartFollowingPlayer();
  // Also called by name ("StopFollowingPlayer") by the sentry's contact collider.
  void StopFollowingPlayer();

 protected:
  // Checks the patrol (a bad one disables the sentry), head inactive, the car, the first leg.
  void onStart() override;
  void onUpdate() override;

 private:
  // moveSpeed for the leg from moveCurrentIndex to moveTargetIndex.
  void mLegSpeed();
  // The next leg after reaching the target node.
  void mNextLeg();
  void mTurnToward(vr::Vec3 aWorldTarget);
  void mSetHead(const std::shared_ptr<vr::Material>& aMaterial);
  vr::Vec3 mPlayerPos() const;
  vr::SceneNode* mNode(int32_t aIndex) const;
};

namespace vr {
template <>
struct EnumNames<clSentry::eState> {
  static constexpr std::pair<const char*, int> names[] = {
      {"PATROL", 0}, {"SEEK", 1}, {"RETURN", 2}, {"WAIT_BEFORE_PATROL", 3}};
};
}  // namespace vr
