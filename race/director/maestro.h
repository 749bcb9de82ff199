#pragma once
// The race director. In the race engine's first frame (Init) it picks the level definition for
// the player's level and assembles the track from piece templates in one of three modes
// (hard-coded, generated, on the fly); then, stepped by the race engine (Process), it finishes
// the set-up of the track, tells the game manager once when the scene is ready behind the
// menu, keeps the registries of bots and marks that the cars query, and reports the end of the
// race through its state.
//
// A build that cannot go on (bad index, empty template list, failed clone, missing connector
// or mark, unusable stage) logs its line, removes what it created and falls back to the level
// definition `fallbackLevelDefinition`, so that every track entry later steps read holds a
// piece. Builders answer whether they completed.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/base/random.h"
#include "platform/math/vec.h"
#include "platform/scene/component.h"
#include "platform/scene/handle.h"
#include "platform/templates/node_template.h"
#include "race/director/average_selector.h"
#include "race/director/race_challenge.h"
#include "race/director/level_data.h"
#include "race/director/track_assembler.h"

namespace vr {
template <class T>
class TypeBuilder;
class Settings;
}  // namespace vr

class clPlatformBase;
class clGeneratorBase;
class clVideoStage;
class clVideoActor;
class clEnemy_A;
class clEnemyFactory;
class clEnemyDispenser;
class clJumper;

class clMaestro : public vr::Behaviour {
  VR_TYPE(clMaestro, vr::Behaviour)

 public:
  static void declare(vr::TypeBuilder<clMaestro>& t);

  // ---- level modes and states ----
  static constexpr int32_t MODE_HARDCODED_LEVELS = 0;
  static constexpr int32_t MODE_DYNAMIC_LEVELS = 1;
  static constexpr int32_t MODE_ON_THE_FLY = 2;

  static constexpr int32_t STATE_INIT = -1;
  static constexpr int32_t STATE_IDLE = 0;
  static constexpr int32_t STATE_WAIT_PLAYER_GONE = 1;
  static constexpr int32_t STATE_WAIT_ENEMIES_GONE = 2;
  static constexpr int32_t STATE_GAME_OVER = 333;

  static constexpr int32_t cMAX_DIFFICULTY_ADJUSTMENT = 5;
  static constexpr int32_t cMAX_REPEAT_REDRAWS = 29;       // redraws of a repeated link or hub
  static constexpr float cON_THE_FLY_PIECE_Y = 2.0f;       // height of relocated on-the-fly pieces
  static constexpr float cON_THE_FLY_PARK_Z = -150.0f;     // the end piece waits here
  static constexpr float cON_THE_FLY_RECYCLE_BEHIND = 20.0f;  // a piece this far behind is reusable
  static constexpr int32_t cPROPS_FROM_LEVEL = 6;          // props on even levels above this

  // ---- level building (scene data unless noted) ----
  int32_t DEBUG_TargetLevel = -1;
  int32_t DEBUG_LinkPlatform = -1;
  int32_t DEBUG_HubPlatform = -1;
  bool DEBUG_StopOnTheFly = false;
  bool DEBUG_DisplayPatternString = false;
  bool DEBUG_DumpDifficultyData = false;
  int32_t levelMode = MODE_HARDCODED_LEVELS;
  std::vector<vr::NodeTemplate> prefHardcodedLevels;
  std::vector<vr::NodeTemplate> prefStartPlatform;
  std::vector<vr::NodeTemplate> prefHubPlatform;
  std::vector<vr::NodeTemplate> prefLinkPlatforms;
  std::vector<vr::NodeTemplate> prefEndPlatform;
  std::vector<vr::NodeTemplate> prefOnTheFlyPlatforms;
  std::vector<vr::NodeTemplate> prefGenerators;
  std::vector<vr::NodeTemplate> prefStages;
  float groundPlaneYOffsetToExitPos = -7.0f;
  vr::NodeRef root;                       // parent of every created piece
  // The track's pieces in order (track.platformsArray) and the exit connector at the end of the
  // chain (track.currentConnector; on an on-the-fly level the end of the on-the-fly chain).
  clTrackAssembler track;
  float killAtY = 0;
  vr::Ref<clVideoStage> videoStage;       // the template's default stage, replaced by LoadStage
  vr::NodeRef playerStartPos;
  vr::NodeRef playerExitPos;
  vr::NodeTemplate prefabExit;
  int32_t onTheFlyCacheSize = 7;
  // (scene) The finish of an ended on-the-fly event joins the chain at the first exit at least
  // this far ahead of the car; below 0 at the end of the chain.
  float onTheFlyFinishLead = -1;
  float onTheFlyRelocationDistance = 200.0f;
  bool onTheFlyStopGenerating = false;
  std::vector<vr::Ref<clPlatformBase>> onTheFlyPlatformCache;
  vr::Ref<clGeneratorBase> onTheFlyGenerator;
  int32_t currentLevel = 0;               // index of the level definition in use
  std::string debugPatternString;
  // Known-good definition built when the level's own build stops.
  int32_t fallbackLevelDefinition = 0;
  vr::NodeTemplate prefDevelopmentLevels;  // (scene) the development level table
  stRaceChallenge challenge;               // (scene) how the race gets harder with the level

  // ---- boss levels ----
  // Every cBOSS_LEVEL_EVERY-th level from level cFIRST_BOSS_LEVEL, counted as the player sees
  // them (player level + 1: 10, 15, 20, ...), races bossLevelDefinition instead of the table:
  // the on-the-fly track with the boss jeep. The jeep counts as a car ahead until it is
  // destroyed; then the finish comes in and the race ends when the car crosses it.
  static constexpr int32_t cFIRST_BOSS_LEVEL = 10;
  static constexpr int32_t cBOSS_LEVEL_EVERY = 5;
  bool bossLevels = false;                                  // (scene) the progression has boss levels
  stLevelDef bossLevelDefinition{eLevelType::ON_THE_FLY};  // (scene)
  int32_t bossNumber = 0;  // of this race: 1 for the first boss level, 0 without a boss
  // 1, 2, ... for the boss levels' player levels (0-based), 0 for every other level.
  static int32_t mBossNumberForLevel(int32_t aPlayerLevel);
  // The boss of an on-the-fly race has been destroyed (its finish has come in).
  bool mBossBeaten() const { return levelMode == MODE_ON_THE_FLY && onTheFlyStopGenerating; }

  // ---- race ----
  int32_t currentState = STATE_INIT;
  float elapsedTime = 0;
  bool hasRequestedFadeIn = false;
  bool raceIsOver = false;                // the level's video has reached its end
  int32_t pFinishPlacing = -1;            // the car's placing when it reached the finish line (-1: not yet)
  std::vector<vr::Ref<clEnemy_A>> botList;
  std::vector<vr::NodeRef> respawnPointsList;
  std::vector<vr::NodeRef> wayPointsList;
  std::vector<vr::NodeRef> upBoostersList;
  std::vector<vr::Ref<clVideoActor>> videoActorList;
  int32_t ioPlayerIDGUID_Generator = 0;
  int32_t respawnOffsetIndex = -2;
  vr::Ref<clEnemyFactory> enemyFactory;   // taken from the race engine at Init
  vr::Ref<clJumper> jumper;
  vr::Ref<clEnemyDispenser> enemyDispenser;

  // ---- class-wide, kept across races for the life of the process ----
  static inline bool playerHasLostLastGame = false;
  static inline vr::RandomState randomStateForGeneratedLevel{{0, 0, 0, 0}};
  static inline bool randomStateForGeneratedLevelSaved = false;  // the state above was saved once
  static inline clAverageSelector avgSelectorHub;
  static inline bool avgSelectorHubCreated = false;
  static inline std::vector<int32_t> hubLotteryList;
  static inline int32_t currentDifficultyAdjustmentLevel = 0;
  // Development races: the entry of the development level table raced instead of the player's
  // level (-1: none), and the seconds its boss jeep lives before a lethal hit (below 0: until
  // destroyed). From the settings "developmentLevel" and "developmentBossJeepSeconds".
  static inline int32_t DEBUG_DevelopmentLevel = -1;
  static inline float DEBUG_DevelopmentBossLife = -1;
  // Takes the development settings; at start-up, before the first race.
  static void mApplySettings(const vr::Settings& aSettings);
  // Back to the process defaults (tests).
  static void mResetStatics();

  // ---- lifecycle, called by the race engine ----
  // Picks the level and builds the track (falling back to a known-good level); state INIT.
  // Race engine's first frame, after the pool and the car.
  void Init();
  // One frame of the director's state machine.
  void Process();
  // At the start of the race (the race engine's mGameBegin).
  void EventGameBegin();
  void Finish() {}

  // ---- track building; each answers whether the build completed ----
  bool GenerateLevelMap(int32_t levelLenght);
  bool LoadHardcodedLevelMap(int32_t hardcodedLevelIndex, bool includeStartandEnd);
  bool SetupOnTheFlyCache(int32_t onTheFlyPlatformIndex);
  bool SetupOnTheFlyGenerator(int32_t generatorIndex);
  bool LoadStage(int32_t stageIdx);
  // `aStage` when its video can be played; otherwise it is destroyed, an error line names it,
  // and the first stage of prefStages whose video plays is cloned in its place (into the build
  // when `aOfBuild`) and returned. Null when no stage plays: the game is stopped.
  clVideoStage* mPlayableStage(clVideoStage* aStage, bool aOfBuild);
  // Each idle frame of an on-the-fly level: frees pieces behind the car, moves at most one.
  void OnTheFlyPlatformRecycleEvaluation();
  // Ends the on-the-fly event (once): the end piece moves in after the chain.
  void OnTheFlyRelocateExitPattern();
  // Set-up of the built track, from the first Process.
  void InitializePlatforms();
  void GenerateEnemiesOnLevelMap();
  void GenerateProps();
  // Makes the placed race as hard as its player level asks (race_challenge.h): faster and more
  // bots, weavers, bots on the car's line, obstacles. Once, after the bots are placed; not on
  // on-the-fly levels nor development races.
  void mApplyChallenge();
  // The player level the race was built for (the debug target when set); -1 for a development race.
  int32_t mRaceLevel() const { return pRaceLevel; }

  // ---- registries ----
  void RegisterBot(clEnemy_A* bot);
  void RegisterRespawnPoint(vr::SceneNode* t);
  void RegisterWayPoint(vr::SceneNode* t);
  // Appends, then moves t to the kill height (finish mark height + the offset).
  void RegisterUpBooster(vr::SceneNode* t);
  // Every scene node tagged "VideoActor" with its clVideoActor.
  void BuildVideoActorList();

  // ---- placement ----
  void PlaceEnemyAt(vr::Vec3 pos);
  void PlaceCoinAtPos(vr::Vec3 pos, vr::Vec3 dir, bool doArch);
  void SpawnEnemiesOnVideoActors();

  // ---- queries ----
  // Bots strictly ahead of the car's published z; from the moment the car reaches the stage's
  // finish line, the placing it crossed in (bots stopped beyond the line stay ahead).
  int32_t GetPlayerRacePosition();
  // The bot nearest the stage's finish line; 0 without bots.
  int32_t GetLeadingBotIndex() const;
  void ActivateLeadingBot();
  vr::SceneNode* GetNearestRespawnPointBackFromZ(float z) const;
  vr::SceneNode* GetNextWayPointFromZ(float z) const;
  vr::SceneNode* GetNextUpBoosterFromZ(float z) const;
  vr::SceneNode* GetNearestShootingTargetFromPosZ(float z) const;
  // (-1, 0, 0), (0, 0, 0), (1, 0, 0), (2, 0, 0), (-2, 0, 0), ... on successive calls.
  vr::Vec3 GetRepspawnOffsetX();
  int32_t GetMaestroBotIndexFromIoID(int32_t id) const;
  float GetBotPositionZ(int32_t id) const;

  // ---- events ----
  void EventPlayerWin();
  void EventPlayerLost();
  void EventRaceEnded() { raceIsOver = true; }
  void EventPlayerGotSnack(int32_t platformID) { (void)platformID; }
  void NotifyEnemyHasBeenKilled(int32_t enemyID) { (void)enemyID; }
  void NotifyPlayerIsDeadAndGone() { currentState = STATE_GAME_OVER; }

  // ---- helpers (tests, the debug console) ----
  // The definition in use, or null.
  const stLevelDef* mCurrentDefinition() const;
  // The level the last Init asked for (before the fallback), and whether it fell back.
  int32_t mRequestedDefinition() const { return pRequestedDefinition; }
  bool mUsedFallback() const { return pUsedFallback; }

 protected:
  // Empty registries; creates the class-wide hub selector the first time.
  void onStart() override;

 private:
  // A development race: the race's level table takes the development table's definitions.
  // False (logged) when that table cannot be read.
  bool mUseDevelopmentTable();
  // Builds definition `aIndex` with its mode; false when the build stopped.
  bool mBuildDefinition(int32_t aIndex);
  // Builds `aDef`, named `aName` in the log lines; false when the build stopped.
  bool mBuildLevel(const stLevelDef& aDef, const std::string& aName);
  // Ends the on-the-fly chain at the first exit connector onTheFlyFinishLead ahead of the car
  // (the pieces beyond it are hidden), so that the finish comes in soon; nothing below 0.
  void mCutOnTheFlyChain();
  // On-the-fly races: the race ends once the car crosses the finish that came in.
  void mCheckOnTheFlyFinish();
  // A won boss race: the profile's boss level becomes this level (as the player counts it),
  // when it is the highest beaten.
  void mRecordBossBeaten();
  // Removes every node the failed build created and empties the track.
  void mDiscardBuild();
  // The start piece as track entry 0: start mark, drawn exit connector as the current exit.
  // False after its log line.
  bool mSetupStartPiece();
  // Clones the end piece (always the first end template) as track entry `aEntry`, joined as
  // `aJoin` says, and takes its finish mark and kill height. Null piece after its log line.
  clTrackAssembler::stJoined mAppendEndPiece(int32_t aEntry, const clTrackAssembler::stJoin& aJoin);
  // The end piece as track entry `aEntry`, joined to the current exit by a drawn entry
  // connector: finish mark and kill height. False after its log line.
  bool mSetupEndPiece(int32_t aEntry);
  // A generated track ends where its pieces add up to, short of the filmed finish for most
  // lengths: the joined end piece `aEnd` moves up so that its finish mark lands on the stage's
  // finish line, its entry connector `aEntry` and its "Floor" reaching back to `aTarget`.
  void mReachFilmedFinish(clPlatformBase& aEnd, vr::SceneNode& aEntry, vr::Vec3 aTarget);
  // Where the shared end piece's entry goes on an on-the-fly track: at the height of the cached
  // pieces' own origins (their road), not of their connectors, which may sit above it.
  float mOnTheFlyEndY() const;
  // Ensures the player's finish mark and derived kill height.
  void mTakeExitMark(clPlatformBase& aPiece);
  // The next hub of a generated level.
  int32_t mNextHub(bool aRigged, int32_t aPlayerLevel, size_t& aRigCursor, size_t& aReplayCursor,
                   std::vector<int32_t>& aHubsUsed);
  // The player's level from the profile (0 without one).
  static int32_t mPlayerLevel();
  // The parent of created pieces: root, or the director's node without one.
  vr::SceneNode* mPieceParent() const;

  int32_t pRequestedDefinition = 0;
  int32_t pRaceLevel = 0;
  bool pUsedFallback = false;
  bool pReplayingLostLevel = false;  // the generated level being built replays a lost race
};
