/*
 * Books each finished race once and samples game-logic time while a race is live, then hands the
 * totals to the run summary. frameEnd polls the current race engine after every frame: a new
 * engine node re-arms the per-race state, live frames add samples, and the dead state closes the
 * race. fill only reads what was gathered, so it belongs after the loop.
 */
#include "app/race_tracker.h"

#include <cstdio>

#include "app/run_summary.h"
#include "platform/base/log.h"
#include "platform/loop/engine.h"
#include "platform/loop/time.h"
#include "platform/scene/scene_node.h"
#include "progress/car_shop.h"
#include "progress/profile_manager.h"
#include "race/car/jumper.h"
#include "race/director/engine.h"
#include "core/game_refs.h"

clRaceTracker::clRaceTracker(vr::Engine& engine, int64_t maxRaces) : engine_(engine), maxRaces_(maxRaces) {
  logicMs_.reserve(kCap);
}

void clRaceTracker::frameEnd() {
  clEngine* e = clEngine::instance();
  if (!e) return;
  sawEngine_ = true;
  vr::NodeRef node(&e->node());
  if (!(node == engineNode_)) {
    engineNode_ = node;
    counted_ = false;
    liveSince_ = -1;
  }
  // The first live frame stamps the start time; sampling ends once the race is counted.
  if (clEngine::gameIsLive && !counted_) {
    if (liveSince_ < 0) liveSince_ = vr::Time::time();
    float ms = engine_.lastLogicMillis();
    if (logicMs_.size() < kCap)
      logicMs_.push_back(ms);
    else
      logicMs_[logicCursor_++ % kCap] = ms;
  }
  // The engine can stay dead for several frames; counted_ keeps the race from being booked again.
  if (!counted_ && e->currentState == clEngine::STATE_DEAD) {
    counted_ = true;
    ++races_;
    clJumper* car = e->jumper.get();
    // A missing car counts as a loss, so wins and losses always add up to races.
    const bool won = car && car->finishedLevel;
    if (won)
      ++wins_;
    else
      ++losses_;
    // A race that died without going live gets 0.0, keeping one entry per race.
    raceSeconds_.push_back(liveSince_ < 0 ? 0.0 : vr::Time::time() - liveSince_);
    // One line per race, so a long run shows whether memory keeps growing.
    char line[96];
    std::snprintf(line, sizeof line, "RACE: %lld finished (%s), rss %.1f MB", static_cast<long long>(races_),
                  won ? "won" : "lost", vr::currentRssMb());
    vr::logLine(line);
    if (maxRaces_ > 0 && races_ >= maxRaces_) engine_.requestQuit();
  }
}

void clRaceTracker::fill(vr::RunSummary& s) const {
  s.hasRaces = sawEngine_;
  s.races = races_;
  s.wins = wins_;
  s.losses = losses_;
  s.raceSeconds = raceSeconds_;
  s.logicMsP50 = vr::percentile(logicMs_, 50);
  s.logicMsP99 = vr::percentile(logicMs_, 99);
  if (clProfileManager* p = clGameRefs::pProfileManager.get()) {
    s.level = p->mGetLevel();
    s.money = p->mGetShopTokens();
    s.car = p->mGetShopIndex();
    s.carsOwned = clCarShop::mOwnedCount(*p);
    const auto idle = p->mGetIdleData();
    s.upgrades = {idle.strengthLevel, idle.speedLevel, idle.skippingLevel, idle.offlineLevel};
  }
}
