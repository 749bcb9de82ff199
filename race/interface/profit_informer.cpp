/*
 * Shows short coloured texts from a fixed set of elements. TryInform claims an idle element and
 * raises activeElementCount; the element's onUpdate then steps it from show to rise to idle and
 * reports back through the static instance, which lowers the count. The count only sets how far a
 * new text is lifted; whether an element is free is decided by its currentState.
 */
#include "race/interface/profit_informer.h"

#include <algorithm>

#include "platform/loop/time.h"
#include "platform/scene/scene_node.h"
#include "platform/templates/type_registry.h"
#include "platform/text/text_label.h"

void clProfitInformer::declare(vr::TypeBuilder<clProfitInformer>& t) {
  t.field<&clProfitInformer::elements>("elements")
      .field<&clProfitInformer::colorGrades>("colorGrades")
      .field<&clProfitInformer::sortZ>("sortZ");
}

void clProfitInformer::onCreate() { instance = this; }

void clProfitInformer::onDestroy() {
  // Clears the reference only while it still points here, so a newer informer that has registered
  // itself stays reachable.
  if (instance.get() == this) instance = {};
}

void clProfitInformer::TryInform(const std::string& txt, int32_t grade, vr::Vec3 pos) {
  clProfitInformerElement* free = nullptr;
  for (const auto& r : elements)
    if (clProfitInformerElement* e = r.get(); e && e->currentState == clProfitInformerElement::STATE_IDLE) {
      free = e;
      break;
    }
  if (!free) return;
  vr::Rgba color = vr::Rgba::white();
  if (grade >= 0 && size_t(grade) < colorGrades.size())
    color = colorGrades[size_t(grade)];
  else if (!colorGrades.empty())
    color = colorGrades[0];
  // Counted before use, so the new text is included: with two already showing, n is 3 and the
  // third text sits 1.2 higher and 2.03 further in z than pos.
  activeElementCount += 1;
  const float n = float(activeElementCount);
  free->Inform(txt, {pos.x + 0.5f, pos.y + 0.4f * n, pos.z + 2.f + 0.01f * n}, color);
}

void clProfitInformer::ElementFinished() { activeElementCount = std::max(0, activeElementCount - 1); }

void clProfitInformerElement::declare(vr::TypeBuilder<clProfitInformerElement>& t) {
  t.field<&clProfitInformerElement::txtInfo>("txtInfo");
}

void clProfitInformerElement::mPark() {
  if (vr::TextLabel* l = txtInfo.get()) l->setText("");
  node().setLocalPosition(cPARK_POSITION);
}

void clProfitInformerElement::onStart() { mPark(); }

void clProfitInformerElement::Inform(const std::string& txt, vr::Vec3 pos, vr::Rgba color) {
  if (vr::TextLabel* l = txtInfo.get()) {
    l->setText(txt);
    // Also replaces the alpha that the element's previous rise faded out.
    l->setColor(color);
  }
  node().setLocalPosition(pos);
  currentState = STATE_SHOW;
  elapsedTime = 0;
}

void clProfitInformerElement::onUpdate() {
  const float dt = vr::Time::deltaTime();
  switch (currentState) {
    case STATE_SHOW:
      elapsedTime += dt;
      if (elapsedTime > cPHASE_TIME) {
        currentState = STATE_RISE;
        elapsedTime = 0;
      }
      break;
    case STATE_RISE: {
      elapsedTime += dt;
      node().setLocalPosition(node().localPosition() + vr::Vec3(0, 10.f * dt, 2.f * dt));
      if (vr::TextLabel* l = txtInfo.get()) {
        vr::Rgba c = l->color();
        // Alpha is 1 - 2t: 0.5 after 0.25 s and 0 at 0.5 s, just as the phase ends. The clamp
        // keeps a long last frame from pushing it below 0.
        c.a = 1.f + (0.f - 1.f) * std::clamp(2.f * elapsedTime, 0.f, 1.f);
        l->setColor(c);
      }
      if (elapsedTime > cPHASE_TIME) {
        currentState = STATE_IDLE;
        elapsedTime = 0;
        mPark();
        if (clProfitInformer* p = clProfitInformer::instance.get()) p->ElementFinished();
      }
      break;
    }
    default:
      break;
  }
}
