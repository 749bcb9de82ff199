#pragma once
// Opens dialog boxes over whatever is on screen, each a copy of "Menus/Popups/" +
// pPopupDefinitions[kind] under this node, with a run-time id (never reused), a depth one unit
// nearer the camera than the nearest box still open (the first at -6) and, when asked, a
// dimming shadow one unit behind it. A button press answers the box: the caller's result
// message is posted with "result" -> the button's code, then the box closes. The menu manager
// owns it and initialises it.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/scene/component.h"
#include "platform/scene/handle.h"
#include "platform/templates/node_template.h"
#include "core/popup_link.h"

namespace vr {
template <class T>
class TypeBuilder;
}
class clNotification;
class clPopup;

class clPopupManager : public vr::Behaviour, public clPopupLink {
  VR_TYPE(clPopupManager, vr::Behaviour)

 public:
  static constexpr const char* cPREFAB_POPUP_PATH = "Menus/Popups/";
  static constexpr float POPUP_DEFAULT_START_Z_ORDER = -5.0f;
  static constexpr const char* HASH_RESULT = "result";
  static constexpr const char* NTF_BTN_CANCEL = "NTF_POPUP_BTN_PRESSED_SELF_CANCEL";
  static constexpr const char* NTF_BTN_A = "NTF_POPUP_BTN_PRESSED_A";
  static constexpr const char* NTF_BTN_B = "NTF_POPUP_BTN_PRESSED_B";
  static constexpr const char* NTF_BTN_C = "NTF_POPUP_BTN_PRESSED_C";
  static constexpr const char* NTF_BTN_D = "NTF_POPUP_BTN_PRESSED_D";

  static constexpr int32_t RESULT_BTN_A = 0;
  static constexpr int32_t RESULT_BTN_B = 1;
  static constexpr int32_t RESULT_BTN_C = 2;
  static constexpr int32_t RESULT_BTN_D = 3;
  static constexpr int32_t RESULT_BTN_SELF_CANCEL = 333;

  static constexpr int32_t POPUP_ID_OK_A = 0;
  static constexpr int32_t POPUP_ID_YES_NO_A = 1;
  static constexpr int32_t POPUP_ID_YES_NO_CANCEL_A = 2;
  static constexpr int32_t POPUP_ID_NO_BUTTONS = 3;
  static constexpr int32_t POPUP_ID_OK_PITCH = 4;
  static constexpr int32_t POPUP_ID_NO_BUTTONS_SPINNER = 5;
  static constexpr int32_t POPUP_ID_UNLOCK_CHAR = 6;
  static constexpr int32_t POPUP_ID_EARNED_STARS = 7;
  static constexpr int32_t POPUP_ID_JUST_SPINNER = 8;
  static constexpr int32_t POPUP_ID_SOCIAL_SHARE = 9;
  static constexpr int32_t POPUP_ID_NEWSFEED = 10;
  static constexpr int32_t POPUP_ID_HINT = 11;
  static constexpr int32_t POPUP_ID_MISSION_REWARD = 12;
  static constexpr int32_t POPUP_ID_STATS = 13;
  static constexpr int32_t POPUP_ID_PUSH_NOTIFICATION = 14;
  static constexpr int32_t POPUP_ID_DEBUG_FEATURES = 15;
  static constexpr int32_t POPUP_ID_END_RUN = 16;
  static constexpr int32_t POPUP_ID_OFFLINE_EARNINGS = 17;

  static void declare(vr::TypeBuilder<clPopupManager>& t);

  // ---- authored ----
  std::vector<std::string> pPopupDefinitions;
  vr::NodeTemplate pShadowPrefab;

  // Resets the ids and the list, reports empty template names, observes the button messages.
  void Initialize();

  // Every request returns the new box's id (>= 1), or -1 (logged) when the kind is out of
  // range or its template cannot be made; a failed request still uses up an id.
  int32_t RequestPopupOK(int32_t typeID, const std::string& caption, const std::string& message,
                         const std::string& btnText, const std::string& resultNotification, bool withShadow);
  int32_t RequestPopupYesNo(int32_t typeID, const std::string& caption, const std::string& message,
                            const std::string& btnAText, const std::string& btnBText,
                            const std::string& resultNotification, bool withShadow) override;
  // Always with a shadow.
  int32_t RequestPopupYesNoCancel(int32_t typeID, const std::string& caption, const std::string& message,
                                  const std::string& btnAText, const std::string& btnBText,
                                  const std::string& btnCText, const std::string& resultNotification);
  // Always with a shadow; closes itself after `autoDismissAfterElapsedTime` s when `autoDismiss`.
  int32_t RequestPopupNoButtons(int32_t typeID, const std::string& caption, const std::string& message,
                                const std::string& resultNotification, bool autoDismiss,
                                float autoDismissAfterElapsedTime) override;
  // Closes the box without a result message; false (logged) when no open box has that id.
  bool RequestDismissPopUp(int32_t theID) override;
  // The open box with that id (the first in opening order), or null.
  clPopup* GetPopupInstanceByID(int32_t id) const;

  // The open boxes, in opening order.
  size_t mOpenCount() const { return popupList.size(); }
  int32_t mLastId() const { return popupGUID_Generator; }

  // ---- button answers (the data's "dataStr" is the box's id) ----
  void NTF_POPUP_BTN_PRESSED_A(const clNotification& aNote);
  void NTF_POPUP_BTN_PRESSED_B(const clNotification& aNote);
  void NTF_POPUP_BTN_PRESSED_C(const clNotification& aNote);
  void NTF_POPUP_BTN_PRESSED_D(const clNotification& aNote);
  void NTF_POPUP_BTN_PRESSED_SELF_CANCEL(const clNotification& aNote);

 private:
  // Steps 1 to 4 of every request: a new id, the copy, its depth and its settings.
  clPopup* mOpen(int32_t typeID, const std::string& resultNotification);
  // mOpen, then the caption, the message and the texts of the first buttons (A, B, C in
  // order), each button answering with its own notification.
  clPopup* mOpenWith(int32_t typeID, const std::string& resultNotification, const std::string& caption,
                     const std::string& message, std::initializer_list<const std::string*> buttonTexts);
  // The last step: shadow when asked, into the list; the id.
  int32_t mFinish(clPopup* aPopup, bool withShadow);
  void mAnswer(const clNotification& aNote, int32_t aResult, const char* aButtonName);
  void RemovePopupInstance(clPopup* aPopup);

  std::vector<vr::Ref<clPopup>> popupList;
  int32_t popupGUID_Generator = 0;
};
