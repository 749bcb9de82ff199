/*
 * Steps a whole race at 60 steps a second and reports who won, when the bots were passed and how
 * little room they left. The car's speed never moves it directly: it sets how long a video frame
 * lasts, the playhead picks a pose through playedPose(), and the car's z eases after that pose's
 * cursor target. Within a step the order is placing, speed, playhead, bots, then steering room.
 */
#include "tools/stagebuild/race_sim.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace stagebuild {

float finishLineZ(const StageDesc& d, const Timing& tm) {
  return float(std::round(cursorPath(d, tm.length - d.finishBeforeEnd).z * 100.0) / 100.0);
}

namespace {
constexpr float kStep = 0.016f;      // fixed step of the bots' drive
constexpr float kBotRadius = 0.31f;  // capsule radius of a bot
constexpr float kLookAhead = 5.f;

struct Bot {
  vr::Vec3 pos;
  const BotDesc* desc;
  bool driving = false, finished = false;
  float laneElapsed = 0, laneTarget = 0;
  int targetLane = 0, laneCount = 0;
  double passTime = -1;
};
}  // namespace

RaceResult simulateRace(const StageDesc& d, const std::vector<Keyframe>& keys, const Timing& tm, bool hold) {
  const float dt = 1.f / 60.f;
  const float minX = -steerLimitX(d), maxX = steerLimitX(d), midX = 0.5f * (minX + maxX);
  const float finishZ = finishLineZ(d, tm);
  const float fps = float(tm.frameCount) / tm.length;

  std::vector<Bot> bots;
  for (const auto& b : d.bots) {
    Bot bot;
    bot.pos = {b.x, 0, b.z};
    bot.desc = &b;
    // Half the random part is taken as a fixed value, so runs repeat: a rate of 2 with 1 random
    // gives 2.5 seconds.
    bot.laneTarget = b.changeLaneRate + 0.5f * b.changeLaneRateRandom;
    bot.targetLane = b.x > midX ? 0 : 1;
    bots.push_back(bot);
  }

  float speed = hold ? 0.f : d.playerMinSpeed;
  float timePerFrame = 1.f / fps;
  float frameElapsed = 0;
  int frame = 0;
  bool over = false;
  PlayedPose pose = playedPose(keys, 0, tm);
  vr::Vec3 cursor = pose.cursorTarget;
  vr::Vec3 camera = pose.position;
  float published = cursor.z;
  RaceResult r;
  double now = 0;
  int aheadAtFinish = -1;
  auto setSpeed = [&](float s) {
    if (s == 0) return;
    timePerFrame = (1.f / fps) * (1.f / s);
  };
  // setSpeed() ignores 0, which would leave a held start at the full-speed frame time, so the
  // floor of 0.01 makes frames 100 times longer instead.
  setSpeed(std::max(speed, 0.01f));

  for (int step = 0; step < 60 * 600; ++step) {
    now += dt;
    // The car: placing, end of race, speed.
    int ahead = 0;
    for (const auto& b : bots) ahead += b.pos.z > published ? 1 : 0;
    // As in the game, the race is placed at the finish line: bots parked beyond it stay ahead.
    if (aheadAtFinish < 0 && published >= finishZ) {
      aheadAtFinish = ahead;
      r.finishTime = now;
    }
    if (over) {
      if (aheadAtFinish >= 0) ahead = aheadAtFinish;
      r.won = ahead == 0;
      r.botsAhead = ahead;
      break;
    }
    if (hold) {
      if (speed != d.playerMaxSpeed) {
        // Closes a tenth of the gap and snaps once within 0.1: with a maximum of 1 the speed runs
        // 0.1, 0.19, 0.271 and is 1 on the 23rd step.
        speed = speed + 0.1f >= d.playerMaxSpeed ? d.playerMaxSpeed : speed + (d.playerMaxSpeed - speed) * 0.1f;
        setSpeed(speed);
      }
    } else {
      speed = speed + (d.playerMinSpeed - speed) * 0.1f;
      setSpeed(speed);
    }
    // Read before the cursor moves below, so the bots react to a z one step old.
    published = cursor.z;

    // The stage: playhead, then cursor and camera.
    frameElapsed += dt;
    int start = frame, last = frame;
    for (int k = 1; k <= 10 && frameElapsed >= timePerFrame; ++k) {
      frameElapsed -= timePerFrame;
      // The race ends when a frame time elapses with the playhead already on the last frame; the
      // next step records the result.
      if (start >= tm.frameCount) {
        over = true;
        r.endTime = now;
        break;
      }
      last = start + k;
    }
    frame = last;
    pose = playedPose(keys, std::min(frame, tm.frameCount), tm);
    cursor = vr::Vec3::lerp(cursor, pose.cursorTarget, 0.1f);

    // The bots.
    for (size_t i = 0; i < bots.size(); ++i) {
      Bot& b = bots[i];
      if (b.passTime < 0 && b.pos.z <= published) b.passTime = now;
      if (b.finished) continue;
      if (!b.driving) {
        if (vr::Vec3::distance(b.pos, camera) < std::trunc(b.desc->activationRange)) b.driving = true;
        else continue;
      }
      if (b.pos.z > published) {
        bool blocked = false;
        for (size_t j = 0; j < bots.size(); ++j) {
          if (j == i) continue;
          float dz = bots[j].pos.z - b.pos.z;
          if (std::fabs(bots[j].pos.x - b.pos.x) < kBotRadius && dz > 0 && dz - kBotRadius <= kLookAhead) blocked = true;
        }
        // A bot of speed 10 gains 0.16 a step, so 9.6 units per simulated second.
        if (!blocked) b.pos.z += b.desc->speed * kStep;
        if (b.desc->changeLane && b.laneCount < b.desc->changeLaneMaxCount) {
          b.laneElapsed += kStep;
          if (b.laneElapsed > b.laneTarget) {
            b.laneElapsed = 0;
            b.targetLane = b.pos.x > midX ? 0 : 1;
            ++b.laneCount;
          }
        }
        if (b.desc->changeLane) b.pos.x += ((b.targetLane == 0 ? minX : maxX) - b.pos.x) * 0.05f;
      }
      if (b.pos.z > finishZ + 50) b.finished = true;
    }
    camera = pose.position;  // the race camera takes its pose after everything else

    // Room to steer past the bots that are level with the car now.
    std::vector<std::pair<float, float>> blocked;
    for (const auto& b : bots)
      if (std::fabs(b.pos.z - published) < 2.5f) blocked.push_back({b.pos.x - kCarHalfWidth, b.pos.x + kCarHalfWidth});
    if (!blocked.empty()) {
      std::sort(blocked.begin(), blocked.end());
      // Sweeps the sorted intervals for the widest opening. With limits of -3 and 3 and a half
      // width of 1, the span is -4 to 4; a bot at 0 blocks -1 to 1 and leaves 3 on either side.
      float gap = 0, edge = minX - kCarHalfWidth;  // the car's centre may sit on a marker
      for (const auto& [lo, hi] : blocked) {
        gap = std::max(gap, lo - edge);
        edge = std::max(edge, hi);
      }
      gap = std::max(gap, maxX + kCarHalfWidth - edge);
      if (gap < r.minSteerGap) {
        r.minSteerGap = gap;
        r.minSteerGapTime = now;
      }
    }
  }
  r.playerZ = published;
  r.leaderZ = -1e9;
  for (const auto& b : bots) {
    r.passTimes.push_back(b.passTime);
    r.leaderZ = std::max<double>(r.leaderZ, b.pos.z);
    // One bot never passed forces -1e9, which later bots cannot overwrite; it becomes -1 after the
    // loop.
    if (b.passTime < 0) r.lastPassTime = -1e9;
    else if (r.lastPassTime > -1e8) r.lastPassTime = std::max(r.lastPassTime, b.passTime);
  }
  if (r.lastPassTime < -1e8) r.lastPassTime = -1;
  return r;
}

}  // namespace stagebuild
