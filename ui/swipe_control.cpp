/*
 * Runs a carousel by moving one cursor node, the parent of the blocks, along a single axis. An
 * enabled update goes through press, glide, drag, release and scaling in that order, steered by
 * two flags: isRollOverStateOn while pressed, cursorAutoControl from the choice of a block until
 * the next press or snap. On release, momentum becomes a block index, TravelToBlockIndex sets the
 * target and later frames ease the cursor there until isIdle is set. The layout supplies the block
 * positions and travel bounds used by the other steps. The grip is static, shared by all
 * carousels.
 */
#include "ui/swipe_control.h"

#include <algorithm>
#include <cmath>

#include "ui/menu_support.h"
#include "platform/base/log.h"
#include "platform/base/platform_id.h"
#include "platform/camera/camera.h"
#include "platform/camera/virtual_screen.h"
#include "platform/input/input.h"
#include "platform/scene/layers.h"
#include "platform/scene/scene_node.h"
#include "platform/scene/world.h"
#include "platform/templates/type_registry.h"
#include "platform/touch/touch_area.h"
#include "platform/touch/touch_areas.h"
#include "core/notification_center.h"

namespace {
// A zero divisor or frame time counts as this.
constexpr float cTINY = 0.0001f;
// Seconds between two refreshes of the active index while moving (poolActiveIndex).
constexpr float cPOOL_INTERVAL = 0.05f;

float nonZero(float v) { return v == 0 ? cTINY : v; }
}  // namespace

void clSwipeControlBlock::declare(vr::TypeBuilder<clSwipeControlBlock>& t) {
  t.field<&clSwipeControlBlock::showSceneViewGizmos>("showSceneViewGizmos")
      .field<&clSwipeControlBlock::index>("index")
      .field<&clSwipeControlBlock::blockSize>("blockSize")
      .field<&clSwipeControlBlock::originalPosition>("originalPosition");
}

void clSwipeControl::declare(vr::TypeBuilder<clSwipeControl>& t) {
  t.field<&clSwipeControl::verticalControl>("verticalControl")
      .field<&clSwipeControl::isInputEnabled>("isInputEnabled")
      .field<&clSwipeControl::touchEventsEnabled>("touchEventsEnabled")
      .field<&clSwipeControl::touchDownNotification>("touchDownNotification")
      .field<&clSwipeControl::touchUpNotification>("touchUpNotification")
      .field<&clSwipeControl::blockSize>("blockSize")
      .field<&clSwipeControl::blockSpacing>("blockSpacing")
      .field<&clSwipeControl::overSwipeTolerance>("overSwipeTolerance")
      .field<&clSwipeControl::screenToSwipeRatio>("screenToSwipeRatio")
      .field<&clSwipeControl::momentumDecay>("momentumDecay")
      .field<&clSwipeControl::momentumAcc>("momentumAcc")
      .field<&clSwipeControl::momentumIndexFlingMultiplier>("momentumIndexFlingMultiplier")
      .field<&clSwipeControl::autoControlMaxSpeed>("autoControlMaxSpeed")
      .field<&clSwipeControl::autoControlAccelFactor>("autoControlAccelFactor")
      .field<&clSwipeControl::autoControlSnapDistance>("autoControlSnapDistance")
      .field<&clSwipeControl::scaleMode>("scaleMode")
      .field<&clSwipeControl::scalePivotOffset>("scalePivotOffset")
      .field<&clSwipeControl::scaleDownDistance>("scaleDownDistance")
      .field<&clSwipeControl::scaleInvisibleDistance>("scaleInvisibleDistance")
      .field<&clSwipeControl::hintMinIndex>("hintMinIndex")
      .field<&clSwipeControl::hintMaxIndex>("hintMaxIndex")
      .field<&clSwipeControl::blocks>("blocks")
      .field<&clSwipeControl::showSceneViewGizmos>("showSceneViewGizmos")
      .field<&clSwipeControl::isIdle>("isIdle")
      .field<&clSwipeControl::activeIndex>("activeIndex")
      .field<&clSwipeControl::poolActiveIndex>("poolActiveIndex");
}

// ---- the grip ----

bool clSwipeControl::SwipeControlHasInputLock() {
  // sGripHeld tells a holder that was destroyed, whose reference now reads null, from no holder at
  // all; without it a destroyed carousel could keep the buttons locked.
  if (!lastKnownInstance || (sGripHeld && !sGripHolder)) swipeControlHasGrip = false;
  if (!swipeControlHasGrip) sGripHeld = false;
  return swipeControlHasGrip;
}

void clSwipeControl::mForgetInstances() {
  lastKnownInstance = {};
  swipeControlHasGrip = false;
  sGripHolder = {};
  sGripHeld = false;
}

void clSwipeControl::mTakeGrip() {
  swipeControlHasGrip = true;
  sGripHolder = this;
  sGripHeld = true;
}

void clSwipeControl::mReleaseGrip() {
  // Unpressed carousels call this each frame, so without the holder check one of them would drop
  // the grip another has just taken.
  if (!sGripHeld || sGripHolder.get() != this) return;
  swipeControlHasGrip = false;
  sGripHolder = {};
  sGripHeld = false;
}

void clSwipeControl::onDisable() {
  // cursorAutoControl and isIdle stay as they are, so an interrupted glide goes on when updates
  // resume.
  isRollOverStateOn = false;
  mReleaseGrip();
}

// ---- creation and layout ----

void clSwipeControl::onCreate() {
  pCamera = clMenuSupport::menuCamera();
  if (!pCamera) vr::logLine("ERROR: No Menu Camera Found!");
  isIdle = true;
  isRollOverStateOn = false;
  cursorAutoControl = false;
  vr::SceneNode* c = node().world().createNode(cCURSOR_NAME, &node());
  c->setLocalPosition({0, 0, 0});
  cursor = c;
  // The same fraction of the screen swipes the carousel equally on every screen.
  screenToSwipeRatio *= 768.f / vr::VirtualScreen::height();
  // Empty references go first, so the loop below can dereference each entry and index matches the
  // place in the list.
  std::erase_if(blocks, [](const vr::Ref<clSwipeControlBlock>& b) { return !b; });
  for (size_t i = 0; i < blocks.size(); ++i) {
    clSwipeControlBlock* b = blocks[i].get();
    b->index = int32_t(i);
    b->blockSize = blockSize;
    b->node().setParent(c, false);
  }
  mLayoutBlocks();
  poolActiveIndexIntervalAcc = 0;
  activeIndex = 0;
  const int layer = vr::Layers::nameToLayer(cLAYER_NAME);
  if (layer < 0) {
    vr::logLine(std::string("WARNING: clSwipeControl: no layer named ") + cLAYER_NAME + " on " + node().name() +
                "; buttons over it may take its finger");
  } else {
    node().setLayer(layer);
    layerMaskSwipeControl = 1u << layer;
  }
  lastKnownInstance = this;
}

float clSwipeControl::mPitch() const {
  return verticalControl ? blockSize.y + blockSpacing.y : blockSize.x + blockSpacing.x;
}

// The cursor moves opposite to the block it centres. With a pitch of 4, block 2 lies at x = 8 in a
// row and needs the cursor at -8; in a column it lies at y = -8 and needs 8.
float clSwipeControl::mCentre(int32_t i) const { return verticalControl ? i * mPitch() : -i * mPitch(); }

void clSwipeControl::mLayoutBlocks() {
  const float p = mPitch();
  for (size_t i = 0; i < blocks.size(); ++i) {
    clSwipeControlBlock* b = blocks[i].get();
    if (!b) continue;
    vr::SceneNode& n = b->node();
    const float z = n.localPosition().z;
    const vr::Vec3 pos = verticalControl ? vr::Vec3{0, -float(i) * p, z} : vr::Vec3{float(i) * p, 0, z};
    n.setLocalPosition(pos);
    b->originalPosition = pos;
  }
  const int32_t n = mCount();
  // cursorMax belongs to the first reachable block and cursorMin to the last, whatever their
  // numeric order: five blocks at pitch 4 without hints give 0 and -16 in a row, but 0 and 16 in a
  // column.
  cursorMax = hintMinIndex > 0 && n > 0 ? mCentre(std::min(hintMinIndex, n - 1)) : 0;
  if (n == 0)
    cursorMin = 0;
  else if (hintMaxIndex <= 0)
    cursorMin = mCentre(n - 1);
  else  // a positive hint limits travel by index, as the near bound does
    cursorMin = mCentre(std::min(hintMaxIndex, n - 1));
}

void clSwipeControl::mAdopt(clSwipeControlBlock* b) {
  b->blockSize = blockSize;
  b->index = mCount();
  // Before creation there is no cursor; onCreate parents the listed blocks later.
  if (cursor) b->node().setParent(cursor.get(), false);
  blocks.emplace_back(b);
  mLayoutBlocks();
}

clSwipeControlBlock* clSwipeControl::AppendBlock() {
  vr::SceneNode* n = node().world().createNode("SwipeBlock" + std::to_string(mCount()));
  clSwipeControlBlock* b = n->addComponent<clSwipeControlBlock>();
  if (!b) {
    vr::logLine("ERROR: Unable to attach swipe control block script do block: " + n->name());
    return nullptr;
  }
  mAdopt(b);
  return b;
}

clSwipeControlBlock* clSwipeControl::AppendCustomBlock(vr::SceneNode* n) {
  if (!n) {
    vr::logLine("ERROR: Cannot add a null object to the swipe control!");
    return nullptr;
  }
  clSwipeControlBlock* b = n->getComponent<clSwipeControlBlock>();
  if (!b) {
    vr::logLine("ERROR: Unable to get swipe control block script from object: " + n->name());
    return nullptr;
  }
  mAdopt(b);
  return b;
}

// ---- travel ----

float clSwipeControl::cursorCoordinate() const { return cursor ? mAxis(cursor->localPosition()) : 0; }

// Only sets up the glide; onUpdate does the moving. Called during a press, it also stops the drag
// until the finger lifts or leaves and presses again.
void clSwipeControl::TravelToBlockIndex(int32_t idx) {
  if (idx < 0 || idx >= mCount() || !blocks[size_t(idx)]) return;
  cursorTargetPosition = -blocks[size_t(idx)]->originalPosition;
  if (hintMinIndex != 0 || hintMaxIndex != 0) {
    const float v = mAxis(cursorTargetPosition);
    // std::clamp needs ascending bounds, and in a column cursorMin is usually the larger number.
    const float c = std::clamp(v, std::min(cursorMin, cursorMax), std::max(cursorMin, cursorMax));
    if (c != v) {
      mSetAxis(cursorTargetPosition, c);
      momentum = 0;
    }
  }
  cursorAutoControl = true;
  isIdle = false;
  autoControlCurrentSpeed = autoControlMaxSpeed;
}

// Clearing cursorAutoControl makes the next unpressed update choose a block again; without
// momentum that is the nearest one, and the glide to it sets activeIndex. From a block beyond the
// hints it glides back to the bound.
void clSwipeControl::SnapToBlockIndex(int32_t idx) {
  if (idx < 0 || idx >= mCount() || !blocks[size_t(idx)] || !cursor) return;
  vr::Vec3 p = cursor->localPosition();
  mSetAxis(p, mAxis(-blocks[size_t(idx)]->originalPosition));
  cursor->setLocalPosition(p);
  momentum = 0;
  cursorAutoControl = false;
}

// The bounds swap roles for a column. Five blocks at pitch 4 with tolerance 1 may move from -17 to
// 1 in a row and from -1 to 17 in a column. Hitting a limit clears momentum, so pushing against
// the end leaves no fling.
float clSwipeControl::mCap(float c) {
  const float hi = verticalControl ? cursorMin + overSwipeTolerance : cursorMax + overSwipeTolerance;
  const float lo = verticalControl ? cursorMax - overSwipeTolerance : cursorMin - overSwipeTolerance;
  if (c > hi) {
    c = hi;
    momentum = 0;
  } else if (c < lo) {
    c = lo;
    momentum = 0;
  }
  return c;
}

void clSwipeControl::mWriteCursor(float c) {
  vr::Vec3 p = cursor->localPosition();
  mSetAxis(p, c);
  cursor->setLocalPosition(p);
}

// Compares world positions, so the cursor must be written first for the answer to fit the current
// frame. On a tie the lower index stays; -1 means there is no block.
int32_t clSwipeControl::mNearestBlock() const {
  const float self = mAxis(node().position());
  int32_t best = -1;
  float bestDist = 0;
  for (size_t i = 0; i < blocks.size(); ++i) {
    const clSwipeControlBlock* b = blocks[i].get();
    if (!b) continue;
    const float d = std::fabs(mAxis(b->node().position()) - self);
    if (best < 0 || d < bestDist) {
      best = int32_t(i);
      bestDist = d;
    }
  }
  return best;
}

// ---- input ----

vr::Vec3 clSwipeControl::mPointerLocal(vr::Vec2 screen) const {
  // Raw screen pixels go through the cursor's transform, so the result is no real place in the
  // scene. The drag uses only differences of such points, scaled by screenToSwipeRatio.
  return cursor->inverseTransformPoint({screen.x, screen.y, 0});
}

// screen is usable only when this returns true. The first touch outranks the mouse button, and a
// mouse press keeps the phase Moved, so release is reported for touches only.
bool clSwipeControl::mHitTest(bool& release, vr::Vec2& screen) const {
  release = false;
  const vr::Camera* cam = pCamera.get();
  if (!cam) return false;
  const vr::Input& in = vr::Input::get();
  vr::TouchPhase phase = vr::TouchPhase::Moved;
  if (in.touchCount() > 0) {
    const vr::Touch t = in.getTouch(0);
    screen = t.position;
    phase = t.phase;
  } else if (!vr::Platform::isMobile() && in.getButton("Fire1")) {
    screen = in.mousePosition();
  } else {
    return false;
  }
  const float depth = cam->orthographic ? 0.f : cam->nearPlane;
  const vr::Vec3 w = cam->screenToWorld({screen.x, screen.y, depth});
  // Holding the grip, only carousels answer: buttons lying over it cannot take the finger.
  const uint32_t mask = isRollOverStateOn ? layerMaskSwipeControl : vr::TouchAreas::kAllLayers;
  const vr::TouchArea* hit = vr::TouchAreas::pickArea({w.x, w.y}, mask);
  if (!hit || &hit->node() != &node()) return false;
  release = phase == vr::TouchPhase::Ended;
  return true;
}

void clSwipeControl::mPost(const std::string& aName) {
  if (touchEventsEnabled && !aName.empty()) clNotificationCenter::PostNotification(this, aName);
}

// ---- the frame ----

void clSwipeControl::onUpdate() {
  if (!isInputEnabled) {
    // Switched off in the middle of a press: the buttons get the screen back.
    isRollOverStateOn = false;
    mReleaseGrip();
    return;
  }
  if (!cursor) return;
  const float dt = clMenuSupport::frameStep();

  // 1. Press handling.
  bool release = false;
  vr::Vec2 screen;
  // The frame in which a touch ends still counts as pressed: it drags once more and keeps the
  // grip, which goes when a later frame finds no hit. A finger sliding off the area ends the press
  // without the up notification.
  if (mHitTest(release, screen)) {
    mTakeGrip();
    if (!isRollOverStateOn) {
      isIdle = false;
      isRollOverStateOn = true;
      cursorAutoControl = false;
      // Taking the start point here makes this frame's drag distance zero, so the press itself
      // causes no jump.
      lastScreenTouchPosition = mPointerLocal(screen);
      mPost(touchDownNotification);
    } else if (release) {
      mPost(touchUpNotification);
    }
  } else {
    isRollOverStateOn = false;
    mReleaseGrip();
  }

  // 2. Glide.
  if (cursorAutoControl && !isIdle) {
    const float target = mAxis(cursorTargetPosition);
    float c = cursorCoordinate();
    // Covers a share of the remaining way: 4 units off, at rate 7 and dt 0.02, it moves 0.56. Such
    // steps close in without quite arriving, hence the snap distance.
    c += (target - c) * autoControlCurrentSpeed * dt;
    bool snapped = false;
    if (std::fabs(target - c) < autoControlSnapDistance) {
      c = target;
      // cursorAutoControl stays set after arrival; clearing it here would let the release step
      // below choose a block again at once.
      isIdle = true;
      snapped = true;
    }
    c = mCap(c);
    autoControlCurrentSpeed += autoControlAccelFactor * dt;
    mWriteCursor(c);
    if (snapped) activeIndex = mNearestBlock();
  }

  // 3. Drag.
  if (isRollOverStateOn && !cursorAutoControl) {
    const vr::Vec3 now = mPointerLocal(screen);
    const float d = mAxis(now - lastScreenTouchPosition);
    // With the default factors, a steady d of 20 per 0.02 s adds 0.1 a frame before decay, so
    // momentum starts at 0.085 and levels off near 0.57.
    momentum = (momentum + d / nonZero(dt) * momentumAcc) * momentumDecay;
    mWriteCursor(mCap(cursorCoordinate() + d * screenToSwipeRatio));
    lastScreenTouchPosition = now;
  }

  // 4. Release: choose the block to glide to.
  if (!isRollOverStateOn && !cursorAutoControl) {
    // Past an end the first or last block is chosen outright; if hints are set, TravelToBlockIndex
    // then pulls the target back into their range.
    const float c = cursorCoordinate();
    const int32_t n = mCount();
    int32_t idx;
    if (!verticalControl) {
      if (c > cursorMax) {
        idx = 0;
      } else if (c < cursorMin) {
        idx = n - 1;
      } else {
        // The fling skips k blocks: a momentum of 0.57 gives 1.14, rounded to 1. Moving the cursor
        // right brings lower indices to the centre, so positive momentum subtracts.
        const int32_t k = int32_t(std::lround(std::fabs(momentum) * 10.f / 5.f));
        idx = mNearestBlock() + (momentum >= 0 ? -k : k);
      }
    } else {
      if (c < cursorMax) {
        idx = 0;
      } else if (c > cursorMin) {
        idx = n - 1;
      } else {
        // The signs are mirrored, as a growing y brings higher indices to the centre. With the
        // default multiplier a momentum of 20 gives k = 1.
        const int32_t k = int32_t(std::lround(std::fabs(momentum) * 10.f * momentumIndexFlingMultiplier));
        idx = mNearestBlock() + (momentum <= 0 ? -k : k);
      }
    }
    // With no blocks the upper bound would be -1, below the lower one, which std::clamp does not
    // allow.
    if (n > 0) TravelToBlockIndex(std::clamp(idx, 0, n - 1));
  }

  // 5. Keep the active index fresh while moving.
  if (poolActiveIndex && !isIdle) {
    poolActiveIndexIntervalAcc += dt;
    if (poolActiveIndexIntervalAcc > cPOOL_INTERVAL) {
      poolActiveIndexIntervalAcc = 0;
      activeIndex = mNearestBlock();
    }
  }

  // 6. Shrink and hide blocks by their distance.
  if (!isIdle) mScaleBlocks();
}

// Not called while idle, so a block appended at rest keeps its own scale and visibility until the
// next movement.
void clSwipeControl::mScaleBlocks() {
  const float pivot = (verticalControl ? scalePivotOffset.y : scalePivotOffset.x) + mAxis(node().position());
  const float D = scaleDownDistance, V = scaleInvisibleDistance;
  for (const auto& ref : blocks) {
    clSwipeControlBlock* b = ref.get();
    if (!b) continue;
    vr::SceneNode& n = b->node();
    const float d = std::fabs(pivot - mAxis(n.position()));
    if (d > V) {
      n.setActive(false);
      continue;
    }
    n.setActive(true);
    float s;
    switch (scaleMode) {
      case SCALE_MODE::SCALE_DEFAULT:
        // Two straight lines that meet at 0.5. With D = 4 and V = 5, distance 2 gives 0.75, 4.5
        // gives 0.25 and 5 gives 0. nonZero keeps D = 0 from yielding 0 / 0 at the pivot.
        s = d <= D ? 1.f - 0.5f * d / nonZero(D) : 0.5f * (1.f - (d - D) / nonZero(V - D));
        break;
      case SCALE_MODE::SCALE_BORDER:
        s = d <= D ? 1.f : 1.f - (d - D) / nonZero(V - D);
        break;
      default:  // SCALE_NONE: far blocks hide, scales stay
        // Goes on to the next block of the loop, so s is not read unset.
        continue;
    }
    n.setLocalScale({s, s, s});
  }
}
