/*
 * Records the player's run and moves the ghost from one late update to the next. mSetUp is tried
 * each frame until the car and stage are ready; the first live frame then stores the sample at
 * time 0, and later frames record, ride and check for the end, in that order. raceTime_ links the
 * steps: mRecord advances it and mRide reads it, so the ghost holds its place in the run once
 * recording stops. Recording goes on without a stored best, which is how a stage gets its first
 * one.
 */
#include "race/ghost/ghost_rider.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/base/log.h"
#include "platform/loop/time.h"
#include "platform/render/mesh_renderer.h"
#include "platform/scene/scene_node.h"
#include "platform/templates/type_registry.h"
#include "race/car/jumper.h"
#include "race/director/engine.h"
#include "race/director/maestro.h"
#include "race/ghost/ghost_body.h"
#include "race/ghost/ghost_store.h"
#include "race/interface/interface.h"
#include "race/stage/video_stage.h"

void clGhostRider::declare(vr::TypeBuilder<clGhostRider>& t) { t.field<&clGhostRider::gapSeconds>("gapSeconds"); }

std::string clGhostRider::mGapText(float aGap) {
  // A gap of -0.04 rounds to minus zero tenths, which the next line makes plain zero, giving "+0.0
  // s".
  float tenths = std::round(aGap * 10.f);
  if (tenths == 0) tenths = 0;  // no "-0.0"
  char text[32];
  std::snprintf(text, sizeof text, "%+.1f s", double(tenths / 10.f));
  return text;
}

float clGhostRider::mVisibility(float aBehind) {
  // Two units behind gives (3 - 2) / (3 - 1), half the opacity.
  return std::clamp((cFADE_TO - aBehind) / (cFADE_TO - cFADE_FROM), 0.f, 1.f);
}

void clGhostRider::mSetOpacity(vr::SceneNode& aGhost, float aShare) {
  if (vr::MeshRenderer* m = aGhost.getComponent<vr::MeshRenderer>(); m && m->material) {
    vr::Rgba c = m->material->color();
    // Set from cALPHA, not from the present alpha, so repeated calls do not fade it further.
    // clGhostBody gave each part its own material, so the car's stays as it is.
    c.a = clGhostBody::cALPHA * aShare;
    m->material->setColor(c);
  }
  for (vr::SceneNode* c : aGhost.children()) mSetOpacity(*c, aShare);
}

bool clGhostRider::mSetUp() {
  clEngine* e = clEngine::instance();
  clJumper* car = e ? e->jumper.get() : nullptr;
  clMaestro* m = e ? e->maestro.get() : nullptr;
  clVideoStage* stage = m ? m->videoStage.get() : nullptr;
  // The car has taken its place on the built track once it waits for the race.
  if (!car || !stage || car->currentState == clJumper::ePlayerState::INIT) return false;
  car_ = &car->node();
  stage_ = stage->node().name();
  vr::SceneNode* finish = stage->gp.finishLine.get();
  finishZ_ = finish ? finish->position().z : stage->trackLength;
  run_.stage = stage_;
  const stGhostBook book = clGhostStore::mLoad();
  // With ghosts off, best_ stays empty too, so no gap is shown at the finish.
  if (const stGhostRun* best = book.mFind(stage_); best && book.enabled) {
    best_ = *best;
    ghost_ = clGhostBody::mBuild(car->node(), &e->node());
  }
  return true;
}

void clGhostRider::onLateUpdate() {
  if (!setUp_) setUp_ = mSetUp();
  if (!setUp_) return;
  vr::SceneNode* car = car_.get();
  if (!car) return;
  if (!started_) {
    if (!clEngine::gameIsLive) return;
    started_ = recording_ = true;
    raceTime_ = 0;
    last_ = {car->position().x, car->position().z};
    run_.samples.push_back(last_);
    mRide();
    return;
  }
  const float dt = vr::Time::deltaTime();
  if (recording_) mRecord(dt);
  mRide();
  mFinish();
}

void clGhostRider::mRecord(float dt) {
  clEngine* e = clEngine::instance();
  const clJumper* jumper = e ? e->jumper.get() : nullptr;
  if (!jumper || jumper->willDie || !(dt > 0)) {
    // A frame of zero length is skipped and recording goes on; a missing or dying car ends it for
    // good.
    recording_ = jumper && !jumper->willDie && dt == 0;
    return;
  }
  const vr::SceneNode* car = car_.get();
  const stGhostSample now{car->position().x, car->position().z};
  const float from = raceTime_;
  raceTime_ += dt;
  // One sample at every 1/60 s of race time, placed between the last frame and this one.
  for (;;) {
    // The sample count is the clock: sample i belongs to i / 60 s. A frame of 1/30 s from the
    // start adds two, at u = 0.5 and u = 1; a very short frame may add none.
    const float at = float(run_.samples.size()) / clGhostFile::cSAMPLE_RATE;
    if (at > raceTime_ + 1e-6f || run_.samples.size() >= clGhostFile::cMAX_SAMPLES) break;
    const float u = std::min(1.f, (at - from) / dt);
    run_.samples.push_back({last_.x + (now.x - last_.x) * u, last_.z + (now.z - last_.z) * u});
  }
  if (run_.finishSeconds == 0 && now.z >= finishZ_) {
    const float u = now.z > last_.z ? (finishZ_ - last_.z) / (now.z - last_.z) : 1.f;
    // Crossing z = 100 on the way from 98 to 102 gives u = 0.5, so half of dt is added to the
    // frame's start time. The floor keeps the result above 0, which stands for "not finished yet".
    run_.finishSeconds = std::max(from + dt * std::clamp(u, 0.f, 1.f), 1e-3f);
    if (best_) {
      const std::string gap = mGapText(run_.finishSeconds - best_->finishSeconds);
      vr::logLine("Ghost: " + gap + " against the best run on " + stage_);
      if (clInterface* ui = e->theInterface.get()) ui->ShowInfo(gap, gapSeconds);
    }
  }
  last_ = now;
  if (run_.samples.size() >= clGhostFile::cMAX_SAMPLES) recording_ = false;
}

void clGhostRider::mRide() {
  vr::SceneNode* g = ghost_.get();
  if (!g || !best_) return;
  const std::vector<stGhostSample>& s = best_->samples;
  const float f = raceTime_ * clGhostFile::cSAMPLE_RATE;
  // At 0.025 s f is 1.5, so the ghost is halfway between samples 1 and 2. Past the end i and n are
  // both the last sample and it stays there. The book refuses runs without samples, so size() - 1
  // cannot wrap.
  const size_t i = std::min(size_t(f), s.size() - 1);
  const size_t n = std::min(i + 1, s.size() - 1);
  const float u = std::clamp(f - float(i), 0.f, 1.f);
  const vr::SceneNode* car = car_.get();
  const float z = s[i].z + (s[n].z - s[i].z) * u;
  // Samples hold only x and z; height and rotation come from the car.
  g->setPosition({s[i].x + (s[n].x - s[i].x) * u, car ? car->position().y : 0.f, z});
  if (car) g->setRotation(car->rotation());
  const float share = car ? mVisibility(car->position().z - z) : 1.f;
  if (share <= 0) {
    if (g->activeSelf()) g->setActive(false);
    return;
  }
  // opacity_ starts at 1, matching the cALPHA the copy is built with, so the materials are walked
  // only when the share changes.
  if (share != opacity_) {
    mSetOpacity(*g, share);
    opacity_ = share;
  }
  if (!g->activeSelf()) g->setActive(true);
}

void clGhostRider::mFinish() {
  if (saved_) return;
  clEngine* e = clEngine::instance();
  const clJumper* jumper = e ? e->jumper.get() : nullptr;
  if (!jumper || !jumper->willDie) return;
  // Set before the tests below, so a lost run is not looked at again either.
  saved_ = true;
  if (!jumper->finishedLevel || run_.finishSeconds <= 0) return;
  // Loaded afresh, so the save keeps what the file holds now, not what it held at set-up.
  stGhostBook book = clGhostStore::mLoad();
  if (!book.mOffer(run_)) return;
  char line[160];
  std::snprintf(line, sizeof line, "Ghost: a new best on %s: %.2f s", stage_.c_str(), double(run_.finishSeconds));
  vr::logLine(line);
  clGhostStore::mSave(book);
}
