#pragma once
// The swipe carousel: a row (or column) of equal blocks under a child node "Cursor" that the
// player drags along one axis; on release it glides, carried by the fling's momentum, onto a
// block, which becomes the active index. Blocks shrink and vanish with their distance from the
// centre. While a finger holds a carousel it has the grip: every touch button ignores the
// screen until the finger lifts or leaves the carousel's touch area. Steps itself each frame
// by the menu frame step; nothing happens while input is disabled.
//
// The grip belongs to the carousel that took it: only that one lets it go, and it does so as
// well when it is disabled (component, node or isInputEnabled) or destroyed, so buttons never
// stay dead behind a carousel that stopped running.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/math/vec.h"
#include "platform/scene/component.h"
#include "platform/scene/handle.h"
#include "platform/templates/field_codec.h"

namespace vr {
class Camera;
template <class T>
class TypeBuilder;
}  // namespace vr

// One block of a carousel; laid out by its carousel, no behaviour of its own.
class clSwipeControlBlock : public vr::Component {
  VR_TYPE(clSwipeControlBlock, vr::Component)

 public:
  static void declare(vr::TypeBuilder<clSwipeControlBlock>& t);

  bool showSceneViewGizmos = true;  // scene-editor marker only
  int32_t index = 0;                // place in the carousel's list
  vr::Vec2 blockSize;
  vr::Vec3 originalPosition;        // local position under the cursor
};

class clSwipeControl : public vr::Behaviour {
  VR_TYPE(clSwipeControl, vr::Behaviour)

 public:
  enum class SCALE_MODE : int32_t { SCALE_DEFAULT = 0, SCALE_BORDER = 1, SCALE_NONE = 2 };

  static constexpr const char* cLAYER_NAME = "SwipeControl";
  static constexpr const char* cCURSOR_NAME = "Cursor";

  static inline vr::Ref<clSwipeControl> lastKnownInstance;  // the carousel created last
  static inline bool swipeControlHasGrip = false;           // a finger holds a carousel

  static void declare(vr::TypeBuilder<clSwipeControl>& t);

  // swipeControlHasGrip; the grip is cleared first once the last carousel created, or the
  // carousel holding the grip, no longer exists. Read by every touch component each frame.
  static bool SwipeControlHasInputLock();
  // Forgets the last instance and the grip (a world ends: shutdown, between tests).
  static void mForgetInstances();

  // ---- authored ----
  bool verticalControl = false;  // a column (axis y) instead of a row (axis x)
  bool isInputEnabled = true;
  bool touchEventsEnabled = false;
  std::string touchDownNotification;  // posted when a press starts
  std::string touchUpNotification;    // posted when a finger is lifted on the carousel
  vr::Vec2 blockSize;
  vr::Vec2 blockSpacing;
  float overSwipeTolerance = 1;       // how far past the end blocks it may be dragged
  float screenToSwipeRatio = 0.01f;   // rescaled at creation by 768 / screen height
  float momentumDecay = 0.85f;
  float momentumAcc = 0.0001f;
  float momentumIndexFlingMultiplier = 0.005f;  // column mode
  float autoControlMaxSpeed = 7;      // starting glide rate per second
  float autoControlAccelFactor = 0.5f;
  float autoControlSnapDistance = 0.008f;
  SCALE_MODE scaleMode = SCALE_MODE::SCALE_DEFAULT;
  vr::Vec2 scalePivotOffset;
  float scaleDownDistance = 4;
  float scaleInvisibleDistance = 5;
  int32_t hintMinIndex = 0;  // limits of travel by block index; 0: none
  int32_t hintMaxIndex = 0;
  std::vector<vr::Ref<clSwipeControlBlock>> blocks;
  bool showSceneViewGizmos = true;  // scene-editor marker only
  bool poolActiveIndex = false;     // refresh activeIndex while moving

  // ---- state ----
  bool isIdle = true;
  int32_t activeIndex = 0;

  // Glides to block `idx`; ignored outside [0, n - 1].
  void TravelToBlockIndex(int32_t idx);
  // Jumps to block `idx`; ignored outside [0, n - 1]. The next frame settles on it.
  void SnapToBlockIndex(int32_t idx);
  // A new empty block node "SwipeBlock<index>" at the end; null (logged) if it cannot be made.
  clSwipeControlBlock* AppendBlock();
  // Adopts a node that carries a block; null (logged) for no node or a node without one.
  clSwipeControlBlock* AppendCustomBlock(vr::SceneNode* node);
  int32_t GetActiveIndex() const { return activeIndex; }

  // For tests and diagnostics.
  vr::SceneNode* cursorNode() const { return cursor.get(); }
  float cursorCoordinate() const;
  float cursorMaxBound() const { return cursorMax; }
  float cursorMinBound() const { return cursorMin; }
  float currentMomentum() const { return momentum; }
  bool isGliding() const { return cursorAutoControl; }
  bool isPressed() const { return isRollOverStateOn; }

 protected:
  // Camera, cursor, ratio, block layout, layer; becomes the last known instance.
  void onCreate() override;
  void onUpdate() override;
  // Lets the grip go when this carousel holds it (also runs before destruction).
  void onDisable() override;

 private:
  bool mHitTest(bool& release, vr::Vec2& screen) const;
  void mTakeGrip();
  void mReleaseGrip();
  void mLayoutBlocks();
  void mAdopt(clSwipeControlBlock* b);
  // Centring cursor coordinate of block i.
  float mCentre(int32_t i) const;
  float mPitch() const;
  int32_t mCount() const { return int32_t(blocks.size()); }
  float mAxis(vr::Vec3 v) const { return verticalControl ? v.y : v.x; }
  void mSetAxis(vr::Vec3& v, float c) const { (verticalControl ? v.y : v.x) = c; }
  float mCap(float c);
  void mWriteCursor(float c);
  int32_t mNearestBlock() const;
  vr::Vec3 mPointerLocal(vr::Vec2 screen) const;
  void mScaleBlocks();
  void mPost(const std::string& aName);

  vr::Ref<vr::Camera> pCamera;
  vr::NodeRef cursor;
  bool isRollOverStateOn = false;
  bool cursorAutoControl = false;
  float cursorMax = 0;
  float cursorMin = 0;
  vr::Vec3 lastScreenTouchPosition;
  float momentum = 0;
  vr::Vec3 cursorTargetPosition;
  float autoControlCurrentSpeed = 0;
  float poolActiveIndexIntervalAcc = 0;
  uint32_t layerMaskSwipeControl = 0xffffffffu;

  static inline vr::Ref<clSwipeControl> sGripHolder;  // the carousel that took the grip
  static inline bool sGripHeld = false;                // sGripHolder was set
};

namespace vr {
template <>
struct EnumNames<clSwipeControl::SCALE_MODE> {
  static constexpr std::pair<const char*, int> names[] = {
      {"SCALE_DEFAULT", 0}, {"SCALE_BORDER", 1}, {"SCALE_NONE", 2}};
};
}  // namespace vr
