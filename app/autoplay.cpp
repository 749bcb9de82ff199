#include "app/autoplay.h"

#include <algorithm>
#include <cmath>

#include "platform/input/input.h"
#include "platform/scene/scene_node.h"
#include "race/actors/enemy_a.h"
#include "race/actors/enemy_base.h"
#include "race/actors/enemy_factory.h"
#include "race/car/jumper.h"
#include "race/director/engine.h"
#include "race/director/maestro.h"
#include "shell/core/flow_links.h"
#include "shell/core/game_refs.h"
#include "shell/game_manager.h"

namespace {

// Frames the stand-in waits on a page before it answers, about what a person takes.
constexpr int64_t kMainMenuWait = 40;
constexpr int64_t kGameOverWait = 90;
// How far ahead the steering looks, and the half-width a car takes on the road.
constexpr float kLookAhead = 30.f;
constexpr float kCarHalfWidth = 0.95f;

clGameManager* gameManager() { return clGameRefs::pGameManager.get(); }

int32_t pageOnScreen() {
  const clMenuManagerLink* m = shell_links::find<clMenuManagerLink>(clGameRefs::pMenuManager.pObject.get());
  return m ? m->mActiveSubMenuIndex() : -1;
}

}  // namespace

void clAutoplay::feed(vr::Input& input, int64_t frame) {
  menus(frame);
  if (mode_ != Mode::MenusOnly) race(input);
}

void clAutoplay::menus(int64_t frame) {
  clGameManager* gm = gameManager();
  if (!gm) return;
  int want = -1;
  if (gm->mPrgCtrl() == clGameManager::enPrgCtrl::MainMenu && gm->mMainMenuCtrl() == clGameManager::enMenuCtrl::Idle)
    want = 0;
  else if (pageOnScreen() == clGameManager::cMENU_GAME_OVER && gm->mPrgCtrl() == clGameManager::enPrgCtrl::Null)
    want = 2;
  if (want != menuWaitFor_) {
    menuWaitFor_ = want;
    menuWaitFrom_ = frame;
    return;
  }
  if (want == 0 && frame - menuWaitFrom_ >= kMainMenuWait) {
    gm->mEventMainMenuBtPlay();
    menuWaitFor_ = -1;
  } else if (want == 2 && frame - menuWaitFrom_ >= kGameOverWait) {
    gm->mEventGameOverBtMainMenu();
    menuWaitFor_ = -1;
  }
}

void clAutoplay::releasePointer(vr::Input& input) {
  if (!held_) return;
  input.pushMouseButton(0, false);
  held_ = false;
}

void clAutoplay::race(vr::Input& input) {
  clEngine* e = clEngine::instance();
  clJumper* car = e ? e->jumper.get() : nullptr;
  using S = clJumper::ePlayerState;
  bool driving = car && clEngine::gameIsLive && !car->willDie &&
                 (car->currentState == S::RUN || car->currentState == S::CRASH ||
                  car->currentState == S::WAIT_FOR_GAME_IS_LIVE);
  if (mode_ == Mode::Coast || !driving) {
    releasePointer(input);
    return;
  }
  vr::Vec3 p = car->node().position();
  if (!held_) {
    pointer_ = {384.f, cHOLD_Y};
    input.pushMouseMove(pointer_);
    input.pushMouseButton(0, true);
    held_ = true;
    return;
  }
  float target = steerTarget(p.x, p.z, car->trackMinX, car->trackMaxX);
  float step = std::clamp((target - p.x) * cUNITS_PER_WORLD, -cMAX_STEP, cMAX_STEP);
  float x = std::clamp(pointer_.x + step, 4.f, 764.f);
  if (std::fabs(x - pointer_.x) >= 0.5f) {
    pointer_.x = x;
    input.pushMouseMove(pointer_);
  }
}

float clAutoplay::steerTarget(float carX, float carZ, float minX, float maxX) const {
  clEngine* e = clEngine::instance();
  clMaestro* director = e ? e->maestro.get() : nullptr;
  if (!director || maxX <= minX) return carX;
  // Candidate lateral places across the road; each scores its clearance from the bots that
  // come up within the look-ahead, and a little for staying put and for coins.
  constexpr int kSlots = 13;
  float best = carX, bestScore = -1e9f;
  for (int i = 0; i < kSlots; ++i) {
    float x = minX + (maxX - minX) * float(i) / float(kSlots - 1);
    float score = -0.15f * std::fabs(x - carX);
    for (const vr::Ref<clEnemy_A>& ref : director->botList) {
      const clEnemy_A* bot = ref.get();
      if (!bot) continue;
      vr::Vec3 b = bot->node().position();
      float dz = b.z - carZ;
      if (dz < -2.f || dz > kLookAhead) continue;
      float gap = std::fabs(b.x - x) - 2.f * kCarHalfWidth;
      if (gap < 0) score -= 10.f * (kLookAhead - std::max(dz, 0.f)) / kLookAhead + 5.f - gap;
    }
    if (clEnemyFactory* pool = e->enemyFactory.get())
      for (const vr::Ref<clEnemyBase>& ref : pool->enemyArray) {
        const clEnemyBase* a = ref.get();
        if (!a || a->isAvailable || a->factoryType != clEnemyFactory::cENEMY_COIN) continue;
        vr::Vec3 c = a->node().position();
        float dz = c.z - carZ;
        if (dz < 0 || dz > kLookAhead) continue;
        if (std::fabs(c.x - x) < 0.8f) score += 1.f;
      }
    if (score > bestScore) {
      bestScore = score;
      best = x;
    }
  }
  return best;
}
