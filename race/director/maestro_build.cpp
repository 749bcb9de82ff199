// The race director's track building: level selection, the build of a level with its fallback,
// the start and end pieces, the hard-coded level, the video stage and the set-up of the built
// track. The generated and on-the-fly levels are in maestro_generated.cpp and
// maestro_on_the_fly.cpp; the join step itself is the track assembler's.
#include <algorithm>
#include <string>

#include "platform/base/log.h"
#include "platform/base/random.h"
#include "platform/scene/scene_node.h"
#include "platform/scene/world.h"
#include "platform/templates/node_template.h"
#include "platform/text/text_label.h"
#include "ui/loc_strings.h"
#include "progress/profile_manager.h"
#include "race/car/jumper.h"
#include "race/director/engine.h"
#include "race/director/generator_base.h"
#include "race/director/level_data.h"
#include "race/director/maestro.h"
#include "race/director/platform_base.h"
#include "race/stage/theme_manager.h"
#include "race/stage/video_stage.h"
#include "core/fatal_stop.h"
#include "core/game_refs.h"

namespace {
using Pick = clTrackAssembler::ePick;

// Handed to mAppend by mSetupStartPiece; cEndErrors below does the same for mAppendEndPiece.
const clTrackAssembler::stCloneErrors cStartErrors{"ERROR: Unable to instantiate start platform with index: ",
                                                   "ERROR: Unable to retrieve start platform script with index: ", ""};
const clTrackAssembler::stCloneErrors cEndErrors{"ERROR: Unable to instantiate end platform with index: ",
                                                 "ERROR: Unable to retrieve end platform script with index: ", ""};
}  // namespace

// Levels count from 0 here, one less than the player sees. Without a profile manager the race is
// built as level 0.
int32_t clMaestro::mPlayerLevel() {
  const clProfileManager* p = clGameRefs::pProfileManager.get();
  return p ? p->mGetLevel() : 0;
}

// Falls back to the director's own node, so callers can dereference the result without a check.
vr::SceneNode* clMaestro::mPieceParent() const {
  if (vr::SceneNode* r = root.get()) return r;
  return &node();
}

// ---- level selection ----

void clMaestro::Init() {
  // Without an engine these three references keep whatever they held before.
  if (clEngine* e = clEngine::instance()) {
    enemyFactory = e->enemyFactory;
    jumper = e->jumper;
    enemyDispenser = e->enemyDispenser;
  }
  // The flag keeps a repeated Init from setting up the selector again.
  if (!avgSelectorHubCreated) {
    avgSelectorHub.SetupIndexRange(static_cast<int32_t>(prefHubPlatform.size()));
    avgSelectorHubCreated = true;
  }

  int32_t level = mPlayerLevel();
  // The theme takes the player's own level, before either debug setting below can replace it.
  if (clThemeManager* theme = clThemeManager::GetInstance()) theme->ApplyThemeModulus(level);
  if (DEBUG_TargetLevel != -1) level = DEBUG_TargetLevel;
  pRaceLevel = level;
  // mUseDevelopmentTable overwrites the race's level table, so it has to run before the definition
  // is looked up. The -1 in pRaceLevel makes mApplyChallenge leave a development race as it was
  // built.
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
  // From here currentLevel is an index into the table, not the player's level.
  // pRequestedDefinition keeps that index even if the fallback later replaces currentLevel.
  currentLevel = table->mDefinitionIndex(level);
  pRequestedDefinition = currentLevel;
  pUsedFallback = false;
  // Generated and on-the-fly tracks are built on the template's stage: it must play.
  if (clVideoStage* stage = videoStage.get()) {
    videoStage = mPlayableStage(stage, false);
    if (!videoStage.get()) {
      currentState = STATE_INIT;
      return;
    }
  }
  // LoadStage can replace videoStage during a build. This copy lets a failed attempt go back to
  // the default stage, and lets a successful one tell whether the default is still in use.
  const vr::Ref<clVideoStage> defaultStage = videoStage;

  // A development race races its own table, never a boss in its place.
  // A debug target names a table entry, as a development race names its own table's.
  bossNumber = !bossLevels || DEBUG_TargetLevel != -1 || DEBUG_DevelopmentLevel >= 0 ? 0 : mBossNumberForLevel(level);
  bool built = false;
  if (bossNumber > 0) {
    vr::logLine("clMaestro: boss level " + std::to_string(level + 1) + " (boss " + std::to_string(bossNumber) + ")");
    built = mBuildLevel(bossLevelDefinition, "the boss level");
    // The boss attempt must be cleared away before the ordinary definition is tried. Setting
    // bossNumber back to 0 also stops mRecordBossBeaten from crediting a boss that was not raced.
    if (!built) {
      vr::logLine("WARNING: the boss track could not be built; racing level definition " + std::to_string(currentLevel));
      mDiscardBuild();
      videoStage = defaultStage;
      bossNumber = 0;
    }
  }
  if (!built) built = mBuildDefinition(currentLevel);
  if (!built) {
    mDiscardBuild();
    videoStage = defaultStage;
    const int32_t fallback = fallbackLevelDefinition;
    // The fallback is tried only if it is another definition and the table has it; building the
    // one that just failed is not repeated.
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
  // Reached with or without a track, so this state alone does not tell whether a build succeeded.
  currentState = STATE_INIT;
}

// True means that the race's own table now holds the development definitions. On false the table
// is unchanged, and Init goes on with the level it had already chosen.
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
  // Must come before the instantiation, so that the copy is created under a parent that is already
  // inactive.
  holder->setActive(false);
  vr::SceneNode* copy = vr::instantiate(prefDevelopmentLevels, holder);
  const clLevelDataContainer* dev = copy ? copy->getComponent<clLevelDataContainer>() : nullptr;
  const bool usable = dev && !dev->levelDefinitions.empty();
  // Has to happen before the holder is destroyed, because dev points into the copy beneath it.
  // After that only the usable flag may be read.
  if (usable) table->levelDefinitions = dev->levelDefinitions;
  w.destroy(holder);
  if (!usable) {
    vr::logLine("WARNING: the development level table '" + path + "' has no level definitions; racing the player's level");
    return false;
  }
  vr::logLine("clMaestro: development race: level " + std::to_string(DEBUG_DevelopmentLevel) + " of '" + path + "'");
  return true;
}

// A missing table or definition counts as a failed build, which sends Init on to its fallback.
bool clMaestro::mBuildDefinition(int32_t aIndex) {
  const clLevelDataContainer* table = clLevelDataContainer::GetInstance();
  const stLevelDef* def = table ? table->mDefinition(aIndex) : nullptr;
  if (!def) return false;
  return mBuildLevel(*def, "level definition " + std::to_string(aIndex));
}

// Clears the previous attempt, builds by level type, then puts every type through the same checks.
// On false, pieces already placed may still stand, so the caller must run mDiscardBuild before
// trying another level.
bool clMaestro::mBuildLevel(const stLevelDef& aDef, const std::string& aName) {
  const stLevelDef* def = &aDef;
  track.mReset();
  onTheFlyPlatformCache.clear();
  onTheFlyGenerator = {};
  onTheFlyStopGenerating = false;
  // Emptied so that the check for start and finish marks below cannot pass on marks left from an
  // earlier build.
  playerStartPos = {};
  playerExitPos = {};
  debugPatternString.clear();

  bool ok = false;
  switch (def->levelType) {
    case eLevelType::ON_THE_FLY:
      levelMode = MODE_ON_THE_FLY;
      // The generator is set up only if the cache succeeded.
      ok = SetupOnTheFlyCache(def->OTF_PlatformIndex) && SetupOnTheFlyGenerator(def->OTF_GeneratorIndex);
      break;
    case eLevelType::GENERATED:
      // Only a state saved by an earlier build can be replayed; otherwise this is a new level.
      pReplayingLostLevel = playerHasLostLastGame && randomStateForGeneratedLevelSaved;
      // The random state is restored or saved before GenerateLevelMap runs, so a replay starts
      // from the same state as the lost level. A replay does not save again, so losing several
      // times in a row returns to the same state.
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
    // A level type not listed above is also built as a hard-coded level.
    default:
      levelMode = MODE_HARDCODED_LEVELS;
      ok = LoadHardcodedLevelMap(def->hardcodedLevelIndex, !def->noStartAndEndInsert);
      break;
  }
  if (!ok) return false;

  // The track is sized before its entries are filled, as in LoadHardcodedLevelMap, so an entry
  // that was passed over shows up here as null.
  for (size_t i = 0; i < track.platformsArray.size(); ++i)
    if (!track.platformsArray[i].get()) {
      vr::logLine("ERROR: track entry " + std::to_string(i) + " of " + aName + " holds no piece");
      return false;
    }
  if (!playerStartPos.get() || !playerExitPos.get()) {
    vr::logLine("ERROR: the track of " + aName + " has no start or finish mark");
    return false;
  }
  // Checked after the build because a hard-coded level brings its own stage through LoadStage.
  const clVideoStage* stage = videoStage.get();
  if (!stage || !stage->IsUsable()) {
    vr::logLine("ERROR: " + aName + " has no usable video stage");
    return false;
  }
  return true;
}

// Leaves videoStage alone: Init puts the default stage back after each call.
void clMaestro::mDiscardBuild() {
  track.mDiscard(node().world());
  onTheFlyPlatformCache.clear();
  onTheFlyGenerator = {};
  playerStartPos = {};
  playerExitPos = {};
}

// ---- start and end pieces ----

bool clMaestro::mSetupStartPiece() {
  const int32_t idx = vr::Random::rangeInt(0, static_cast<int>(prefStartPlatform.size()));
  // Nothing comes before the start piece, so it picks no entry, only an exit for the next piece to
  // join.
  clTrackAssembler::stJoin join(Pick::NONE, Pick::DRAWN);
  join.exitError = "ERROR: No exit connector found on start platform ";
  const clTrackAssembler::stJoined start = track.mAppend(*mPieceParent(), prefStartPlatform, idx, cStartErrors, 0, join);
  if (!start) return false;
  playerStartPos = start.piece->playerStartPos;
  if (!playerStartPos.get()) {
    vr::logLine("ERROR: No player start mark found on start platform " + start.piece->node().name());
    return false;
  }
  return true;
}

// The kill height follows the finish mark: with the mark at y 2 and an offset of -10, killAtY
// becomes -8. Without a mark the earlier height stays.
void clMaestro::mTakeExitMark(clPlatformBase& aPiece) {
  playerExitPos = aPiece.playerExitPos;
  if (const vr::SceneNode* exit = playerExitPos.get()) killAtY = exit->position().y + groundPlaneYOffsetToExitPos;
}

// Uses the first end prefab and does not insist on a finish mark; mSetupEndPiece makes that check.
clTrackAssembler::stJoined clMaestro::mAppendEndPiece(int32_t aEntry, const clTrackAssembler::stJoin& aJoin) {
  const clTrackAssembler::stJoined end = track.mAppend(*mPieceParent(), prefEndPlatform, 0, cEndErrors, aEntry, aJoin);
  if (end) mTakeExitMark(*end.piece);
  return end;
}

bool clMaestro::mSetupEndPiece(int32_t aEntry) {
  const clTrackAssembler::stJoined end = mAppendEndPiece(aEntry, {Pick::DRAWN, Pick::NONE});
  if (!end) return false;
  // Moves along z only: the kill height taken from the mark stays right.
  if (levelMode == MODE_DYNAMIC_LEVELS) mReachFilmedFinish(*end.piece, *end.entry, end.landing);
  if (!playerExitPos.get()) {
    vr::logLine("ERROR: No player exit mark found on end platform " + end.piece->node().name());
    return false;
  }
  return true;
}

// Closes the gap between the end piece's finish mark and the filmed finish line. With the line at
// z 300, the mark at 280 and the join at 250, the gap is 20: the piece moves up by 20, its entry
// goes back to 250, and the floor is stretched to cover the difference.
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
  // In that example length is 300 - 20 - 250 = 30 and k is 50 / 30. The floor's near edge, moved
  // to 270, lies 30 before the mark and lands 50 before it, at 250 again. The length test keeps
  // the division away from zero.
  if (vr::SceneNode* floor = n.findChild("Floor"); floor && length > 0.01f) {
    // markZ is a difference of world positions used as a local offset, which holds only while the
    // end piece is neither rotated nor scaled along z.
    const float k = (length + gap) / length, markZ = mark->position().z - n.position().z;
    const vr::Vec3 s = floor->localScale(), p = floor->localPosition();
    // Scaling alone would stretch the floor about its own origin; the position change below makes
    // the finish mark the fixed point.
    floor->setLocalScale({s.x, s.y, s.z * k});
    floor->setLocalPosition({p.x, p.y, markZ + (p.z - markZ) * k});
  }
  vr::logLine("Generated track ends " + std::to_string(gap) + " short of the filmed finish; the end piece moves up to it");
}

// ---- hard-coded level ----

bool clMaestro::LoadHardcodedLevelMap(int32_t hardcodedLevelIndex, bool includeStartandEnd) {
  const clTrackAssembler::stCloneErrors errors{"ERROR: Unable to instantiate Hardcoded level with index: ",
                                               "ERROR: Unable to retrieve hardcoded level platform script with index: ",
                                               "", currentLevel};
  // The level is a single piece with its own start and finish marks, so nothing is joined.
  // mBuildLevel rejects it if either mark is missing.
  if (!includeStartandEnd) {
    track.mResize(1);
    const clTrackAssembler::stJoined level =
        track.mAppend(*mPieceParent(), prefHardcodedLevels, hardcodedLevelIndex, errors, 0, {Pick::NONE, Pick::NONE});
    if (!level) return false;
    playerStartPos = level.piece->playerStartPos;
    playerExitPos = level.piece->playerExitPos;
    return LoadStage(level.piece->stageIndex);
  }

  // Entry 0 is the start, 1 the level and 2 the end, placed in that order because each piece joins
  // the one before it. The hand-made level uses its first connectors instead of drawn ones.
  track.mResize(3);
  if (!mSetupStartPiece()) return false;
  const clTrackAssembler::stJoined level =
      track.mAppend(*mPieceParent(), prefHardcodedLevels, hardcodedLevelIndex, errors, 1, {Pick::FIRST, Pick::FIRST});
  if (!level) return false;
  if (!mSetupEndPiece(2)) return false;
  // The stage belongs to the hand-made level (the start piece is shared by every level).
  return LoadStage(level.piece->stageIndex);
}

// ---- video stage ----

bool clMaestro::LoadStage(int32_t stageIdx) {
  // An index out of range, an empty prefab slot and a failed instantiation all leave n null and
  // share the one error below.
  vr::SceneNode* n = nullptr;
  if (stageIdx >= 0 && static_cast<size_t>(stageIdx) < prefStages.size() && !prefStages[static_cast<size_t>(stageIdx)].empty())
    n = vr::instantiate(prefStages[static_cast<size_t>(stageIdx)], mPieceParent(), vr::Vec3{0, 0, 0}, vr::Quat());
  if (!n) {
    vr::logLine("ERROR: Unable to instantiate videoStage Prefab with index: " + std::to_string(stageIdx));
    return false;
  }
  // Handed to the track before the checks that can still fail, so that a rejected stage belongs to
  // the build that mDiscardBuild clears.
  track.mKeep(n);
  clVideoStage* stage = n->getComponent<clVideoStage>();
  if (!stage) {
    vr::logLine("ERROR: Unable to retrieve end videoStage script with index: " + std::to_string(stageIdx));
    return false;
  }
  // videoStage changes only once the new stage has passed, so a failure here leaves the earlier
  // one in place.
  stage = mPlayableStage(stage, true);
  if (!stage) return false;
  videoStage = stage;
  return true;
}

// ---- set-up of the built track ----

void clMaestro::InitializePlatforms() {
  for (const vr::Ref<clPlatformBase>& ref : track.platformsArray)
    if (clPlatformBase* p = ref.get()) p->SetupPlaformsInitialization(this);
}

void clMaestro::GenerateEnemiesOnLevelMap() {
  for (const vr::Ref<clPlatformBase>& ref : track.platformsArray)
    if (clPlatformBase* p = ref.get()) p->SpawnEnemies(-1);
}

// Reads the finish mark's position as it is now, so it must run after the build, when
// mReachFilmedFinish may have moved the end piece. Without a mark or a prefab it logs an error and
// the race simply has no banner.
void clMaestro::GenerateProps() {
  const vr::SceneNode* exit = playerExitPos.get();
  vr::SceneNode* n = nullptr;
  if (exit && !prefabExit.empty()) n = vr::instantiate(prefabExit, mPieceParent(), exit->position(), vr::Quat());
  if (!n) {
    vr::logLine("ERROR: Unable to instantiate exit prefab");
    return;
  }
  // The banner names the finish in the player's language.
  if (vr::SceneNode* label = n->findChild("Label"))
    if (vr::TextLabel* t = label->getComponent<vr::TextLabel>()) t->setText(clLocStrings::mGet(clLocStrings::cLST_RACE_FINISH));
}
