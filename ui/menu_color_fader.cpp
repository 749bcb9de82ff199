/*
 * Drives a menu colour from one end to the other through a shared interpolator. FadeIn and FadeOut
 * only restart that interpolator and set currentState; onUpdate then does the work, stepping it,
 * mixing the two end colours and sending the result through mWrite to the sprite or label chosen
 * in onCreate. When a pass ends, style decides whether the fader goes idle or turns round.
 */
#include "ui/menu_color_fader.h"

#include "platform/base/log.h"
#include "platform/render/sprite_renderer.h"
#include "platform/scene/scene_node.h"
#include "platform/templates/type_registry.h"
#include "platform/text/text_label.h"

void clMenuColorFader::declare(vr::TypeBuilder<clMenuColorFader>& t) {
  t.field<&clMenuColorFader::initialState>("initialState")
      .field<&clMenuColorFader::style>("style")
      .field<&clMenuColorFader::fadeSprite>("fadeSprite")
      .field<&clMenuColorFader::textObject>("textObject")
      .field<&clMenuColorFader::fadedOutColor>("fadedOutColor")
      .field<&clMenuColorFader::fadedInColor>("fadedInColor")
      .field<&clMenuColorFader::lerpRgb>("lerpRgb")
      .field<&clMenuColorFader::interpolationTime>("interpolationTime")
      .field<&clMenuColorFader::DEBUG_FADE_OUT_REQUEST>("DEBUG_FADE_OUT_REQUEST")
      .field<&clMenuColorFader::DEBUG_FADE_IN_REQUEST>("DEBUG_FADE_IN_REQUEST");
}

void clMenuColorFader::onCreate() {
  currentState = previousState = initialState;
  if (!fadeSprite) fadeSprite = node().getComponent<vr::SpriteRenderer>();
  // Decided once: if the sprite goes away later, mWrite writes nothing rather than turning to the
  // label.
  targetIsSprite = bool(fadeSprite);
  if (!targetIsSprite) {
    if (!textObject) textObject = node().getComponent<vr::TextLabel>();
    if (!textObject) vr::logLine("ERROR: No sprite or Textmesh found!");
  }
  interpolator = clInterpolator(interpolationTime, 0, 0, false);
  loopCount = 0;
  // The start colour is the end the first fade leaves from, so a fader that begins by fading out
  // starts fully faded in. STATE_IDLE writes nothing and the target keeps its own colour.
  if (initialState == STATE::STATE_FADE_OUT)
    mWrite(fadedInColor);
  else if (initialState == STATE::STATE_FADE_IN)
    mWrite(fadedOutColor);
}

void clMenuColorFader::mWrite(vr::Rgba c) {
  if (targetIsSprite) {
    if (vr::SpriteRenderer* s = fadeSprite.get()) s->color = c;
  } else if (vr::TextLabel* l = textObject.get()) {
    l->setColor(c);
  }
}

void clMenuColorFader::FadeIn(bool bypass) {
  interpolator.reset();
  interpolator.start();
  currentState = STATE::STATE_FADE_IN;
  if (!bypass) loopCount = 0;
}

void clMenuColorFader::FadeOut(bool bypass) {
  interpolator.reset();
  interpolator.start();
  currentState = STATE::STATE_FADE_OUT;
  if (!bypass) loopCount = 0;
}

void clMenuColorFader::SetFadedIn() {
  mWrite(fadedInColor);
  previousState = STATE::STATE_FADE_IN;
}

void clMenuColorFader::SetFadedOut() {
  mWrite(fadedOutColor);
  previousState = STATE::STATE_FADE_OUT;
}

void clMenuColorFader::UpdateInterpolationTime(float t) {
  interpolationTime = t;
  interpolator.updateParameters(t, 0, 0);
}

void clMenuColorFader::onUpdate() {
  if (DEBUG_FADE_IN_REQUEST) {
    DEBUG_FADE_IN_REQUEST = false;
    FadeIn(false);
  }
  // Handled after the fade-in request, so when both are set in one frame the fade out wins.
  if (DEBUG_FADE_OUT_REQUEST) {
    DEBUG_FADE_OUT_REQUEST = false;
    FadeOut(false);
  }
  const bool fadingIn = currentState == STATE::STATE_FADE_IN;
  if (!fadingIn && currentState != STATE::STATE_FADE_OUT) return;

  const int32_t result = interpolator.process();
  const float v = interpolator.currentIntepolationValue;
  // Each fade runs between the fixed end colours, not from the colour on show when it was
  // requested.
  const vr::Rgba from = fadingIn ? fadedOutColor : fadedInColor;
  const vr::Rgba to = fadingIn ? fadedInColor : fadedOutColor;
  vr::Rgba c = vr::Rgba::lerp(from, to, v);
  // The mixed alpha is kept. With the default colours and v at 0.25, alpha is 0.25 fading in and
  // 0.75 fading out.
  if (!lerpRgb) c = {fadedInColor.r, fadedInColor.g, fadedInColor.b, c.a};
  mWrite(c);

  if (result != clInterpolator::DIR_CHANGED) return;
  switch (style) {
    case STYLE::STYLE_DEFAULT:
      previousState = currentState;
      currentState = STATE::STATE_IDLE;
      break;
    case STYLE::STYLE_LOOP:
      if (fadingIn)
        FadeOut(false);
      else
        FadeIn(false);
      break;
    case STYLE::STYLE_LOOP_ONCE:
      // The first finished pass makes the count 1 and turns round with the bypass set, which keeps
      // the count; the second makes it 2 and ends in STATE_IDLE. Resetting the count on the turn
      // would make it loop for ever.
      ++loopCount;
      if (loopCount >= 2)
        currentState = STATE::STATE_IDLE;
      else if (fadingIn)
        FadeOut(true);
      else
        FadeIn(true);
      break;
  }
}
