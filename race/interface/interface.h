#pragma once
// The in-race overlay's controller, drawn by the menu camera over the race: a top panel that
// springs in and out (level number, gold counter, placing, progress gauge), an info line, the
// pattern-string debug line and a pool of gold trails. It lives in the race engine's template
// (the engine's theInterface) and refreshes itself every frame (UpdateTopPivotData).
#include <cstdint>
#include <string>
#include <vector>

#include "platform/math/vec.h"
#include "platform/scene/component.h"
#include "platform/scene/handle.h"

namespace vr {
class TextLabel;
template <class T>
class TypeBuilder;
}  // namespace vr
class clGoToReload;
class clJumper;
class clMaestro;
class clMenuGauge;
class clMenuPositionComponent;
class clMenuScaler;
class clProfitInformer;

class clInterface : public vr::Behaviour {
  VR_TYPE(clInterface, vr::Behaviour)

 public:
  static constexpr const char* cSTR_RESPAWN = "Respawned";
  static constexpr const char* cSTR_CHECKPOINT = "Checkpoint !";
  // Seconds between two samples of the car's placing.
  static constexpr float cPOSITION_SAMPLE_TIME = 0.5f;
  // Gold trail legs: travel, start delay, rest at the icon.
  static constexpr float cGOLD_TRAIL_TIME = 0.2f;
  static constexpr float cGOLD_TRAIL_DELAY = 0.f;
  static constexpr float cGOLD_TRAIL_STAY = 0.2f;

  static void declare(vr::TypeBuilder<clInterface>& t);

  // ---- fields, in order (scene: wired in the template) ----
  vr::Ref<vr::TextLabel> txtPatternString;         // (scene)
  vr::Ref<clMenuPositionComponent> pivotTop;       // (scene)
  vr::Ref<vr::TextLabel> txtCurrentLevel;          // (scene)
  vr::Ref<vr::TextLabel> txtLevelCaption;          // (scene) "LEVEL", or "BOSS" on a boss level
  vr::Ref<vr::TextLabel> txtGold;                  // (scene)
  vr::Ref<vr::TextLabel> txtPosition;              // (scene) its node carries a menu scaler
  vr::Ref<clMenuGauge> guageProgress;              // (scene)
  vr::Ref<vr::TextLabel> txtInfo;                  // (scene)
  vr::NodeRef infoRoot;                            // (scene)
  float infoClearTime = 0;
  bool infoActive = false;
  vr::NodeRef icoGold;                             // (scene) target of the gold trails
  std::vector<vr::Ref<clGoToReload>> goToArray;    // (scene) the trail pool
  vr::Ref<clMaestro> maestro;                      // taken from the race engine
  vr::Ref<clJumper> jumper;                        // taken from the race engine
  int32_t goldBuffer = 0;                          // gold on display
  float healthBuffer = 1;
  float positionSampleElapsedTime = 0;
  vr::Ref<clMenuScaler> positionScaler;
  int32_t previousPositionRank = -1;
  // Reserved.
  vr::NodeRef posPivotA, posPivotB;
  vr::Ref<clProfitInformer> profitInformer;
  std::vector<vr::NodeRef> flagIcons;
  int32_t previousBonusKillCount = 0, previousBonusKickCount = 0, previousBonusPushCount = 0;

  static inline vr::Ref<clInterface> instance;

  // ---- operations ----
  // The top panel springs to its showing place (not in tutorial mode).
  void Show();
  // The top panel springs to its hidden place (not in tutorial mode).
  void Hide();
  void LevelCompletedEvent() { Hide(); }
  void LevelFailedEvent() { Hide(); }
  // The per-frame refresh: collaborators, placing, gold, progress, info line.
  void UpdateTopPivotData();
  // A gold trail from a race-world point (or an overlay point) to the gold icon; dropped when
  // every trail is busy.
  void RequestGotoGold(vr::Vec3 worldOrigin, bool originIsMenuCamera);
  // A white trail from a race-world point to a point of the overlay.
  void RequestGoto(vr::Vec3 worldOrigin, vr::Vec3 menuCameraDestination);
  void ResetInfo();
  // Shows `text` in the info box for `seconds`, then clears it.
  void ShowInfo(const std::string& text, float seconds);
  void DisplayInfoText(const std::string&) {}
  void DisplayDebugPatternString(const std::string& s);
  void mFireParticle(const std::string& aParticle, vr::Vec3 aPosition);
  void Register_Notifications() {}
  void UnRegister_Notifications() {}

  // The placing text in the chosen language ("1st", "2nd", "3rd", "4th", ... in English).
  static std::string mPlacingText(int32_t racePosition);
  // The next value of the gold display counting up towards `target`.
  static int32_t mGoldStep(int32_t shown, int32_t target);

 protected:
  void onCreate() override;
  // The start values: gold 0, level from the profile, no placing yet, gauge 0, info cleared.
  void onStart() override;
  void onUpdate() override { UpdateTopPivotData(); }
  void onDestroy() override;

 private:
  // The first free trail, or null.
  clGoToReload* mFreeTrail() const;
  // Race progress 0..1 from the level's stage.
  float mProgress() const;
};
