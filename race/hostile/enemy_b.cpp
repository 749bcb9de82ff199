#include "race/hostile/enemy_b.h"

#include "platform/base/log.h"
#include "platform/base/random.h"
#include "platform/math/quat.h"
#include "platform/scene/layers.h"
#include "platform/scene/scene_node.h"
#include "platform/templates/type_registry.h"
#include "race/director/maestro.h"
#include "race/effects/game_fx.h"
#include "core/game_defs.h"

void clEnemy_B::declare(vr::TypeBuilder<clEnemy_B>&) {}

void clEnemy_B::onStart() {
  clEnemy_F::onStart();
  layerPlayerWallsIndex = vr::Layers::nameToLayer(clGameDefs::cLAYERMASK_WALLS);
  layerGroundIndex = vr::Layers::nameToLayer(clGameDefs::cLAYERMASK_GROUND);
  layerEnemyIndex = vr::Layers::nameToLayer(clGameDefs::cLAYERMASK_ENEMY);
  layerPlayerIndex = vr::Layers::nameToLayer(clGameDefs::cLAYERMASK_PLAYER);
}

void clEnemy_B::StartEnemy(vr::Vec3 pos, vr::Vec3 dir, int32_t metaBotIndex, int32_t speed) {
  if (skinArray.empty()) {
    vr::logLine("ERROR: Enemy skin length == 0. : " + node().name());
    mAbortStart();
    return;
  }
  bulletMetaBotIndex = metaBotIndex;
  hasFiredWaterSplash = false;
  const int32_t look = vr::Random::rangeInt(0, static_cast<int>(skinArray.size()));
  mLaunch(pos, dir, look, static_cast<float>(speed), defaultHP);
}

bool clEnemy_B::mStepAlive() {
  const clMaestro* m = maestro.get();
  if (hasFiredWaterSplash || !m) return false;
  const vr::Vec3 p = mPosition();
  if (p.y >= m->killAtY) return false;
  hasFiredWaterSplash = true;
  clGameFx::FireParticle(clGameDefs::cPARTICLE_PLAYER_EXPLODE, p);
  currentState = STATE_DEAD;
  Kill();
  return true;
}

void clEnemy_B::onCollisionEnter(const vr::Contact& c) {
  if (currentState != STATE_ACTIVE) return;
  const vr::SceneNode* other = c.other.get();
  if (!other || (other->layer() != layerPlayerWallsIndex && other->layer() != layerGroundIndex)) return;
  if (currentSkin >= 0 && currentSkin < cSPLATTER_LOOKS)
    mFireParticle(cSplatterParticle[static_cast<size_t>(currentSkin)], mPosition(), vr::Quat::euler(c.normal), false);
  currentState = STATE_DEAD;
  Kill();
}
