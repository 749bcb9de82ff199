#include "ui/menu_focus.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "ui/menu_touch_component.h"
#include "ui/swipe_control.h"
#include "platform/base/log.h"
#include "platform/input/controls.h"
#include "platform/input/input.h"
#include "platform/loop/time.h"
#include "platform/render/sprite_renderer.h"
#include "platform/scene/scene_node.h"
#include "platform/scene/world.h"
#include "platform/templates/node_template.h"

namespace {

struct State {
  std::vector<vr::Ref<clMenuTouchComponent>> buttons;
  vr::Ref<clMenuTouchComponent> focused;
  vr::NodeRef frame;
  bool shown = false;
  bool moved = false;  // the player moved the focus; else it follows the page's first choice
  uint64_t stepped = std::numeric_limits<uint64_t>::max();  // the world frame last stepped
  bool frameMissing = false;  // warned once
  // The world the handles belong to: a handle of another world could name anything in this one.
  const vr::World* world = nullptr;
  uint64_t worldFrame = 0;
};

State& state() {
  static State s;
  return s;
}

// The state, forgotten when the current world is another one (or began again) since last time.
State& stateOfThisWorld() {
  State& s = state();
  const vr::World* w = vr::World::current();
  const uint64_t f = w ? w->frame() : 0;
  if (w != s.world || f < s.worldFrame) {
    clMenuFocus::mReset();
    s.world = w;
  }
  s.worldFrame = f;
  return s;
}

// The candidate nearest `from` in direction (dx, dy); sideways distance counts double so the
// focus keeps to its row or column.
clMenuTouchComponent* nearestTowards(const std::vector<clMenuTouchComponent*>& all, clMenuTouchComponent* from,
                                     float dx, float dy) {
  vr::Vec2 a;
  if (!from->mScreenPoint(a)) return nullptr;
  clMenuTouchComponent* best = nullptr;
  float bestScore = std::numeric_limits<float>::max();
  for (clMenuTouchComponent* b : all) {
    vr::Vec2 p;
    if (b == from || !b->mScreenPoint(p)) continue;
    const float along = (p.x - a.x) * dx + (p.y - a.y) * dy;
    const float across = std::fabs((p.x - a.x) * dy - (p.y - a.y) * dx);
    if (along <= 1.f) continue;
    const float score = along + 2.f * across;
    if (score < bestScore) bestScore = score, best = b;
  }
  return best;
}

// The page's first choice: its focusFirst button, else the top-most, then left-most.
clMenuTouchComponent* firstChoice(const std::vector<clMenuTouchComponent*>& all) {
  clMenuTouchComponent* best = nullptr;
  vr::Vec2 bestAt;
  for (clMenuTouchComponent* b : all) {
    vr::Vec2 p;
    b->mScreenPoint(p);
    if (b->focusFirst) return b;
    if (!best || p.y > bestAt.y + 1.f || (std::fabs(p.y - bestAt.y) <= 1.f && p.x < bestAt.x)) best = b, bestAt = p;
  }
  return best;
}

}  // namespace

void clMenuFocus::mAdd(clMenuTouchComponent* aButton) {
  State& s = stateOfThisWorld();
  std::erase_if(s.buttons, [](const vr::Ref<clMenuTouchComponent>& r) { return !r.get(); });
  s.buttons.emplace_back(aButton);
}

clMenuTouchComponent* clMenuFocus::mFocused() { return stateOfThisWorld().focused.get(); }

bool clMenuFocus::mShown() {
  State& s = stateOfThisWorld();
  return s.shown && s.focused.get();
}

void clMenuFocus::mReset() {
  State& s = state();
  s.buttons.clear();
  s.focused = {};
  s.frame = {};
  s.shown = false;
  s.moved = false;
  s.stepped = std::numeric_limits<uint64_t>::max();
  s.world = nullptr;
  s.worldFrame = 0;
}

std::vector<clMenuTouchComponent*> clMenuFocus::mCandidates() {
  std::vector<clMenuTouchComponent*> out;
  vr::Vec2 p;
  for (const vr::Ref<clMenuTouchComponent>& r : state().buttons) {
    clMenuTouchComponent* b = r.get();
    if (b && b->keyFocus && b->touchEventsEnabled && !b->touchUpNotification.empty() &&
        !b->node().isDestroying() && b->mScreenPoint(p))
      out.push_back(b);
  }
  return out;
}

void clMenuFocus::mStep() {
  State& s = stateOfThisWorld();
  if (s.worldFrame == s.stepped) return;
  s.stepped = s.worldFrame;

  const vr::Input& in = vr::Input::get();
  using vr::controls::Nav;
  const std::vector<clMenuTouchComponent*> all =
      clSwipeControl::SwipeControlHasInputLock() ? std::vector<clMenuTouchComponent*>{} : mCandidates();
  clMenuTouchComponent* focused = s.focused.get();
  if (focused && std::find(all.begin(), all.end(), focused) == all.end()) focused = nullptr;
  // A page's first choice may wake after its other buttons (play wakes last): until the player
  // moves the focus, it goes there.
  if (!focused || !s.moved) {
    clMenuTouchComponent* first = firstChoice(all);
    if (first != focused) s.moved = false;
    focused = first;
  }

  if (focused) {
    const struct {
      Nav nav;
      float dx, dy;
    } moves[] = {{Nav::Up, 0, 1}, {Nav::Down, 0, -1}, {Nav::Left, -1, 0}, {Nav::Right, 1, 0}};
    for (const auto& m : moves) {
      if (!vr::controls::navPressed(in, m.nav)) continue;
      // The first key only shows where the focus is.
      if (s.shown)
        if (clMenuTouchComponent* next = nearestTowards(all, focused, m.dx, m.dy)) {
          focused = next;
          s.moved = true;
        }
      s.shown = true;
      break;
    }
    if (vr::controls::navPressed(in, Nav::Press)) {
      focused->mPressByKey();
      s.shown = true;
    }
  }
  if (vr::controls::navPressed(in, Nav::Back))
    for (clMenuTouchComponent* b : all)
      if (b->answersBack) {
        b->mPressByKey();
        break;
      }
  if (!in.keysInUse()) s.shown = false;
  s.focused = focused ? vr::Ref<clMenuTouchComponent>(focused) : vr::Ref<clMenuTouchComponent>();
  mPlaceFrame(focused, s.shown);
}

void clMenuFocus::mPlaceFrame(clMenuTouchComponent* aButton, bool aShow) {
  State& s = state();
  vr::SceneNode* frame = s.frame.get();
  if (!aShow || !aButton) {
    if (frame) frame->setActive(false);
    return;
  }
  if (!frame) {
    if (s.frameMissing) return;
    frame = vr::instantiate(vr::NodeTemplate(cFRAME_TEMPLATE), &aButton->node());
    if (!frame) {
      s.frameMissing = true;
      vr::logLine(std::string("WARNING: clMenuFocus: no focus frame (") + cFRAME_TEMPLATE + "); the focus is not shown");
      return;
    }
    s.frame = vr::NodeRef(frame);
  }
  if (frame->parent() != &aButton->node()) frame->setParent(&aButton->node(), false);
  vr::Vec2 centre, size;
  if (!aButton->mAreaBounds(centre, size)) return;
  frame->setLocalPosition({centre.x, centre.y, -0.06f});
  frame->setLocalScale({1, 1, 1});
  if (auto* sprite = frame->getComponent<vr::SpriteRenderer>()) {
    sprite->size = {size.x + 2 * cFRAME_INSET, size.y + 2 * cFRAME_INSET};
    // A slow breath, on the real clock: the frame also breathes over a paused race.
    const float t = float(vr::Time::unscaledTime());
    sprite->color.a = 0.8f + 0.2f * std::sin(t * 4.f);
  }
  frame->setActive(true);
}
