/*
 * Drives the tutorial race as a step counter that runs from 0 to 4. mRaceBegins decides whether a
 * starting race is a tutorial and creates the overlay; from then on each static event moves
 * tutorialAchievementStage on by one, and only from its own stage, so the steps cannot be skipped
 * or repeated. The last event arms a delay that onUpdate counts down through
 * PROCESS_TUTORIAL_LEVEL_0, which ends the race, raises the level and returns to the menu. The
 * stage, the instance and the race request are static, so they outlive a single overlay and have
 * to be reset for the next one.
 */
#include "race/tutorial/tutorial.h"

#include <string>

#include "ui/menu_position_component.h"
#include "ui/menu_scaler.h"
#include "platform/base/log.h"
#include "platform/loop/time.h"
#include "platform/scene/scene_node.h"
#include "platform/scene/world.h"
#include "platform/templates/node_template.h"
#include "platform/templates/type_registry.h"
#include "platform/text/text_label.h"
#include "progress/profile_manager.h"
#include "race/director/engine.h"
#include "services/dev_tools/dev_settings.h"
#include "core/flow_links.h"
#include "core/game_data.h"
#include "core/game_refs.h"

void clTutorial::declare(vr::TypeBuilder<clTutorial>& t) {
  t.field<&clTutorial::pivot>("pivot")
      .field<&clTutorial::scalerText>("scalerText")
      .field<&clTutorial::txtText>("txtText")
      .field<&clTutorial::textColors>("textColors")
      .field<&clTutorial::DEBUG_Show>("DEBUG_Show")
      .field<&clTutorial::DEBUG_Hide>("DEBUG_Hide")
      .field<&clTutorial::DEBUG_HideAndDestroy>("DEBUG_HideAndDestroy");
}

// Clears this class's own statics only; the engine's tutorialModeActive and tutorialLevel keep
// their values.
void clTutorial::mResetStatics() {
  instance = {};
  tutorialAchievementStage = 0;
  raceRequested = false;
}

// The gate of the four step events: null means the event is dropped. HideAndDestroy does not use
// it, so an overlay can still be removed when the tutorial level is not 0.
clTutorial* clTutorial::mActive() {
  clTutorial* t = instance.get();
  if (!t || t->isDestroying() || clEngine::tutorialLevel != 0) return nullptr;
  return t;
}

// The stage is static and may still be 4 from an earlier race; without this reset
// EVENT_GAME_STARTED would be ignored for the new overlay.
void clTutorial::onCreate() {
  instance = this;
  tutorialAchievementStage = 0;
  colorIndex = 0;
  adversaryShotCount = 0;
}

void clTutorial::onStart() {
  if (clEngine* e = clEngine::instance()) {
    node().setParent(&e->node(), false);
    node().setLocalPosition({0, 0, 0});
    node().setLocalRotation(vr::Quat());
  } else {
    vr::logLine("WARNING: clTutorial: no race engine to sit on; the overlay stays where it is");
  }
  // The first step may have been announced in the frame that created the overlay.
  if (tutorialAchievementStage == 0)
    if (vr::TextLabel* l = txtText.get()) l->setText("");
  mSetColor();
  if (clMenuPositionComponent* p = pivot.get()) p->SpringToShowingPosition(0);
}

// A newer overlay may already have taken over the instance, and the end of an old one must not
// clear it.
void clTutorial::onDestroy() {
  if (instance.get() == this) instance = {};
}

void clTutorial::onUpdate() {
  if (DEBUG_Show) {
    DEBUG_Show = false;
    if (clMenuPositionComponent* p = pivot.get()) p->SpringToShowingPosition(0);
  }
  if (DEBUG_Hide) {
    DEBUG_Hide = false;
    if (clMenuPositionComponent* p = pivot.get()) p->SpringToHiddenPosition(0);
  }
  if (DEBUG_HideAndDestroy) {
    DEBUG_HideAndDestroy = false;
    // HideAndDestroy is static and works on the current instance, so without this check a replaced
    // overlay could remove its successor.
    if (instance.get() == this) HideAndDestroy();
  }
  if (clEngine::tutorialLevel == 0) PROCESS_TUTORIAL_LEVEL_0();
}

void clTutorial::mShow(const std::string& text) {
  if (clMenuScaler* s = scalerText.get()) s->ScaleIn(false);
  if (vr::TextLabel* l = txtText.get()) l->setText(text);
}

// An index outside the list, or an empty list, leaves the label in the colour it has.
void clTutorial::mSetColor() {
  if (colorIndex < 0 || size_t(colorIndex) >= textColors.size()) return;
  if (vr::TextLabel* l = txtText.get()) l->setColor(textColors[size_t(colorIndex)]);
}

// With three colours the index runs 0, 1, 2, 0. With no colours it goes back to 0 and mSetColor
// changes nothing.
void clTutorial::NextTextColor() {
  ++colorIndex;
  if (size_t(colorIndex) >= textColors.size()) colorIndex = 0;
  mSetColor();
}

// Does not advance the colour, so the first text appears in colour 0.
void clTutorial::EVENT_GAME_STARTED() {
  clTutorial* t = mActive();
  if (!t || tutorialAchievementStage != 0) return;
  t->mShow(cTXT_GRAB);
  tutorialAchievementStage = 1;
  vr::logLine("clTutorial: step 1");
}

void clTutorial::EVENT_PLAYER_GRABBED_ROPE() {
  clTutorial* t = mActive();
  if (!t || tutorialAchievementStage != 1) return;
  t->NextTextColor();
  t->mShow(std::string(cTXT_SHOOT) + "0/" + std::to_string(cSHOTS_TO_DO));
  tutorialAchievementStage = 2;
  vr::logLine("clTutorial: step 2");
}

// Shots one to three only rewrite the counter ("1/4" to "3/4") without popping the text in again.
// The fourth passes the check below, and the release text replaces "4/4" within the same call.
void clTutorial::EVENT_PLAYER_SHOT_ENEMY() {
  clTutorial* t = mActive();
  if (!t || tutorialAchievementStage != 2) return;
  if (t->adversaryShotCount < cSHOTS_TO_DO) ++t->adversaryShotCount;
  if (vr::TextLabel* l = t->txtText.get())
    l->setText(std::string(cTXT_SHOOT) + std::to_string(t->adversaryShotCount) + "/" + std::to_string(cSHOTS_TO_DO));
  if (t->adversaryShotCount < cSHOTS_TO_DO) return;
  t->NextTextColor();
  t->mShow(cTXT_RELEASE);
  tutorialAchievementStage = 3;
  vr::logLine("clTutorial: step 3");
}

void clTutorial::EVENT_PLAYER_RELEASED_ROPE() {
  clTutorial* t = mActive();
  if (!t || tutorialAchievementStage != 3) return;
  tutorialAchievementStage = 4;
  t->NextTextColor();
  t->mShow(cTXT_DONE);
  // The delay is counted from this moment; both values are set here because
  // PROCESS_TUTORIAL_LEVEL_0 needs the request as well as stage 4.
  t->elapsedTime = 0;
  t->requestEndLevel = true;
  vr::logLine("clTutorial: step 4");
}

void clTutorial::HideAndDestroy() {
  clTutorial* t = instance.get();
  if (!t) return;
  if (clMenuPositionComponent* p = t->pivot.get()) p->SpringToHiddenPosition(0);
  t->node().world().destroyAfter(&t->node(), cDESTROY_DELAY);
  // Cleared at once, although the node lives on for cDESTROY_DELAY to slide out, so that events in
  // that second no longer change the text.
  instance = {};
}

void clTutorial::PROCESS_TUTORIAL_LEVEL_0() {
  if (tutorialAchievementStage != 4 || !requestEndLevel) return;
  elapsedTime += vr::Time::deltaTime();
  if (elapsedTime <= cEND_LEVEL_DELAY) return;
  // Dropped before anything else happens, so the end is handled once, also when the race turns out
  // to be over already.
  requestEndLevel = false;
  if (!clEngine::gameIsLive) {
    // The race ended on its own first and has booked its result: a second end would raise the
    // level again and restart the way back to the menu.
    vr::logLine("WARNING: clTutorial: the race is already over; the tutorial does not end it again");
    return;
  }
  clEngine::gameIsLive = false;
  clGameData::pGame.pRunning = false;
  // The race engine must not report a game over of its own for this race any more.
  if (clEngine* e = clEngine::instance()) e->currentState = clEngine::STATE_DEAD;
  if (clProfileManager* p = clGameRefs::pProfileManager.get()) {
    // The level is raised before saving so that the stored profile holds the new one, and both
    // come before the way back to the menu. A missing profile does not stop that return.
    p->mSetLevel(p->mGetLevel() + 1);
    p->mSaveData();
  } else {
    vr::logLine("WARNING: clTutorial: no profile; the level is not raised");
  }
  vr::logLine("clTutorial: the first level is done");
  if (clGameFlowLink* flow = shell_links::gameFlow())
    flow->mEventGameOverBtMainMenu();
  else
    vr::logLine("WARNING: clTutorial: no game manager to return to the main menu");
}

void clTutorial::mRaceBegins(clEngine& aEngine) {
  // The request is read and cleared first, so it counts for this race alone, even if the overlay
  // then fails to load.
  const bool asked = raceRequested;
  raceRequested = false;
  // A race that was asked for skips all three of these conditions.
  const bool firstRace = clGameData::pGame.pMode == clGameData::enGameMode::Tutorial &&
                         clEngine::tutorialLevel == 0 && clDevToolSettings::mTutorialRaces();
  if (!asked && !firstRace) return;
  if (clTutorial* old = instance.get()) old->node().world().destroy(&old->node());
  instance = {};
  vr::SceneNode* n = vr::instantiate(vr::NodeTemplate(cTEMPLATE), &aEngine.node());
  // A template that loads but carries no clTutorial counts as a failure too; its node is removed
  // again.
  if (!n || !n->getComponent<clTutorial>()) {
    vr::logLine(std::string("ERROR: clTutorial: the overlay \"") + cTEMPLATE +
                "\" did not load; the race is played without the tutorial");
    if (n) n->world().destroy(n);
    instance = {};
    return;
  }
  // Set only once the overlay exists, so a failed load does not switch the tutorial mode on. Level
  // 0 is what mActive and onUpdate require; a requested race may arrive with another level.
  clEngine::tutorialModeActive = true;
  clEngine::tutorialLevel = 0;
  vr::logLine("clTutorial: tutorial race");
}
