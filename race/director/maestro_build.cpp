// The race director's track assembly: level selection, the three builders, the on-the-fly
// cache, the video stage and the set-up of the built pieces.
#include <algorithm>
#include <string>

#include "platform/base/log.h"
#include "platform/base/random.h"
#include "platform/scene/scene_node.h"
#include "platform/scene/world.h"
#include "platform/templates/node_template.h"
#include "progress/profile_manager.h"
#include "race/car/jumper.h"
#include "race/director/engine.h"
#include "race/director/generator_base.h"
#include "race/director/level_data.h"
#include "race/director/maestro.h"
#include "race/director/platform_base.h"
#include "race/stage/theme_manager.h"
#include "race/stage/video_stage.h"
#include "core/game_refs.h"

namespace {
int32_t playerLevel() {
  const clProfileManager* p = clGameRefs::pProfileManager.get();
  return p ? p->mGetLevel() : 0;
}

// A draw Range(0, count) of the global generator.
int32_t draw(size_t count) { return vr::Random::rangeInt(0, static_cast<int>(count)); }

// The connector at a drawn index, or null when the list is empty or that entry is missing.
vr::SceneNode* drawConnector(const std::vector<vr::NodeRef>& aList) {
  if (aList.empty()) return nullptr;
  return aList[static_cast<size_t>(draw(aList.size()))].get();
}

vr::SceneNode* firstConnector(const std::vector<vr::NodeRef>& aList) { return aList.empty() ? nullptr : aList.front().get(); }

bool contains(const std::vector<int32_t>& aList, int32_t aValue) {
  return std::find(aList.begin(), aList.end(), aValue) != aList.end();
}
}  // namespace

vr::SceneNode* clMaestro::mPieceParent() const {
  if (vr::SceneNode* r = root.get()) return r;
  return &node();
}

// ---- level selection ----

void clMaestro::Init() {
  if (clEngine* e = clEngine::instance()) {
    enemyFactory = e->enemyFactory;
    jumper = e->jumper;
    enemyDispenser = e->enemyDispenser;
  }
  if (!avgSelectorHubCreated) {
    avgSelectorHub.SetupIndexRange(static_cast<int32_t>(prefHubPlatform.size()));
    avgSelectorHubCreated = true;
  }

  int32_t level = playerLevel();
  if (clThemeManager* theme = clThemeManager::GetInstance()) theme->ApplyThemeModulus(level);
  if (DEBUG_TargetLevel != -1) level = DEBUG_TargetLevel;
  pRaceLevel = level;
  if (DEBUG_DevelopmentLevel >= 0 && mUseDevelopmentTable()) {
    level = DEBUG_DevelopmentLevel;
    pRaceLevel = -1;
  }

  const clLevelDataContainer* table = clLevelDataContainer::GetInstance();
  if (!table || table->levelDefinitions.empty()) {
    vr::logLine("ERROR: clMaestro::Init: no level definitions in the race scene; the race has no track");
    currentLevel = 0;
    currentState = STATE_INIT;
    return;
  }
  currentLevel = table->mDefinitionIndex(level);
  pRequestedDefinition = currentLevel;
  pUsedFallback = false;
  const vr::Ref<clVideoStage> defaultStage = videoStage;

  bool built = mBuildDefinition(currentLevel);
  if (!built) {
    mDiscardBuild();
    videoStage = defaultStage;
    const int32_t fallback = fallbackLevelDefinition;
    if (fallback != currentLevel && table->mDefinition(fallback)) {
      vr::logLine("WARNING: the track of level definition " + std::to_string(currentLevel) +
                  " could not be built; racing level definition " + std::to_string(fallback) + " instead");
      currentLevel = fallback;
      pUsedFallback = true;
      built = mBuildDefinition(currentLevel);
      if (!built) {
        mDiscardBuild();
        videoStage = defaultStage;
      }
    }
    if (!built)
      vr::logLine("ERROR: the fallback level definition " + std::to_string(fallback) +
                  " could not be built either; the race has no track");
  }
  // A stage of its own replaces the template's default one, whose video and actors must not run.
  if (built && defaultStage.get() && videoStage.get() != defaultStage.get())
    node().world().destroy(&defaultStage->node());
  currentState = STATE_INIT;
}

bool clMaestro::mUseDevelopmentTable() {
  clLevelDataContainer* table = clLevelDataContainer::GetInstance();
  const std::string& path = prefDevelopmentLevels.path();
  if (!table || prefDevelopmentLevels.empty() || !vr::TemplateStore::global().exists(path)) {
    vr::logLine("WARNING: development level " + std::to_string(DEBUG_DevelopmentLevel) +
                " asked for, but the race has no development level table ('" + path + "'); racing the player's level");
    return false;
  }
  // Read under an inactive holder, so that the copy never becomes the race's table.
  vr::World& w = node().world();
  vr::SceneNode* holder = w.createNode("DevelopmentLevels", &node());
  holder->setActive(false);
  vr::SceneNode* copy = vr::instantiate(prefDevelopmentLevels, holder);
  const clLevelDataContainer* dev = copy ? copy->getComponent<clLevelDataContainer>() : nullptr;
  const bool usable = dev && !dev->levelDefinitions.empty();
  if (usable) table->levelDefinitions = dev->levelDefinitions;
  w.destroy(holder);
  if (!usable) {
    vr::logLine("WARNING: the development level table '" + path + "' has no level definitions; racing the player's level");
    return false;
  }
  vr::logLine("clMaestro: development race: level " + std::to_string(DEBUG_DevelopmentLevel) + " of '" + path + "'");
  return true;
}

bool clMaestro::mBuildDefinition(int32_t aIndex) {
  const clLevelDataContainer* table = clLevelDataContainer::GetInstance();
  const stLevelDef* def = table ? table->mDefinition(aIndex) : nullptr;
  if (!def) return false;
  platformsArray.clear();
  onTheFlyPlatformCache.clear();
  onTheFlyGenerator = {};
  onTheFlyStopGenerating = false;
  onTheFlyCurrentConnector = {};
  currentConnector = {};
  playerStartPos = {};
  playerExitPos = {};
  debugPatternString.clear();
  pBuildNodes.clear();

  bool ok = false;
  switch (def->levelType) {
    case eLevelType::ON_THE_FLY:
      levelMode = MODE_ON_THE_FLY;
      ok = SetupOnTheFlyCache(def->OTF_PlatformIndex) && SetupOnTheFlyGenerator(def->OTF_GeneratorIndex);
      break;
    case eLevelType::GENERATED:
      // Only a state saved by an earlier build can be replayed; otherwise this is a new level.
      pReplayingLostLevel = playerHasLostLastGame && randomStateForGeneratedLevelSaved;
      if (pReplayingLostLevel) {
        vr::Random::setState(randomStateForGeneratedLevel);
      } else {
        randomStateForGeneratedLevel = vr::Random::state();
        randomStateForGeneratedLevelSaved = true;
      }
      levelMode = MODE_DYNAMIC_LEVELS;
      ok = GenerateLevelMap(def->levelLength);
      break;
    case eLevelType::HARDCODED:
    default:
      levelMode = MODE_HARDCODED_LEVELS;
      ok = LoadHardcodedLevelMap(def->hardcodedLevelIndex, !def->noStartAndEndInsert);
      break;
  }
  if (!ok) return false;

  for (size_t i = 0; i < platformsArray.size(); ++i)
    if (!platformsArray[i].get()) {
      vr::logLine("ERROR: track entry " + std::to_string(i) + " of level definition " + std::to_string(aIndex) +
                  " holds no piece");
      return false;
    }
  if (!playerStartPos.get() || !playerExitPos.get()) {
    vr::logLine("ERROR: the track of level definition " + std::to_string(aIndex) + " has no start or finish mark");
    return false;
  }
  const clVideoStage* stage = videoStage.get();
  if (!stage || !stage->IsUsable()) {
    vr::logLine("ERROR: level definition " + std::to_string(aIndex) + " has no usable video stage");
    return false;
  }
  return true;
}

void clMaestro::mDiscardBuild() {
  vr::World& w = node().world();
  for (const vr::NodeRef& r : pBuildNodes)
    if (vr::SceneNode* n = r.get(); n && !n->isDestroying()) {
      n->setActive(false);
      w.destroy(n);
    }
  pBuildNodes.clear();
  platformsArray.clear();
  onTheFlyPlatformCache.clear();
  onTheFlyGenerator = {};
  currentConnector = {};
  onTheFlyCurrentConnector = {};
  playerStartPos = {};
  playerExitPos = {};
}

// ---- pieces ----

clPlatformBase* clMaestro::mClonePiece(const std::vector<vr::NodeTemplate>& aArray, int32_t aIndex,
                                       const std::string& aCloneError, const std::string& aScriptError,
                                       const std::string& aSuffix, int32_t aReported) {
  const std::string shown = std::to_string(aReported != -1 ? aReported : aIndex);
  const bool inRange = aIndex >= 0 && static_cast<size_t>(aIndex) < aArray.size();
  vr::SceneNode* n = nullptr;
  if (inRange && !aArray[static_cast<size_t>(aIndex)].empty())
    n = vr::instantiate(aArray[static_cast<size_t>(aIndex)], mPieceParent(), vr::Vec3{0, 0, 0}, vr::Quat());
  if (!n) {
    vr::logLine(aCloneError + shown + aSuffix);
    return nullptr;
  }
  pBuildNodes.emplace_back(n);
  clPlatformBase* piece = n->getComponent<clPlatformBase>();
  if (!piece) vr::logLine(aScriptError + shown + aSuffix);
  return piece;
}

void clMaestro::mJoin(clPlatformBase& aPiece, vr::SceneNode& aEntry, vr::Vec3 aTarget) {
  vr::SceneNode& n = aPiece.node();
  const vr::Vec3 offset = aEntry.position() - n.position();
  n.setPosition(aTarget - offset);
}

bool clMaestro::mSetupStartPiece(vr::NodeRef& aConnectorOut) {
  const int32_t idx = draw(prefStartPlatform.size());
  clPlatformBase* start = mClonePiece(prefStartPlatform, idx, "ERROR: Unable to instantiate start platform with index: ",
                                      "ERROR: Unable to retrieve start platform script with index: ", "");
  if (!start) return false;
  platformsArray[0] = start;
  start->platformID = 0;
  playerStartPos = start->playerStartPos;
  if (start->connectorExit.empty()) {
    vr::logLine("ERROR: No exit connector found on start platform " + start->node().name());
    return false;
  }
  vr::SceneNode* exit = drawConnector(start->connectorExit);
  if (!exit) {
    vr::logLine("ERROR: No exit connector found on start platform " + start->node().name());
    return false;
  }
  exit->setActive(false);
  aConnectorOut = exit;
  if (!playerStartPos.get()) {
    vr::logLine("ERROR: No player start mark found on start platform " + start->node().name());
    return false;
  }
  return true;
}

void clMaestro::mTakeExitMark(clPlatformBase& aPiece) {
  playerExitPos = aPiece.playerExitPos;
  if (const vr::SceneNode* exit = playerExitPos.get()) killAtY = exit->position().y + groundPlaneYOffsetToExitPos;
}

bool clMaestro::mSetupEndPiece(int32_t aEntry) {
  clPlatformBase* end = mClonePiece(prefEndPlatform, 0, "ERROR: Unable to instantiate end platform with index: ",
                                    "ERROR: Unable to retrieve end platform script with index: ", "");
  if (!end) return false;
  vr::SceneNode* target = currentConnector.get();
  vr::SceneNode* entry = drawConnector(end->connectorEntry);
  if (!entry || !target) {
    vr::logLine("ERROR: No entry connectors found on platform " + end->node().name());
    return false;
  }
  entry->setActive(false);
  mJoin(*end, *entry, target->position());
  if (levelMode == MODE_DYNAMIC_LEVELS) mReachFilmedFinish(*end, *entry, target->position());
  platformsArray[static_cast<size_t>(aEntry)] = end;
  end->platformID = aEntry;
  mTakeExitMark(*end);
  if (!playerExitPos.get()) {
    vr::logLine("ERROR: No player exit mark found on end platform " + end->node().name());
    return false;
  }
  return true;
}

void clMaestro::mReachFilmedFinish(clPlatformBase& aEnd, vr::SceneNode& aEntry, vr::Vec3 aTarget) {
  const clVideoStage* stage = videoStage.get();
  const vr::SceneNode* filmed = stage ? stage->gp.finishLine.get() : nullptr;
  const vr::SceneNode* mark = aEnd.playerExitPos.get();
  if (!filmed || !mark) return;
  const float gap = filmed->position().z - mark->position().z;
  // A track longer than the film keeps its end: the video ends the race before it.
  if (gap <= 0.01f) return;
  vr::SceneNode& n = aEnd.node();
  n.setPosition(n.position() + vr::Vec3{0, 0, gap});
  aEntry.setPosition(aTarget);
  // The floor ran from the entry to the finish mark: stretched about the mark, what lay at the
  // entry now lies back at the last piece, and the road stays under the car all the way.
  const float length = mark->position().z - gap - aTarget.z;
  if (vr::SceneNode* floor = n.findChild("Floor"); floor && length > 0.01f) {
    const float k = (length + gap) / length, markZ = mark->position().z - n.position().z;
    const vr::Vec3 s = floor->localScale(), p = floor->localPosition();
    floor->setLocalScale({s.x, s.y, s.z * k});
    floor->setLocalPosition({p.x, p.y, markZ + (p.z - markZ) * k});
  }
  vr::logLine("Generated track ends " + std::to_string(gap) + " short of the filmed finish; the end piece moves up to it");
}

// ---- generated level ----

int32_t clMaestro::mNextHub(bool aRigged, int32_t aPlayerLevel, size_t& aRigCursor, size_t& aReplayCursor,
                            std::vector<int32_t>& aHubsUsed) {
  const int32_t hubCount = static_cast<int32_t>(prefHubPlatform.size());
  if (aRigged) {
    if (DEBUG_HubPlatform != -1) return DEBUG_HubPlatform;
    const std::vector<int32_t>& rig =
        clLevelDataContainer::GetInstance()->hardcodedHubs[static_cast<size_t>(aPlayerLevel)].hubRig;
    if (aRigCursor < rig.size()) {
      int32_t v = rig[aRigCursor++];
      if (v < 0 || v >= hubCount) {
        vr::logLine("ERROR: invalid hub rig index on level: " + std::to_string(aPlayerLevel));
        v = avgSelectorHub.GetAveragedIndex();
      }
      return v;
    }
    vr::logLine("Warning: not enough hub entries on hub lottery rig in level container for level: " +
                std::to_string(aPlayerLevel));
    return avgSelectorHub.GetAveragedIndex();
  }
  if (pReplayingLostLevel) {
    if (DEBUG_HubPlatform != -1) return DEBUG_HubPlatform;
    if (aReplayCursor < hubLotteryList.size()) return hubLotteryList[aReplayCursor++];
    // The level changed since the lost race: the list holds fewer hubs than this level needs.
    vr::logLine("WARNING: hub lottery list has no entry left for the replayed level; selecting a new hub");
    return avgSelectorHub.GetAveragedIndex();
  }
  int32_t v = avgSelectorHub.GetAveragedIndex();
  int32_t redraws = 0;
  while (contains(aHubsUsed, v)) {
    v = avgSelectorHub.GetAveragedIndex();
    if (++redraws >= cMAX_REPEAT_REDRAWS) {
      vr::logLine("WARNING: Hub repeat check cycle reached max iterations. Is there only one hub defined?");
      break;
    }
  }
  aHubsUsed.push_back(v);
  hubLotteryList.push_back(v);
  return DEBUG_HubPlatform != -1 ? DEBUG_HubPlatform : v;
}

bool clMaestro::GenerateLevelMap(int32_t levelLenght) {
  if (levelLenght < 0) {
    vr::logLine("WARNING: negative generated level length " + std::to_string(levelLenght) + "; using 0");
    levelLenght = 0;
  }
  const int32_t playerLvl = playerLevel();
  const clLevelDataContainer* table = clLevelDataContainer::GetInstance();
  const bool rigged =
      table && playerLvl >= 0 && static_cast<size_t>(playerLvl) < table->hardcodedHubs.size();
  if (rigged) vr::logLine("Rigging Hub Lottery for level: " + std::to_string(playerLvl));
  if (!pReplayingLostLevel) hubLotteryList.clear();

  std::vector<int32_t> linksUsed;
  std::vector<int32_t> hubsUsed;
  size_t rigCursor = 0;
  size_t replayCursor = 0;

  platformsArray.assign(static_cast<size_t>(levelLenght) + 2, vr::Ref<clPlatformBase>());
  vr::NodeRef connector;
  if (!mSetupStartPiece(connector)) return false;
  currentConnector = connector;

  for (int32_t i = 1; i <= levelLenght; ++i) {
    const bool isLink = (i % 2) == 1;
    int32_t idx = 0;
    if (isLink) {
      if (DEBUG_LinkPlatform == -1) {
        idx = draw(prefLinkPlatforms.size());
        int32_t redraws = 0;
        while (contains(linksUsed, idx)) {
          idx = draw(prefLinkPlatforms.size());
          if (++redraws >= cMAX_REPEAT_REDRAWS) {
            vr::logLine("WARNING: Link repeat check cycle reached max iterations. Is there only one Link defined?");
            break;
          }
        }
        linksUsed.push_back(idx);
      } else {
        idx = DEBUG_LinkPlatform;
      }
    } else {
      idx = mNextHub(rigged, playerLvl, rigCursor, replayCursor, hubsUsed);
    }
    if (DEBUG_DisplayPatternString) debugPatternString += (isLink ? "-L" : "-H") + std::to_string(idx);
    const std::string suffix = isLink ? " Link Array" : " Hub Array";
    clPlatformBase* piece = mClonePiece(isLink ? prefLinkPlatforms : prefHubPlatform, idx,
                                        "ERROR: Unable to generate platform with index : ",
                                        "ERROR: Unable to retrieve platform script with prefab index: ", suffix);
    if (!piece) return false;
    if (piece->connectorEntry.empty()) {
      vr::logLine("ERROR: No entry connectors found on platform " + piece->node().name());
      return false;
    }
    vr::SceneNode* entry = drawConnector(piece->connectorEntry);
    vr::SceneNode* target = currentConnector.get();
    if (!entry || !target) {
      vr::logLine("ERROR: No entry connectors found on platform " + piece->node().name());
      return false;
    }
    entry->setActive(false);
    mJoin(*piece, *entry, target->position());
    if (piece->connectorExit.empty()) {
      vr::logLine("ERROR: No exit connectors found on platform " + piece->node().name());
      return false;
    }
    vr::SceneNode* exit = drawConnector(piece->connectorExit);
    if (!exit) {
      vr::logLine("ERROR: No exit connectors found on platform " + piece->node().name());
      return false;
    }
    exit->setActive(false);
    currentConnector = exit;
    platformsArray[static_cast<size_t>(i)] = piece;
    piece->platformID = i;
  }
  return mSetupEndPiece(levelLenght + 1);
}

// ---- hard-coded level ----

bool clMaestro::LoadHardcodedLevelMap(int32_t hardcodedLevelIndex, bool includeStartandEnd) {
  const std::string cloneError = "ERROR: Unable to instantiate Hardcoded level with index: ";
  const std::string scriptError = "ERROR: Unable to retrieve hardcoded level platform script with index: ";
  if (!includeStartandEnd) {
    platformsArray.assign(1, vr::Ref<clPlatformBase>());
    clPlatformBase* level = mClonePiece(prefHardcodedLevels, hardcodedLevelIndex, cloneError, scriptError, "", currentLevel);
    if (!level) return false;
    platformsArray[0] = level;
    level->platformID = 0;
    playerStartPos = level->playerStartPos;
    playerExitPos = level->playerExitPos;
    return LoadStage(level->stageIndex);
  }

  platformsArray.assign(3, vr::Ref<clPlatformBase>());
  vr::NodeRef connector;
  if (!mSetupStartPiece(connector)) return false;
  currentConnector = connector;
  clPlatformBase* level = mClonePiece(prefHardcodedLevels, hardcodedLevelIndex, cloneError, scriptError, "", currentLevel);
  if (!level) return false;
  platformsArray[1] = level;
  level->platformID = 1;
  vr::SceneNode* entry = firstConnector(level->connectorEntry);
  vr::SceneNode* exit = firstConnector(level->connectorExit);
  if (!entry) {
    vr::logLine("ERROR: No entry connectors found on platform " + level->node().name());
    return false;
  }
  if (!exit) {
    vr::logLine("ERROR: No exit connectors found on platform " + level->node().name());
    return false;
  }
  entry->setActive(false);
  mJoin(*level, *entry, currentConnector->position());
  exit->setActive(false);
  currentConnector = exit;
  if (!mSetupEndPiece(2)) return false;
  // The stage belongs to the hand-made level (the start piece is shared by every level).
  return LoadStage(level->stageIndex);
}

// ---- video stage ----

bool clMaestro::LoadStage(int32_t stageIdx) {
  vr::SceneNode* n = nullptr;
  if (stageIdx >= 0 && static_cast<size_t>(stageIdx) < prefStages.size() && !prefStages[static_cast<size_t>(stageIdx)].empty())
    n = vr::instantiate(prefStages[static_cast<size_t>(stageIdx)], mPieceParent(), vr::Vec3{0, 0, 0}, vr::Quat());
  if (!n) {
    vr::logLine("ERROR: Unable to instantiate videoStage Prefab with index: " + std::to_string(stageIdx));
    return false;
  }
  pBuildNodes.emplace_back(n);
  clVideoStage* stage = n->getComponent<clVideoStage>();
  if (!stage) {
    vr::logLine("ERROR: Unable to retrieve end videoStage script with index: " + std::to_string(stageIdx));
    return false;
  }
  videoStage = stage;
  return true;
}

// ---- on the fly ----

bool clMaestro::SetupOnTheFlyCache(int32_t onTheFlyPlatformIndex) {
  if (onTheFlyPlatformIndex < 0 || static_cast<size_t>(onTheFlyPlatformIndex) >= prefOnTheFlyPlatforms.size()) {
    vr::logLine("ERROR: invalid index to create  on the fly cache: " + std::to_string(onTheFlyPlatformIndex));
    return false;
  }
  if (onTheFlyCacheSize < 1) {
    vr::logLine("ERROR: Unable to create on the fly cache");
    return false;
  }
  onTheFlyPlatformCache.clear();
  for (int32_t i = 0; i < onTheFlyCacheSize; ++i) {
    vr::SceneNode* n = vr::instantiate(prefOnTheFlyPlatforms[static_cast<size_t>(onTheFlyPlatformIndex)], mPieceParent(),
                                       vr::Vec3{0, 0, 0}, vr::Quat());
    if (!n) {
      vr::logLine("ERROR: Unable to create on the fly cache");
      return false;
    }
    pBuildNodes.emplace_back(n);
    clPlatformBase* piece = n->getComponent<clPlatformBase>();
    if (!piece) {
      vr::logLine("ERROR: Unable to get platfrom script from on the fly cache instance");
      return false;
    }
    onTheFlyPlatformCache.emplace_back(piece);
  }

  platformsArray.assign(2, vr::Ref<clPlatformBase>());
  vr::NodeRef connector;
  if (!mSetupStartPiece(connector)) return false;
  onTheFlyCurrentConnector = connector;
  currentConnector = connector;

  clPlatformBase* end = mClonePiece(prefEndPlatform, 0, "ERROR: Unable to instantiate end platform with index: ",
                                    "ERROR: Unable to retrieve end platform script with index: ", "");
  if (!end) return false;
  vr::SceneNode* endEntry = drawConnector(end->connectorEntry);
  if (!endEntry) {
    vr::logLine("ERROR: No entry connectors found on platform " + end->node().name());
    return false;
  }
  endEntry->setActive(false);
  const vr::Vec3 cc = onTheFlyCurrentConnector->position();
  mJoin(*end, *endEntry, {cc.x, mOnTheFlyEndY(), cON_THE_FLY_PARK_Z});
  platformsArray[1] = end;
  end->platformID = 1;
  mTakeExitMark(*end);

  for (const vr::Ref<clPlatformBase>& ref : onTheFlyPlatformCache) {
    clPlatformBase* piece = ref.get();
    vr::SceneNode* entry = firstConnector(piece->connectorEntry);
    if (!entry) {
      vr::logLine("ERROR: No entry connectors found on platform " + piece->node().name());
      return false;
    }
    vr::SceneNode* exit = firstConnector(piece->connectorExit);
    if (!exit) {
      vr::logLine("ERROR: No exit connectors found on platform " + piece->node().name());
      return false;
    }
    entry->setActive(false);
    const vr::Vec3 c = onTheFlyCurrentConnector->position();
    mJoin(*piece, *entry, {c.x, cON_THE_FLY_PIECE_Y, c.z});
    exit->setActive(false);
    onTheFlyCurrentConnector = exit;
    piece->available = false;
  }
  return true;
}

float clMaestro::mOnTheFlyEndY() const {
  // A cached piece's entry lands at cON_THE_FLY_PIECE_Y; its origin lies that far below it.
  for (const vr::Ref<clPlatformBase>& ref : onTheFlyPlatformCache)
    if (const clPlatformBase* p = ref.get())
      if (const vr::SceneNode* entry = firstConnector(p->connectorEntry))
        return cON_THE_FLY_PIECE_Y - (entry->position().y - p->node().position().y);
  return cON_THE_FLY_PIECE_Y;
}

bool clMaestro::SetupOnTheFlyGenerator(int32_t generatorIndex) {
  if (generatorIndex < 0 || static_cast<size_t>(generatorIndex) >= prefGenerators.size()) {
    vr::logLine("ERROR: Invalid generator index: " + std::to_string(generatorIndex) +
                " for current Level index : " + std::to_string(currentLevel));
    return false;
  }
  vr::SceneNode* n = vr::instantiate(prefGenerators[static_cast<size_t>(generatorIndex)], &node());
  if (!n) {
    vr::logLine("ERROR: Unable to create on the fly generator");
    return false;
  }
  pBuildNodes.emplace_back(n);
  clGeneratorBase* g = n->getComponent<clGeneratorBase>();
  if (!g) {
    vr::logLine("ERROR: Unable to get generator script from on the fly generator instance");
    return false;
  }
  onTheFlyGenerator = g;
  g->InitGenerator();
  return true;
}

void clMaestro::OnTheFlyPlatformRecycleEvaluation() {
  if (onTheFlyStopGenerating) return;
  const float playerZ = clJumper::staticPlayerPosition.z;
  for (const vr::Ref<clPlatformBase>& ref : onTheFlyPlatformCache)
    if (clPlatformBase* p = ref.get(); p && playerZ > p->node().position().z + cON_THE_FLY_RECYCLE_BEHIND)
      p->available = true;
  const vr::SceneNode* cc = onTheFlyCurrentConnector.get();
  if (!cc || cc->position().z >= playerZ + onTheFlyRelocationDistance) return;
  for (const vr::Ref<clPlatformBase>& ref : onTheFlyPlatformCache) {
    clPlatformBase* p = ref.get();
    if (!p || !p->available) continue;
    vr::SceneNode* entry = firstConnector(p->connectorEntry);
    vr::SceneNode* exit = firstConnector(p->connectorExit);
    if (!entry || !exit) continue;  // the cache was checked at set-up; a piece may lose a node later
    const vr::Vec3 c = cc->position();
    mJoin(*p, *entry, {c.x, cON_THE_FLY_PIECE_Y, c.z});
    onTheFlyCurrentConnector = exit;
    p->available = false;
    return;
  }
  vr::logLine("WARNING : On the fly cache is out of cache for intended relocation distance. Increase cache?");
}

void clMaestro::OnTheFlyRelocateExitPattern() {
  if (levelMode != MODE_ON_THE_FLY || onTheFlyStopGenerating) return;
  onTheFlyStopGenerating = true;
  clPlatformBase* end = platformsArray.size() > 1 ? platformsArray[1].get() : nullptr;
  const vr::SceneNode* cc = onTheFlyCurrentConnector.get();
  vr::SceneNode* entry = end ? firstConnector(end->connectorEntry) : nullptr;
  if (end && cc && entry) {
    const vr::Vec3 c = cc->position();
    mJoin(*end, *entry, {c.x, mOnTheFlyEndY(), c.z});
    playerExitPos = end->playerExitPos;
  }
  GenerateProps();
  if (clGeneratorBase* g = onTheFlyGenerator.get()) g->StopGenerator();
}

// ---- set-up of the built track ----

void clMaestro::InitializePlatforms() {
  for (const vr::Ref<clPlatformBase>& ref : platformsArray)
    if (clPlatformBase* p = ref.get()) p->SetupPlaformsInitialization(this);
}

void clMaestro::GenerateEnemiesOnLevelMap() {
  for (const vr::Ref<clPlatformBase>& ref : platformsArray)
    if (clPlatformBase* p = ref.get()) p->SpawnEnemies(-1);
}

void clMaestro::GenerateProps() {
  const vr::SceneNode* exit = playerExitPos.get();
  vr::SceneNode* n = nullptr;
  if (exit && !prefabExit.empty()) n = vr::instantiate(prefabExit, mPieceParent(), exit->position(), vr::Quat());
  if (!n) vr::logLine("ERROR: Unable to instantiate exit prefab");
}
