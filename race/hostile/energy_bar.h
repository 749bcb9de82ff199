#pragma once
// The health bar over a hostile actor ("Game/EnergyBar"): cloned by the actor before its first
// frame and bound to it; it shows current / maximum HP on a mesh gauge whenever the HP change
// and hides at 0 HP. Bound to the player's car instead, it shows the car's health and only
// while there is something to show: the car has extra hits, or has lost some health. Steps
// itself each frame.
#include "platform/scene/component.h"
#include "platform/scene/handle.h"
#include "race/actors/enemy_base.h"

namespace vr {
template <class T>
class TypeBuilder;
}  // namespace vr

class clMenuMeshGauge;
class clJumper;

class clEnergyBar : public vr::Behaviour, public clEnemyHealthBarLink {
  VR_TYPE(clEnergyBar, vr::Behaviour)

 public:
  vr::Ref<clMenuMeshGauge> gauge;  // (scene) the filling bar
  vr::Ref<clEnemyBase> enemy;      // the actor shown
  vr::Ref<clJumper> car;           // or the player's car
  vr::NodeRef gaugeRoot;           // (scene) shown and hidden as a whole
  float lastHpValue = 0;

  static void declare(vr::TypeBuilder<clEnergyBar>& t);

  // Under the actor's healthBarPivot at its origin, unturned; bound to the actor.
  void AssignEnemy(clEnemyBase* aEnemy);
  // Under `aPivot` (the car's node without one) at its origin, unturned; bound to the car.
  void AssignCar(clJumper* aCar, vr::SceneNode* aPivot);
  // Full and shown, lastHpValue = the actor's HP; at every hand-out of the actor.
  void Reset();

  void mAssignEnemy(clEnemyBase* aEnemy) override { AssignEnemy(aEnemy); }
  void mResetBar() override { Reset(); }

 protected:
  void onUpdate() override;

 private:
  void mShow(bool aShown);
  void mUpdateForCar(const clJumper& aCar);
  bool pCarShown = true;
};
