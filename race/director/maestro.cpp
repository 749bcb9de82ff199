// The race director's declaration, class-wide values, registries and queries.
#include "race/director/maestro.h"

#include <cstdio>
#include <string>

#include "platform/base/log.h"
#include "platform/scene/scene_node.h"
#include "platform/scene/world.h"
#include "platform/settings/settings.h"
#include "platform/templates/type_registry.h"
#include "race/actors/enemy_a.h"
#include "race/car/jumper.h"
#include "race/director/level_data.h"
#include "race/director/platform_base.h"
#include "race/stage/video_actor.h"
#include "race/stage/video_stage.h"

void clMaestro::declare(vr::TypeBuilder<clMaestro>& t) {
  t.field<&clMaestro::DEBUG_TargetLevel>("DEBUG_TargetLevel")
      .field<&clMaestro::DEBUG_LinkPlatform>("DEBUG_LinkPlatform")
      .field<&clMaestro::DEBUG_HubPlatform>("DEBUG_HubPlatform")
      .field<&clMaestro::DEBUG_StopOnTheFly>("DEBUG_StopOnTheFly")
      .field<&clMaestro::DEBUG_DisplayPatternString>("DEBUG_DisplayPatternString")
      .field<&clMaestro::DEBUG_DumpDifficultyData>("DEBUG_DumpDifficultyData")
      .field<&clMaestro::prefHardcodedLevels>("prefHardcodedLevels")
      .field<&clMaestro::prefStartPlatform>("prefStartPlatform")
      .field<&clMaestro::prefHubPlatform>("prefHubPlatform")
      .field<&clMaestro::prefLinkPlatforms>("prefLinkPlatforms")
      .field<&clMaestro::prefEndPlatform>("prefEndPlatform")
      .field<&clMaestro::prefOnTheFlyPlatforms>("prefOnTheFlyPlatforms")
      .field<&clMaestro::prefGenerators>("prefGenerators")
      .field<&clMaestro::prefStages>("prefStages")
      .field<&clMaestro::groundPlaneYOffsetToExitPos>("groundPlaneYOffsetToExitPos")
      .field<&clMaestro::root>("root")
      .field<&clMaestro::videoStage>("videoStage")
      .field<&clMaestro::prefabExit>("prefabExit")
      .field<&clMaestro::onTheFlyCacheSize>("onTheFlyCacheSize")
      .field<&clMaestro::onTheFlyRelocationDistance>("onTheFlyRelocationDistance")
      .field<&clMaestro::fallbackLevelDefinition>("fallbackLevelDefinition")
      .field<&clMaestro::prefDevelopmentLevels>("prefDevelopmentLevels")
      .field<&clMaestro::challenge>("challenge");
}

void clMaestro::mApplySettings(const vr::Settings& aSettings) {
  // A setting that is absent reads as -1, which means no development race and, for the seconds, no
  // timed hit.
  DEBUG_DevelopmentLevel = aSettings.getInt("developmentLevel", -1);
  DEBUG_DevelopmentBossLife = static_cast<float>(aSettings.getInt("developmentBossJeepSeconds", -1));
}

void clMaestro::mResetStatics() {
  playerHasLostLastGame = false;
  randomStateForGeneratedLevel = vr::RandomState{{0, 0, 0, 0}};
  randomStateForGeneratedLevelSaved = false;
  avgSelectorHub = clAverageSelector();
  // Has to be cleared along with the selector, or the next onStart would leave the new one without
  // its index range.
  avgSelectorHubCreated = false;
  hubLotteryList.clear();
  currentDifficultyAdjustmentLevel = 0;
  DEBUG_DevelopmentLevel = -1;
  DEBUG_DevelopmentBossLife = -1;
}

void clMaestro::onStart() {
  botList.clear();
  respawnPointsList.clear();
  wayPointsList.clear();
  upBoostersList.clear();
  // The selector is class-wide and carries its state from race to race, so only the first start
  // sizes it, by the number of hub templates.
  if (!avgSelectorHubCreated) {
    avgSelectorHub.SetupIndexRange(static_cast<int32_t>(prefHubPlatform.size()));
    avgSelectorHubCreated = true;
  }
  raceIsOver = false;
  // Reopens the placing: GetPlayerRacePosition counts live again until the car reaches the line of
  // this race.
  pFinishPlacing = -1;
}

const stLevelDef* clMaestro::mCurrentDefinition() const {
  // currentLevel is used as a table index and is not wrapped here. Null covers both a race without
  // a table and an index outside it.
  const clLevelDataContainer* table = clLevelDataContainer::GetInstance();
  return table ? table->mDefinition(currentLevel) : nullptr;
}

// ---- registries ----

void clMaestro::RegisterBot(clEnemy_A* bot) {
  if (!bot) return;
  botList.emplace_back(bot);
  // Raised before use, so the first bot gets id 1. Ids are not list positions;
  // GetMaestroBotIndexFromIoID translates them.
  ++ioPlayerIDGUID_Generator;
  bot->ioPlayerID = ioPlayerIDGUID_Generator;
}

void clMaestro::RegisterRespawnPoint(vr::SceneNode* t) {
  if (t) respawnPointsList.emplace_back(t);
}

void clMaestro::RegisterWayPoint(vr::SceneNode* t) {
  if (t) wayPointsList.emplace_back(t);
}

void clMaestro::RegisterUpBooster(vr::SceneNode* t) {
  if (!t) return;
  upBoostersList.emplace_back(t);
  // The height is worked out once, at registration, so the finish mark should be in place by then;
  // without it the base is 0. A mark at y 3 with the offset -7 puts the booster at -4, its x and z
  // unchanged.
  const vr::SceneNode* exit = playerExitPos.get();
  const float y = (exit ? exit->position().y : 0.f) + groundPlaneYOffsetToExitPos;
  const vr::Vec3 p = t->position();
  t->setPosition({p.x, y, p.z});
}

// Tests each root itself besides searching below it. Matches are appended to what the list already
// holds; tagged nodes that are being destroyed or have no clVideoActor are left out.
void clMaestro::BuildVideoActorList() {
  vr::World* w = vr::World::current();
  if (!w) return;
  for (vr::SceneNode* r : w->roots()) {
    std::vector<vr::SceneNode*> tagged;
    if (r->compareTag("VideoActor")) tagged.push_back(r);
    for (vr::SceneNode* n : r->findChildrenWithTag("VideoActor")) tagged.push_back(n);
    for (vr::SceneNode* n : tagged)
      if (!n->isDestroying())
        if (clVideoActor* a = n->getComponent<clVideoActor>()) videoActorList.emplace_back(a);
  }
}

// ---- queries ----

int32_t clMaestro::GetPlayerRacePosition() {
  // Once set, the placing answers all later calls until onStart resets it.
  if (pFinishPlacing >= 0) return pFinishPlacing;
  const float playerZ = clJumper::staticPlayerPosition.z;
  int32_t ahead = 0;
  for (const vr::Ref<clEnemy_A>& b : botList)
    if (const clEnemy_A* bot = b.get(); bot && bot->node().position().z > playerZ) ++ahead;
  // The race is placed at the line: bots that finished first park beyond it, and passing them
  // there must not turn a loss into a win.
  const clVideoStage* stage = videoStage.get();
  const vr::SceneNode* finish = stage ? stage->gp.finishLine.get() : nullptr;
  if (finish && playerZ >= finish->position().z) {
    // The placing is fixed by the first call that sees the car at or past the line, so it is only
    // as exact as the query is frequent. With 2 bots ahead in that call it stays 2, even when the
    // car then drives past them.
    pFinishPlacing = ahead;
    char line[64];  // formatted in place: this frame is a live race frame
    std::snprintf(line, sizeof line, "Crossed the finish line with %d bot(s) ahead", int(ahead));
    vr::logLine(line);
  }
  return ahead;
}

// The smallest signed gap to the finish line wins, so a bot 5 beyond the line (-5) beats one 10
// short of it. On equal gaps the earlier entry stays. Without a stage or line the finish counts as
// z 0, which still picks the bot with the greatest z.
int32_t clMaestro::GetLeadingBotIndex() const {
  const clVideoStage* stage = videoStage.get();
  const vr::SceneNode* finish = stage ? stage->gp.finishLine.get() : nullptr;
  const float finishZ = finish ? finish->position().z : 0.f;
  int32_t best = 0;
  bool found = false;
  float bestGap = 0;
  for (size_t i = 0; i < botList.size(); ++i) {
    const clEnemy_A* bot = botList[i].get();
    if (!bot) continue;
    const float gap = finishZ - bot->node().position().z;
    if (!found || gap < bestGap) {
      found = true;
      bestGap = gap;
      best = static_cast<int32_t>(i);
    }
  }
  return best;
}

void clMaestro::ActivateLeadingBot() {
  // GetLeadingBotIndex answers 0 even when there are no bots, so the empty list must be caught
  // before indexing. The handle is tested as well, since a listed bot may be gone.
  if (botList.empty()) return;
  const int32_t idx = GetLeadingBotIndex();
  if (clEnemy_A* bot = botList[static_cast<size_t>(idx)].get()) bot->RequestImediateRangeActivation();
}

vr::SceneNode* clMaestro::GetNearestRespawnPointBackFromZ(float z) const {
  vr::SceneNode* found = nullptr;
  for (const vr::NodeRef& r : respawnPointsList) {
    vr::SceneNode* n = r.get();
    if (!n) continue;
    // Stopping here relies on the points being registered in rising z. With points at 10, 50 and
    // 90, z 60 gives the one at 50; a point exactly at z still counts. Before the first point the
    // start mark is returned.
    if (n->position().z > z) break;
    found = n;
  }
  return found ? found : playerStartPos.get();
}

// Takes the first match in list order, which is the nearest one only while the marks were
// registered in rising z. A mark exactly at z is passed over, and beyond the last one the finish
// mark is the goal.
vr::SceneNode* clMaestro::GetNextWayPointFromZ(float z) const {
  for (const vr::NodeRef& w : wayPointsList)
    if (vr::SceneNode* n = w.get(); n && n->position().z > z) return n;
  return playerExitPos.get();
}

vr::SceneNode* clMaestro::GetNextUpBoosterFromZ(float z) const {
  for (const vr::NodeRef& u : upBoostersList)
    if (vr::SceneNode* n = u.get(); n && n->position().z > z) return n;
  // Unlike the way points there is no substitute mark, so callers have to handle null.
  return nullptr;
}

vr::SceneNode* clMaestro::GetNearestShootingTargetFromPosZ(float z) const {
  const float playerZ = clJumper::staticPlayerPosition.z;
  // The player's car is the only possible target, and only for an asker behind it; one level with
  // the car or ahead of it gets null.
  if (z < playerZ && playerZ - z < 99999.9f) {
    const clJumper* j = jumper.get();
    return j ? &j->node() : nullptr;
  }
  return nullptr;
}

vr::Vec3 clMaestro::GetRepspawnOffsetX() {
  // The step comes before the use, so the first offset is -1 although the index starts at -2.
  ++respawnOffsetIndex;
  if (respawnOffsetIndex > 2) respawnOffsetIndex = -2;
  return {static_cast<float>(respawnOffsetIndex), 0, 0};
}

int32_t clMaestro::GetMaestroBotIndexFromIoID(int32_t id) const {
  for (size_t i = 0; i < botList.size(); ++i)
    if (const clEnemy_A* bot = botList[i].get(); bot && bot->ioPlayerID == id) return static_cast<int32_t>(i);
  vr::logLine("ERROR: No bot found with io player id:" + std::to_string(id));
  // An unknown id gives 0, which is also the index of the first bot; only the log line tells the
  // two apart.
  return 0;
}

float clMaestro::GetBotPositionZ(int32_t id) const {
  for (const vr::Ref<clEnemy_A>& b : botList)
    if (const clEnemy_A* bot = b.get(); bot && bot->ioPlayerID == id) return bot->node().position().z;
  vr::logLine("ERROR: Unable to get bot position for requested ioPlayerID: " + std::to_string(id));
  // As with the index, 0 for an unknown id can also be a real position.
  return 0;
}
