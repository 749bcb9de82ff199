/*
 * Toggles one drawn component on a timer. onStart resolves the target type to a single renderer
 * reference, so the rest of the code need not know what kind it is. mReset sets the start
 * visibility and clears the counters, then onUpdate flips the visibility through mShow until a
 * counted mode reaches its end.
 */
#include "ui/menu_blink.h"

#include "ui/menu_support.h"
#include "platform/base/log.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/sprite_renderer.h"
#include "platform/scene/scene_node.h"
#include "platform/templates/type_registry.h"
#include "platform/text/text_label.h"

namespace {
using Mode = clMenuBlink::eBlinkMode;

bool startsShown(Mode m) {
  return m == Mode::ENDLESS_START_ACTIVE || m == Mode::COUNT_START_ACTIVE_END_ACTIVE ||
         m == Mode::COUNT_START_ACTIVE_END_INACTIVE;
}
bool endsShown(Mode m) { return m == Mode::COUNT_START_ACTIVE_END_ACTIVE || m == Mode::COUNT_START_INACTIVE_END_ACTIVE; }
bool endless(Mode m) { return m == Mode::ENDLESS_START_ACTIVE || m == Mode::ENDLESS_START_INACTIVE; }
}  // namespace

void clMenuBlink::declare(vr::TypeBuilder<clMenuBlink>& t) {
  t.field<&clMenuBlink::blinkMode>("blinkMode")
      .field<&clMenuBlink::currentState>("currentState")
      .field<&clMenuBlink::targetType>("targetType")
      .field<&clMenuBlink::srTarget>("srTarget")
      .field<&clMenuBlink::textMeshTarget>("textMeshTarget")
      .field<&clMenuBlink::meshTarget>("meshTarget")
      .field<&clMenuBlink::richTextTarget>("richTextTarget")
      .field<&clMenuBlink::targetBlinkCount>("targetBlinkCount")
      .field<&clMenuBlink::frequency>("frequency")
      .field<&clMenuBlink::autoStart>("autoStart")
      .field<&clMenuBlink::isShowing>("isShowing");
}

void clMenuBlink::onStart() {
  vr::SceneNode& own = node();
  switch (targetType) {
    case eTargetType::SPRITE_RENDERER:
      renderer = srTarget ? srTarget.get() : own.getComponent<vr::SpriteRenderer>();
      if (!renderer) vr::logLine("ERROR: No sprite renderer set or available on gameobject: " + own.name());
      break;
    case eTargetType::TEXT_MESH:
      // The label draws itself: it is the renderer to switch.
      renderer = textMeshTarget ? textMeshTarget.get() : own.getComponent<vr::TextLabel>();
      if (!renderer) vr::logLine("ERROR: No meshRenderer found on textMesh target or the object: " + own.name());
      break;
    case eTargetType::MESH:
      // Unlike the other cases, this one stores the component it found back into the public target
      // field.
      if (!meshTarget) meshTarget = own.getComponent<vr::MeshRenderer>();
      renderer = meshTarget.get();
      if (!renderer) vr::logLine("ERROR: No meshRenderer found on target or the object: " + own.name());
      break;
    case eTargetType::RICH_TEXT:
      renderer = richTextTarget ? richTextTarget.get() : own.getComponent<vr::TextLabel>();
      if (!renderer) vr::logLine("ERROR: No meshRenderer found on richText target or the object: " + own.name());
      break;
  }
  // Must follow the lookup above, because mShow switches the renderer found there.
  mReset();
  // Overwrites any earlier currentState, so autoStart alone decides whether blinking begins here.
  currentState = autoStart ? eBlinkState::BLINKING : eBlinkState::IDLE;
}

void clMenuBlink::Blink() {
  mReset();
  currentState = eBlinkState::BLINKING;
}

void clMenuBlink::mReset() {
  mShow(startsShown(blinkMode));
  elapsedTime = 0;
  blinkCount = 0;
}

void clMenuBlink::mShow(bool on) {
  isShowing = on;
  // Only the drawn component is switched, not the node. With no renderer isShowing still flips, so
  // a counted blink can end.
  if (vr::Component* r = renderer.getBase()) r->setEnabled(on);
}

void clMenuBlink::onUpdate() {
  if (currentState != eBlinkState::BLINKING) return;
  elapsedTime += clMenuSupport::frameStep();
  if (elapsedTime < frequency) return;
  // The excess time is dropped, so an interval lasts whole frames: with steps of 0.4 and a
  // frequency of 1, it toggles every 1.2 seconds.
  elapsedTime = 0;
  mShow(!isShowing);
  if (endless(blinkMode)) return;
  ++blinkCount;
  // Each toggle counts, hiding or showing, and the blink may run one past the target to end on the
  // right visibility. With a target of 5 and a shown start, toggle 5 hides: a mode ending hidden
  // stops there, while one ending shown stops at toggle 6. Even a target of 0 toggles at least
  // once.
  if (blinkCount >= targetBlinkCount && isShowing == endsShown(blinkMode)) currentState = eBlinkState::IDLE;
}
