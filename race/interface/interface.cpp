/*
 * Keeps the race panel up to date by polling: each frame UpdateTopPivotData reads the car and the
 * stage and passes placing, gold and progress on to the labels and the gauge. It needs the
 * engine's maestro and jumper, and until it holds both it does nothing but look for them. Trail
 * requests come in from outside, borrow a free trail of the pool and leave it to run by itself.
 * The info line has its own countdown inside the same refresh.
 */
#include "race/interface/interface.h"

#include <algorithm>

#include "ui/loc_strings.h"
#include "ui/menu_gauge.h"
#include "ui/menu_position_component.h"
#include "ui/menu_scaler.h"
#include "platform/loop/time.h"
#include "platform/scene/scene_node.h"
#include "platform/templates/type_registry.h"
#include "platform/text/text_label.h"
#include "progress/profile_manager.h"
#include "race/car/jumper.h"
#include "race/director/engine.h"
#include "race/director/maestro.h"
#include "race/effects/game_fx.h"
#include "race/interface/go_to_reload.h"
#include "race/interface/profit_informer.h"
#include "race/stage/video_stage.h"
#include "services/ios_tools.h"
#include "core/game_refs.h"

void clInterface::declare(vr::TypeBuilder<clInterface>& t) {
  t.field<&clInterface::txtPatternString>("txtPatternString")
      .field<&clInterface::pivotTop>("pivotTop")
      .field<&clInterface::txtCurrentLevel>("txtCurrentLevel")
      .field<&clInterface::txtLevelCaption>("txtLevelCaption")
      .field<&clInterface::txtGold>("txtGold")
      .field<&clInterface::txtPosition>("txtPosition")
      .field<&clInterface::guageProgress>("guageProgress")
      .field<&clInterface::txtInfo>("txtInfo")
      .field<&clInterface::infoRoot>("infoRoot")
      .field<&clInterface::icoGold>("icoGold")
      .field<&clInterface::goToArray>("goToArray")
      .field<&clInterface::posPivotA>("posPivotA")
      .field<&clInterface::posPivotB>("posPivotB")
      .field<&clInterface::profitInformer>("profitInformer")
      .field<&clInterface::flagIcons>("flagIcons");
}

void clInterface::onCreate() { instance = this; }

void clInterface::onDestroy() {
  // Clears the shared handle only while it still points here, so an interface created before this
  // one is destroyed keeps its registration.
  if (instance.get() == this) instance = {};
}

void clInterface::onStart() {
  if (vr::TextLabel* l = txtGold.get()) l->setText("0");
  goldBuffer = 0;
  healthBuffer = 1;
  const clProfileManager* profile = clGameRefs::pProfileManager.get();
  const int32_t level = profile ? profile->mGetLevel() : 0;
  // The profile counts levels from 0, the panel from 1: level 0 shows "1".
  if (vr::TextLabel* l = txtCurrentLevel.get()) l->setText(std::to_string(level + 1));
  const clEngine* engine = clEngine::instance();
  // Without an engine or a maestro the caption falls back to the plain level text.
  const clMaestro* director = engine ? engine->maestro.get() : nullptr;
  // The director's rule; its Init may not have run yet.
  const bool boss = director && director->bossLevels && clMaestro::DEBUG_DevelopmentLevel < 0 &&
                    clMaestro::mBossNumberForLevel(level) > 0;
  if (vr::TextLabel* l = txtLevelCaption.get())
    l->setText(clLocStrings::mGet(boss ? clLocStrings::cLST_RACE_BOSS : clLocStrings::cLST_RACE_LEVEL));
  positionSampleElapsedTime = 0;
  positionScaler = txtPosition ? txtPosition->node().getComponent<clMenuScaler>() : nullptr;
  // -1 is no real placing, so the first sample counts as a change and fills the label.
  previousPositionRank = -1;
  if (clMenuGauge* g = guageProgress.get()) g->SetValue(0);
  ResetInfo();
}

void clInterface::Show() {
  if (clEngine::tutorialModeActive) return;
  if (clMenuPositionComponent* p = pivotTop.get()) p->SpringToShowingPosition(0);
}

void clInterface::Hide() {
  if (clEngine::tutorialModeActive) return;
  if (clMenuPositionComponent* p = pivotTop.get()) p->SpringToHiddenPosition(0);
}

std::string clInterface::mPlacingText(int32_t racePosition) { return clLocStrings::mPlaceText(racePosition); }

// Closes a tenth of the gap per call, and at least 1: from 0 towards 25 it shows 2, 4, 6, 7, then
// goes up by ones. The step is never larger than the gap, so the display can't overshoot, and a
// target below the shown value leaves it as it is.
int32_t clInterface::mGoldStep(int32_t shown, int32_t target) {
  if (shown >= target) return shown;
  const int32_t gap = target - shown;
  return shown + (gap >= 10 ? gap / 10 : 1);
}

// Takes the stage from the maestro, else from the jumper, and gives 0 when neither has one. A
// manual clock is measured in frames, so frame 150 of 600 is 0.25; otherwise stage time is divided
// by the video's length. An empty or unknown length gives 0 instead of a division by zero.
float clInterface::mProgress() const {
  const clMaestro* m = maestro.get();
  const clVideoStage* stage = m ? m->videoStage.get() : nullptr;
  if (!stage) {
    const clJumper* j = jumper.get();
    stage = j ? j->videoStage.get() : nullptr;
  }
  if (!stage) return 0;
  float p = 0;
  if (stage->clockIsManual) {
    const int32_t frames = stage->FrameCount();
    p = frames > 0 ? float(stage->playhead.frame) / float(frames) : 0.f;
  } else {
    const double length = stage->VideoLength();
    p = length > 0 ? float(stage->StageTime() / length) : 0.f;
  }
  return std::clamp(p, 0.f, 1.f);
}

void clInterface::UpdateTopPivotData() {
  // Returns even when both were just found, so the refresh proper, the info countdown included,
  // starts a frame later.
  if (!maestro || !jumper) {
    if (clEngine* e = clEngine::instance()) {
      maestro = e->maestro;
      jumper = e->jumper;
    }
    return;
  }
  clJumper* car = jumper.get();

  positionSampleElapsedTime += vr::Time::deltaTime();
  // Limits the pop and the haptic tap to one per sample, however often the car swaps places in
  // between. A swap that is undone before the next sample goes unnoticed.
  if (positionSampleElapsedTime > cPOSITION_SAMPLE_TIME) {
    positionSampleElapsedTime = 0;
    if (car->racePosition != previousPositionRank) {
      previousPositionRank = car->racePosition;
      if (clMenuScaler* s = positionScaler.get()) s->ScaleIn(false);
      clIOSTools::Impact(clIOSTools::ImpactFeedback::Light);
      if (vr::TextLabel* l = txtPosition.get()) l->setText(mPlacingText(previousPositionRank));
    }
  }

  if (!car->finishedLevel) {
    // goldBuffer is only the number on display; it chases collectedGold one step per frame, and
    // the text is rewritten only when it moves.
    if (goldBuffer < car->collectedGold) {
      goldBuffer = mGoldStep(goldBuffer, car->collectedGold);
      if (vr::TextLabel* l = txtGold.get()) l->setText(std::to_string(goldBuffer));
    }
    if (clMenuGauge* g = guageProgress.get()) g->SetValue(mProgress());
  } else if (clMenuGauge* g = guageProgress.get()) {
    // After the finish the gauge is held at full, whatever mProgress would give.
    g->SetValue(1);
  }

  if (infoActive) {
    infoClearTime -= vr::Time::deltaTime();
    if (infoClearTime <= 0) ResetInfo();
  }
}

// Takes the first free trail in array order and skips empty handles. Nothing is reserved: the
// trail counts as busy only once GoToTarget has run, so callers must start it at once.
clGoToReload* clInterface::mFreeTrail() const {
  for (const vr::Ref<clGoToReload>& r : goToArray)
    if (clGoToReload* g = r.get(); g && g->IsAvailable()) return g;
  return nullptr;
}

void clInterface::RequestGotoGold(vr::Vec3 worldOrigin, bool originIsMenuCamera) {
  clGoToReload* g = mFreeTrail();
  const vr::SceneNode* icon = icoGold.get();
  if (!g || !icon) return;
  const vr::Vec3 from =
      originIsMenuCamera ? worldOrigin : clGoToReload::GetMenuCameraPositionFromGameWorldPosition(worldOrigin);
  // The flight ends one unit along negative z from the icon, not at the icon's own depth.
  g->GoToTarget(from, icon->position() + vr::Vec3(0, 0, -1), cGOLD_TRAIL_TIME, cGOLD_TRAIL_DELAY, cGOLD_TRAIL_STAY,
                clGoToReload::cGRADIENT_GOLD);
}

void clInterface::RequestGoto(vr::Vec3 worldOrigin, vr::Vec3 menuCameraDestination) {
  clGoToReload* g = mFreeTrail();
  if (!g) return;
  g->GoToTarget(clGoToReload::GetMenuCameraPositionFromGameWorldPosition(worldOrigin), menuCameraDestination,
                cGOLD_TRAIL_TIME, cGOLD_TRAIL_DELAY, cGOLD_TRAIL_STAY, clGoToReload::cGRADIENT_WHITE);
}

// Serves both as the start state and as the end of a ShowInfo whose time has run out.
void clInterface::ResetInfo() {
  if (vr::SceneNode* n = infoRoot.get()) n->setActive(false);
  if (vr::TextLabel* l = txtInfo.get()) l->setText("");
  infoClearTime = 0;
  infoActive = false;
}

// A second call replaces text and time instead of queueing: 2 s asked for while 1 s is left gives
// 2 s. With 0 or less, the next full refresh clears the line again.
void clInterface::ShowInfo(const std::string& text, float seconds) {
  if (vr::SceneNode* n = infoRoot.get()) n->setActive(true);
  if (vr::TextLabel* l = txtInfo.get()) l->setText(text);
  infoClearTime = seconds;
  infoActive = true;
}

void clInterface::DisplayDebugPatternString(const std::string& s) {
  if (vr::TextLabel* l = txtPatternString.get()) l->setText(s);
}

void clInterface::mFireParticle(const std::string& aParticle, vr::Vec3 aPosition) {
  clGameFx::FireParticle(aParticle, aPosition);
}
