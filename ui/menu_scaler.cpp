/*
 * Plays scale animations one leg at a time: ScaleIn and ScaleOut restart the shared interpolator
 * and set currentState, and onUpdate turns the interpolated value into a scale until the leg ends.
 * The style then either goes idle or chains another leg by calling ScaleIn or ScaleOut again.
 * loopCount tells the two legs of the loop-once and overshot styles apart, so their chained calls
 * pass true to keep it, while false begins again at leg zero.
 */
#include "ui/menu_scaler.h"

#include "platform/scene/scene_node.h"
#include "platform/templates/type_registry.h"

void clMenuScaler::declare(vr::TypeBuilder<clMenuScaler>& t) {
  t.field<&clMenuScaler::initialState>("initialState")
      .field<&clMenuScaler::style>("style")
      .field<&clMenuScaler::scaleSprite>("scaleSprite")
      .field<&clMenuScaler::scaledOutScale>("scaledOutScale")
      .field<&clMenuScaler::scaledInScale>("scaledInScale")
      .field<&clMenuScaler::overshot>("overshot")
      .field<&clMenuScaler::proportionalOvershotTime>("proportionalOvershotTime")
      .field<&clMenuScaler::interpolationTime>("interpolationTime")
      .field<&clMenuScaler::interpolationLoopDelay>("interpolationLoopDelay")
      .field<&clMenuScaler::DEBUG_SCALE_OUT_REQUEST>("DEBUG_SCALE_OUT_REQUEST")
      .field<&clMenuScaler::DEBUG_SCALE_IN_REQUEST>("DEBUG_SCALE_IN_REQUEST");
}

vr::SceneNode* clMenuScaler::target() const {
  vr::SceneNode* n = scaleSprite.get();
  return n ? n : &node();
}

void clMenuScaler::mSetScale(vr::Vec3 s) { target()->setLocalScale(s); }

void clMenuScaler::onCreate() {
  if (!scaleSprite) scaleSprite = node().ref();
  currentState = initialState;
  interpolator = clInterpolator(interpolationTime, 0, interpolationLoopDelay, false);
  loopCount = 0;
  // A leg begins at its opposite end, so a node due to scale out is first put at scaledInScale.
  // With STATE_IDLE the node keeps the scale it has.
  if (initialState == STATE::STATE_SCALE_OUT)
    mSetScale(scaledInScale);
  else if (initialState == STATE::STATE_SCALE_IN)
    mSetScale(scaledOutScale);
}

void clMenuScaler::ScaleIn(bool bypass) {
  if (!bypass) loopCount = 0;
  interpolator.updateParameters(interpolationTime, 0, interpolationLoopDelay);
  interpolator.reset();
  interpolator.start();
  currentState = STATE::STATE_SCALE_IN;
}

void clMenuScaler::ScaleOut(bool bypass) {
  if (!bypass) loopCount = 0;
  float time = interpolationTime, delay = interpolationLoopDelay;
  // Only scaling out has this proportional timing: with overshot 0.2 and interpolationTime 1 each
  // leg lasts 0.2 s, while ScaleIn keeps the full second.
  if (style == STYLE::STYLE_OVERSHOT && proportionalOvershotTime) {
    time = interpolationTime * overshot;
    delay = overshot * interpolationLoopDelay;
  }
  interpolator.updateParameters(time, 0, delay);
  interpolator.reset();
  interpolator.start();
  currentState = STATE::STATE_SCALE_OUT;
}

void clMenuScaler::SetScaledIn() {
  // Going idle also abandons a running leg, because onUpdate then returns before it touches the
  // interpolator.
  mSetScale(scaledInScale);
  currentState = STATE::STATE_IDLE;
}

void clMenuScaler::SetScaledOut() {
  mSetScale(scaledOutScale);
  currentState = STATE::STATE_IDLE;
}

void clMenuScaler::onUpdate() {
  // With both toggles set the scale-out wins, as it is handled last and restarts the interpolator.
  if (DEBUG_SCALE_IN_REQUEST) {
    DEBUG_SCALE_IN_REQUEST = false;
    ScaleIn(false);
  }
  if (DEBUG_SCALE_OUT_REQUEST) {
    DEBUG_SCALE_OUT_REQUEST = false;
    ScaleOut(false);
  }
  const bool scalingIn = currentState == STATE::STATE_SCALE_IN;
  if (!scalingIn && currentState != STATE::STATE_SCALE_OUT) return;

  const int32_t result = interpolator.process();
  const float v = interpolator.currentIntepolationValue;
  const vr::Vec3 over = scaledInScale + vr::Vec3(overshot, overshot, overshot);
  vr::Vec3 from, to;
  // The second leg returns to where the first began. With scaledInScale 1 and overshot 0.2 a
  // scale-out runs from 1 to 1.2 and back to 1, so it does not use scaledOutScale.
  if (style == STYLE::STYLE_OVERSHOT) {
    if (loopCount == 0) {
      from = scalingIn ? scaledOutScale : scaledInScale;
      to = over;
    } else {
      from = over;
      to = scalingIn ? scaledOutScale : scaledInScale;
    }
  } else {
    from = scalingIn ? scaledOutScale : scaledInScale;
    to = scalingIn ? scaledInScale : scaledOutScale;
  }
  mSetScale(clInterpolator::LerpEx(from, to, v));

  if (result != clInterpolator::DIR_CHANGED) return;
  switch (style) {
    case STYLE::STYLE_DEFAULT:
      currentState = STATE::STATE_IDLE;
      break;
    case STYLE::STYLE_LOOP:
      if (scalingIn)
        ScaleOut(false);
      else
        ScaleIn(false);
      break;
    case STYLE::STYLE_LOOP_ONCE:
      // Leg one makes the count 1 and turns round; leg two makes it 2 and goes idle. Passing false
      // below would zero the count and the loop would not end.
      ++loopCount;
      if (loopCount >= 2)
        currentState = STATE::STATE_IDLE;
      else if (scalingIn)
        ScaleOut(true);
      else
        ScaleIn(true);
      break;
    case STYLE::STYLE_OVERSHOT:
      if (loopCount == 0) {
        loopCount = 1;
        if (scalingIn)
          ScaleIn(true);
        else
          ScaleOut(true);
      } else {
        currentState = STATE::STATE_IDLE;
      }
      break;
  }
}
