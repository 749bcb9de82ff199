/*
 * Ties the labels and buttons of the dialog boxes to the field names of their templates and checks
 * that they are set. In the chain from one button to three, each class declares only what it adds,
 * and its mReferencesSet asks its base first, so a three-button box is complete only when the
 * parts of all three levels are there. Two boxes also write texts of their own: the debug box on
 * each update, the offline earnings box once when it starts.
 */
#include "menus/popups.h"

#include <string>

#include "ui/loc_strings.h"
#include "ui/menu_touch_component.h"
#include "platform/base/log.h"
#include "platform/scene/scene_node.h"
#include "platform/templates/type_registry.h"
#include "platform/text/text_label.h"
#include "core/aux_functions.h"
#include "core/game_data.h"

void clPopupOk::declare(vr::TypeBuilder<clPopupOk>& t) {
  t.field<&clPopupOk::caption>("caption")
      .field<&clPopupOk::message>("message")
      .field<&clPopupOk::buttonA>("buttonA")
      .field<&clPopupOk::buttonAText>("buttonAText");
}
bool clPopupOk::mReferencesSet() const {
  return clPopup::mReferencesSet() && caption && message && buttonA && buttonAText;
}

void clPopupYesNo::declare(vr::TypeBuilder<clPopupYesNo>& t) {
  t.field<&clPopupYesNo::buttonB>("buttonB").field<&clPopupYesNo::buttonBText>("buttonBText");
}
bool clPopupYesNo::mReferencesSet() const { return clPopupOk::mReferencesSet() && buttonB && buttonBText; }

void clPopupYesNoCancel::declare(vr::TypeBuilder<clPopupYesNoCancel>& t) {
  t.field<&clPopupYesNoCancel::buttonC>("buttonC").field<&clPopupYesNoCancel::buttonCText>("buttonCText");
}
bool clPopupYesNoCancel::mReferencesSet() const {
  return clPopupYesNo::mReferencesSet() && buttonC && buttonCText;
}

void clPopupNoButtons::declare(vr::TypeBuilder<clPopupNoButtons>& t) {
  t.field<&clPopupNoButtons::caption>("caption").field<&clPopupNoButtons::message>("message");
}
bool clPopupNoButtons::mReferencesSet() const { return clPopup::mReferencesSet() && caption && message; }

// The class has no mReferencesSet of its own: the inherited check covers the OK box's parts, and
// these two labels are not among them.
void clPopupDebugFeatures::declare(vr::TypeBuilder<clPopupDebugFeatures>& t) {
  t.field<&clPopupDebugFeatures::txtLanguage>("txtLanguage").field<&clPopupDebugFeatures::txtCohorts>("txtCohorts");
}
void clPopupDebugFeatures::onUpdate() {
  clPopupOk::onUpdate();
  int32_t idx = clGameData::pLocalization.pLanguageIdx;
  if (idx < 0 || idx >= clLocStrings::cLANGUAGE_COUNT) idx = 0;  // an unknown column reads as the first
  // Written on each update, so a language change while the box is open reaches the label.
  mWrite(txtLanguage.get(), std::string(clLocStrings::cLST_COUNTRY[size_t(idx)]));
}

void clPopupOfflineEarnings::declare(vr::TypeBuilder<clPopupOfflineEarnings>& t) {
  t.field<&clPopupOfflineEarnings::txtYouEarned>("txtYouEarned")
      .field<&clPopupOfflineEarnings::txtAmount>("txtAmount")
      .field<&clPopupOfflineEarnings::txtWhileOffline>("txtWhileOffline")
      .field<&clPopupOfflineEarnings::buttonAText>("buttonAText")
      .field<&clPopupOfflineEarnings::buttonBText>("buttonBText")
      .field<&clPopupOfflineEarnings::buttonA>("buttonA")
      .field<&clPopupOfflineEarnings::buttonB>("buttonB");
}
bool clPopupOfflineEarnings::mReferencesSet() const {
  return clPopup::mReferencesSet() && txtYouEarned && txtAmount && txtWhileOffline && buttonAText && buttonBText &&
         buttonA && buttonB;
}
void clPopupOfflineEarnings::onStart() {
  clPopup::onStart();
  mWrite(txtYouEarned.get(), "You earned");
  mWrite(txtWhileOffline.get(), "While offline");
  mWrite(buttonAText.get(), "Collect");
  mWrite(buttonBText.get(), "Collect");
  // The amount is shared by the whole class and read only here, so it must be set before the box
  // starts; a later change does not reach the label.
  mWrite(txtAmount.get(), clAuxFunctions::mFormatValue(int64_t(static_cast<int32_t>(offlineEarningsBaseAmount))));
  // WillCleanup logs only if the flag is raised after this point.
  didShowPromo = false;
}
void clPopupOfflineEarnings::WillCleanup() {
  if (didShowPromo) vr::logLine("Popup offline earnings...Hide cross promo");
}
