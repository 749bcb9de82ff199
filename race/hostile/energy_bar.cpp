/*
 * Polls its bound target each frame and touches the gauge only when the health differs from
 * lastHpValue. A bound car takes precedence over an enemy in onUpdate. Reset readies the bar for
 * an enemy's next use, after the enemy has been assigned.
 */
#include "race/hostile/energy_bar.h"

#include "ui/menu_gauge.h"
#include "platform/scene/scene_node.h"
#include "platform/templates/type_registry.h"
#include "race/car/jumper.h"

void clEnergyBar::declare(vr::TypeBuilder<clEnergyBar>& t) {
  t.field<&clEnergyBar::gauge>("gauge").field<&clEnergyBar::gaugeRoot>("gaugeRoot");
}

void clEnergyBar::AssignEnemy(clEnemyBase* aEnemy) {
  enemy = aEnemy;
  if (!aEnemy) return;
  if (vr::SceneNode* pivot = aEnemy->healthBarPivot.get()) node().setParent(pivot, false);
  node().setLocalPosition({0, 0, 0});
  node().setLocalRotation(vr::Quat::identity());
}

void clEnergyBar::AssignCar(clJumper* aCar, vr::SceneNode* aPivot) {
  car = aCar;
  enemy = {};
  if (!aCar) return;
  node().setParent(aPivot ? aPivot : &aCar->node(), false);
  node().setLocalPosition({0, 0, 0});
  node().setLocalRotation(vr::Quat::identity());
  // Health of 0 or more cannot equal -1, so the first comparison fails and the gauge is set.
  lastHpValue = -1;  // drawn on the first frame
}

void clEnergyBar::mUpdateForCar(const clJumper& aCar) {
  // A car at full health without extra hits shows no bar, and neither does one at 0.
  const bool shown = aCar.health > 0 && (aCar.HasExtraHits() || aCar.health < aCar.maxHealth);
  if (shown != pCarShown) {
    pCarShown = shown;
    mShow(shown);
  }
  if (aCar.health == lastHpValue) return;
  lastHpValue = aCar.health;
  if (clMenuMeshGauge* g = gauge.get()) g->SetValue(aCar.maxHealth > 0 ? aCar.health / aCar.maxHealth : 0);
}

void clEnergyBar::mShow(bool aShown) {
  vr::SceneNode* root = gaugeRoot.get();
  if (!root) root = &node();
  if (root->activeSelf() != aShown) root->setActive(aShown);
}

void clEnergyBar::Reset() {
  clEnemyBase* e = enemy.get();
  // Remembering the present HP keeps onUpdate from redrawing the full gauge until the HP change.
  lastHpValue = e ? e->GetCurrentHP() : 0;
  if (clMenuMeshGauge* g = gauge.get()) g->SetValue(1);
  mShow(true);
}

void clEnergyBar::onUpdate() {
  if (const clJumper* c = car.get()) {
    mUpdateForCar(*c);
    return;
  }
  clEnemyBase* e = enemy.get();
  if (!e) return;
  const float current = e->GetCurrentHP();
  if (current == lastHpValue) return;
  lastHpValue = current;
  const float max = e->GetMaxHP();
  if (clMenuMeshGauge* g = gauge.get()) g->SetValue(max > 0 ? current / max : 0);
  // The bar stays hidden until Reset shows it again; a later rise in HP only moves the gauge.
  if (current <= 0) mShow(false);
}
