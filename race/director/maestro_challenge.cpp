// The race director's rising challenge: the placed race made as hard as its level asks.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/base/log.h"
#include "platform/physics/rigid_body.h"
#include "platform/scene/scene_node.h"
#include "race/actors/enemy_a.h"
#include "race/actors/enemy_dispenser.h"
#include "race/actors/enemy_factory.h"
#include "race/director/maestro.h"
#include "race/hostile/enemy_g.h"
#include "race/stage/video_stage.h"

namespace {
constexpr float kCameraBehind = 8;      // the race camera rides this far behind the car
constexpr float kSideOfLine = 1.4f;     // an extra bot or a road block's second half, off the line
constexpr float kObstacleFirst = 0.2f;  // obstacles stand between these shares of the race
constexpr float kObstacleLast = 0.88f;
constexpr float kObstacleClearZ = 7;    // and this far along from any bot placed on their line
constexpr float kExtraBotFirstZ = 45;   // an extra bot is placed no nearer the start
constexpr float kBlockInner = 0.8f;     // a road block's two barrels, off the line
constexpr float kBlockOuter = 1.85f;

struct Road {
  float minX = 0, maxX = 0, middle = 0, startX = 0, finishZ = 0, carSpeed = 0;
};

float botZ(const clEnemy_A& b) { return b.node().position().z; }

// The fastest bot `b` may be: the challenge's factor, but never so fast that a car at full
// speed could not catch it in time, and never slower than it was.
float challengedSpeed(const clEnemy_A& b, float factor, const Road& road, float share) {
  const float v = b.botProfile.motionVector.z;
  const float wakeGap = std::max(0.f, b.botProfile.activationRange - kCameraBehind);
  const float carAtWake = std::max(0.f, botZ(b) - wakeGap);
  const float timeLeft = road.carSpeed > 0 ? (road.finishZ - carAtWake) / road.carSpeed : 0;
  const float cap = CatchableBotSpeed(road.carSpeed, wakeGap, timeLeft, share);
  return std::max(v, std::min(v * factor, cap));
}
}  // namespace

void clMaestro::mApplyChallenge() {
  if (levelMode == MODE_ON_THE_FLY || pRaceLevel <= 0) return;
  const clVideoStage* stage = videoStage.get();
  const vr::SceneNode* finish = stage ? stage->gp.finishLine.get() : nullptr;
  const vr::SceneNode* left = stage ? stage->gp.playerMin.get() : nullptr;
  const vr::SceneNode* right = stage ? stage->gp.playerMax.get() : nullptr;
  if (!finish || !left || !right || !stage->IsUsable()) return;
  Road road;
  road.minX = std::min(left->position().x, right->position().x);
  road.maxX = std::max(left->position().x, right->position().x);
  road.middle = 0.5f * (road.minX + road.maxX);
  road.startX = playerStartPos.get() ? std::clamp(playerStartPos->position().x, road.minX, road.maxX) : road.middle;
  road.finishZ = finish->position().z;
  float slowest = stage->ep.keyframes.front().motionDelta.z;
  for (const stStageKeyframe& k : stage->ep.keyframes) slowest = std::min(slowest, k.motionDelta.z);
  road.carSpeed = slowest * stage->gp.playerMaxSpeed;
  const stChallengeLevel c = ChallengeForLevel(challenge, pRaceLevel);

  std::vector<clEnemy_A*> bots;
  for (const vr::Ref<clEnemy_A>& r : botList)
    if (clEnemy_A* b = r.get()) bots.push_back(b);
  if (bots.empty()) return;
  std::vector<float> speeds, ranges;
  for (const clEnemy_A* b : bots) {
    speeds.push_back(b->botProfile.motionVector.z);
    ranges.push_back(b->botProfile.activationRange);
  }
  std::sort(speeds.begin(), speeds.end());
  std::sort(ranges.begin(), ranges.end());
  const float typicalSpeed = speeds[speeds.size() / 2];
  const float typicalRange = ranges[ranges.size() / 2];

  // More bots: each in the widest gap between two placed ones, off the line on alternate sides.
  int32_t added = 0;
  for (int32_t k = 0; k < c.extraBots; ++k) {
    std::vector<float> zs{kExtraBotFirstZ};
    for (const clEnemy_A* b : bots) zs.push_back(botZ(*b));
    std::sort(zs.begin(), zs.end());
    float bestGap = 0, at = 0;
    for (size_t i = 1; i < zs.size(); ++i)
      if (zs[i] - zs[i - 1] > bestGap) {
        bestGap = zs[i] - zs[i - 1];
        at = 0.5f * (zs[i] + zs[i - 1]);
      }
    if (bestGap < 2 * kObstacleClearZ) break;
    const float x = road.startX + (k % 2 == 0 ? -kSideOfLine : kSideOfLine);
    const size_t before = botList.size();
    PlaceEnemyAt({std::clamp(x, road.minX, road.maxX), 0, at});
    if (botList.size() == before) break;  // the pool has no bot left
    clEnemy_A* b = botList.back().get();
    if (!b) break;
    b->botProfile.motionVector = {0, 0, typicalSpeed};
    b->botProfile.activationRange = typicalRange;
    bots.push_back(b);
    ++added;
  }
  std::sort(bots.begin(), bots.end(), [](const clEnemy_A* a, const clEnemy_A* b) { return botZ(*a) < botZ(*b); });

  // Bots on the car's starting line: straight, from the later half of the race, every other bot
  // from the last one back, so that holding the line meets them when time is short.
  int32_t onLine = 0;
  std::vector<bool> isLine(bots.size(), false);
  for (size_t i = bots.size(); i-- > 0 && onLine < c.lineBots;) {
    if (botZ(*bots[i]) < 0.35f * road.finishZ) break;
    if ((bots.size() - 1 - i) % 2 != 0) continue;
    clEnemy_A::stBotLanes straight = bots[i]->mLanes();
    straight.changeLane = false;
    bots[i]->mSetLanes(straight);
    bots[i]->mPlaceAtX(road.startX);
    isLine[i] = true;
    ++onLine;
  }

  // Weavers: the earliest straight bots start weaving; every weaver chooses sooner and more often.
  int32_t weaving = 0;
  for (size_t i = 0; i < bots.size(); ++i) {
    if (isLine[i]) continue;
    clEnemy_A::stBotLanes lanes = bots[i]->mLanes();
    if (!lanes.changeLane) {
      if (weaving >= c.weavers) continue;
      lanes = {true, challenge.weaveRate, 1.f, 3};
      ++weaving;
    }
    lanes.changeLaneRate *= c.laneRateFactor;
    lanes.changeLaneMaxCount += c.laneChoicesMore;
    bots[i]->mSetLanes(lanes);
  }

  // Faster, as far as each stays catchable.
  for (clEnemy_A* b : bots) b->botProfile.motionVector.z = challengedSpeed(*b, c.speedFactor, road, challenge.catchShare);

  // Obstacles on the car's line, spread over the race; later every other one is a road block
  // whose second half leaves only one side open.
  int32_t placed = 0;
  for (int32_t k = 0; k < c.obstacles; ++k) {
    float z = road.finishZ * (kObstacleFirst + (kObstacleLast - kObstacleFirst) * (float(k) + 0.5f) / float(c.obstacles));
    for (size_t i = 0; i < bots.size(); ++i)
      if (isLine[i] && std::abs(botZ(*bots[i]) - z) < kObstacleClearZ) z = botZ(*bots[i]) + kObstacleClearZ;
    // A road block closes one half of the road (the line's side and beyond), so that the way
    // past it is the other half, wide enough for the car beside a bot on the far edge.
    std::vector<float> xs{road.startX};
    if (c.roadBlocks && k % 2 == 1) {
      const float side = k % 4 == 1 ? 1.f : -1.f;
      xs = {road.startX + side * kBlockInner, road.startX + side * kBlockOuter};
    }
    for (float x : xs) {
      clEnemyDispenser* d = enemyDispenser.get();
      const int32_t idx = d ? d->SpawnEnemy(clEnemyFactory::cENEMY_G) : -1;
      clEnemyFactory* f = d ? d->mFactory() : nullptr;
      auto* o = dynamic_cast<clEnemy_G*>(f && idx >= 0 ? f->mEnemyAt(idx) : nullptr);
      if (!o) break;
      const vr::Vec3 at{std::clamp(x, road.minX, road.maxX), 0, z};
      o->StartEnemy(at, {0, 0, 0}, xs.size() > 1 ? int32_t(clEnemy_G::eType::BARREL) : int32_t(clEnemy_G::eType::CRATE), -1);
      if (challenge.obstacleHitPoints > 0) o->hp = o->defaultHP = challenge.obstacleHitPoints;
      // Put exactly on its mark (the kinds spawn anywhere near it), and held there: the car
      // breaks it by crashing into it, it never shoves it along the road.
      if (vr::RigidBody* body = o->rb.get()) {
        body->isKinematic = true;
        body->useGravity = false;
        body->setPosition(at);
        body->halt();
      } else {
        o->node().setPosition(at);
      }
      ++placed;
    }
  }

  char line[200];
  std::snprintf(line, sizeof line,
                "Challenge of level %d: bots x%.2f, %d more, %d weaving anew, %d on the line, %d obstacle(s)%s",
                int(pRaceLevel), double(c.speedFactor), int(added), int(weaving), int(onLine), int(placed),
                c.roadBlocks ? " with road blocks" : "");
  vr::logLine(line);
  std::string list = "Challenge bots (z x speed weaving):";
  for (const clEnemy_A* b : bots) {
    std::snprintf(line, sizeof line, " %.0f %.1f %.1f%s;", double(botZ(*b)), double(b->node().position().x),
                  double(b->botProfile.motionVector.z), b->mLanes().changeLane ? " w" : "");
    list += line;
  }
  vr::logLine(list);
}
