#include "app/autoplay.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/input/input.h"
#include "platform/scene/scene_node.h"
#include "race/actors/enemy_a.h"
#include "race/actors/enemy_base.h"
#include "race/actors/enemy_factory.h"
#include "race/car/jumper.h"
#include "race/car/main_camera.h"
#include "race/director/engine.h"
#include "race/director/maestro.h"
#include "race/stage/video_actor.h"
#include "shell/core/flow_links.h"
#include "shell/core/game_refs.h"
#include "shell/game_manager.h"

namespace {

// Frames the stand-in waits on a page before it answers, about what a person takes.
constexpr int64_t kMainMenuWait = 40;
constexpr int64_t kGameOverWait = 90;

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
  float dz = p.z - lastCarZ_;
  lastCarZ_ = p.z;
  if (car->currentState == S::RUN && car->speed > 0.5f && dz > 0 && dz < 2.f) fullSpeedStep_ = dz / car->speed;
  if (car->currentState == S::WAIT_FOR_GAME_IS_LIVE) {
    if (!held_) {
      pointer_ = {384.f, cHOLD_Y};
      input.pushMouseMove(pointer_);
      input.pushMouseButton(0, true);
      held_ = true;
    }
    return;
  }
  Plan want = plan(*car);
  if (!want.hold) {
    releasePointer(input);
    return;
  }
  if (!held_) {
    // A new press: the car does not move on its first frame, whatever the pointer does.
    pointer_ = {384.f, cHOLD_Y};
    input.pushMouseMove(pointer_);
    input.pushMouseButton(0, true);
    held_ = true;
    return;
  }
  float step = std::clamp((want.x - p.x) * cUNITS_PER_WORLD, -cMAX_STEP, cMAX_STEP);
  float x = std::clamp(pointer_.x + step, 4.f, 764.f);
  if (x == 4.f || x == 764.f) {
    // Out of room at the window's edge: lift and press again in the middle next frame.
    releasePointer(input);
    return;
  }
  if (std::fabs(x - pointer_.x) >= 0.5f) {
    pointer_.x = x;
    input.pushMouseMove(pointer_);
  }
}

namespace {

// What the car's contact volume and a bot's box span around their centres, with a margin.
constexpr float kHitHalfX = 0.9f + 0.31f + 0.3f;
constexpr float kHitHalfZ = 1.95f + 0.31f + 0.6f;
constexpr int kHorizon = 120;  // frames looked ahead
constexpr float kFrame = 0.016f;

// One bot as the planner follows it frame by frame: the same drive and lane rules the bot obeys.
struct BotSim {
  float x, z, stepZ;
  bool awake;
  float wakeRange;
  bool weaves;          // eases towards its target edge
  bool choosesLanes;    // still picks new edges
  int chosen, maxChoices;
  float laneClock, laneEvery;
  int targetLane;
};

}  // namespace

clAutoplay::Plan clAutoplay::plan(const clJumper& car) const {
  clEngine* e = clEngine::instance();
  clMaestro* director = e ? e->maestro.get() : nullptr;
  const vr::Vec3 c = car.node().position();
  const float minX = car.trackMinX, maxX = car.trackMaxX, midX = car.trackMiddleX;
  Plan keep{true, c.x};
  if (!director || maxX <= minX) return keep;

  vr::Vec3 camOffset{0, 0, 0};
  if (clMainCamera* cam = clGameRefs::pMainCamera.script()) camOffset = cam->node().position() - c;

  std::vector<BotSim> bots;
  for (const vr::Ref<clEnemy_A>& ref : director->botList) {
    const clEnemy_A* bot = ref.get();
    if (!bot || bot->currentState != clEnemy_A::STATE_BOT_ACTIVE) continue;
    const vr::Vec3 b = bot->node().position();
    if (b.z < c.z - kHitHalfZ || b.z > c.z + 90.f) continue;
    using B = clEnemy_A::eBotState;
    if (bot->botState != B::DRIVE && bot->botState != B::WAIT_RANGE) continue;
    const clVideoActor* actor = bot->associatedVideoActor.get();
    const auto& prof = bot->botProfile;
    BotSim s{};
    s.x = b.x;
    s.z = b.z;
    s.stepZ = prof.motionVector.z * kFrame;
    s.awake = bot->botState == B::DRIVE;
    s.wakeRange = prof.activationRange;
    s.weaves = actor && actor->changeLane;
    s.chosen = prof.changeLaneCount;
    s.maxChoices = actor ? actor->changeLaneMaxCount : 0;
    s.choosesLanes = s.weaves && s.chosen < s.maxChoices;
    s.laneClock = prof.changeLaneElapsedTime;
    s.laneEvery = prof.changeLaneTargetTime;
    s.targetLane = prof.targetLane;
    bots.push_back(s);
  }

  std::vector<vr::Vec3> coins;
  if (clEnemyFactory* pool = e->enemyFactory.get())
    for (const vr::Ref<clEnemyBase>& ref : pool->enemyArray) {
      const clEnemyBase* a = ref.get();
      if (!a || a->isAvailable || a->factoryType != clEnemyFactory::cENEMY_COIN) continue;
      const vr::Vec3 p = a->node().position();
      if (p.z > c.z && p.z < c.z + 40.f) coins.push_back(p);
    }

  const bool crashed = car.currentState == clJumper::ePlayerState::CRASH;
  // Simulates one plan; answers the frame of the first contact (kHorizon + 1 for none), the
  // coins it runs through and the closest it comes to a bot alongside.
  struct Outcome {
    int hit;
    int coins;
    float clearance;
  };
  auto simulate = [&](const Plan& plan) {
    std::vector<BotSim> sim = bots;
    float x = c.x, z = c.z, speed = car.speed, crashLeft = crashed ? 0.8f - car.crashElapsedTime : 0.f;
    Outcome out{kHorizon + 1, 0, 99.f};
    std::vector<bool> taken(coins.size(), false);
    for (int f = 1; f <= kHorizon; ++f) {
      if (crashLeft > 0) {
        crashLeft -= 1.f / 60.f;
        speed = speed + (0.1f - speed) * 0.1f;
        if (speed < 0.05f) speed = 0;
      } else if (plan.hold) {
        speed = speed + 0.1f >= car.maxSpeed ? car.maxSpeed : speed + (car.maxSpeed - speed) * 0.1f;
        x += std::clamp(plan.x - x, -cMAX_STEP / cUNITS_PER_WORLD, cMAX_STEP / cUNITS_PER_WORLD);
      } else {
        speed = speed + (car.minSpeed - speed) * 0.1f;
      }
      z += fullSpeedStep_ * speed;
      const vr::Vec3 cam = vr::Vec3(x, 0, z) + camOffset;
      for (BotSim& b : sim) {
        if (!b.awake) {
          if (vr::Vec3::distance(vr::Vec3(b.x, 0, b.z), cam) < b.wakeRange) b.awake = true;
        } else if (b.z > z) {
          b.z += b.stepZ;
          if (b.choosesLanes) {
            b.laneClock += kFrame;
            if (b.laneClock > b.laneEvery) {
              b.laneClock = 0;
              b.targetLane = b.x > midX ? 0 : 1;
              b.choosesLanes = ++b.chosen < b.maxChoices;
            }
          }
          if (b.weaves) b.x += ((b.targetLane == 0 ? minX : maxX) - b.x) * 0.05f;
        }
        const float gx = std::fabs(b.x - x), gz = std::fabs(b.z - z);
        if (gz < kHitHalfZ) {
          out.clearance = std::min(out.clearance, gx - kHitHalfX);
          if (gx < kHitHalfX && out.hit > kHorizon) out.hit = f;
        }
      }
      for (size_t i = 0; i < coins.size(); ++i)
        if (!taken[i] && std::fabs(coins[i].z - z) < 0.8f && std::fabs(coins[i].x - x) < 0.7f) {
          taken[i] = true;
          ++out.coins;
        }
    }
    return out;
  };

  constexpr int kSlots = 17;
  Plan best = keep;
  float bestScore = -1e9f;
  auto consider = [&](const Plan& p) {
    Outcome o = simulate(p);
    float score = o.hit > kHorizon ? 1000.f : 8.f * float(o.hit);
    score += 2.f * float(o.coins) + std::min(o.clearance, 1.5f);
    if (p.hold) score -= 0.1f * std::fabs(p.x - c.x);
    else score -= 300.f;  // hanging back costs time: only when no held line is clear
    if (score > bestScore) {
      bestScore = score;
      best = p;
    }
  };
  for (int i = 0; i < kSlots; ++i) consider({true, minX + (maxX - minX) * float(i) / float(kSlots - 1)});
  consider(keep);
  consider({false, c.x});
  return best;
}
