/*
 * Opens dialog boxes, keeps the list of open ones and turns button presses into result messages
 * for the caller. A request runs through mOpenWith and mOpen, which make and set up the copy, and
 * ends in mFinish, which puts it in the list. A press comes back as a notification carrying the
 * box's id; mAnswer finds the box, posts the caller's message and removes it. Initialize has to
 * run first, since it registers for the button notifications.
 */
#include "menus/popup_manager.h"

#include <algorithm>

#include "menus/popup.h"
#include "platform/base/log.h"
#include "platform/scene/scene_node.h"
#include "platform/scene/world.h"
#include "platform/templates/type_registry.h"
#include "core/name_table.h"
#include "core/notification_center.h"

void clPopupManager::declare(vr::TypeBuilder<clPopupManager>& t) {
  // The handler names must be the ones Initialize observes and mOpenWith gives to the buttons, or
  // a press reaches no handler.
  t.field<&clPopupManager::pPopupDefinitions>("pPopupDefinitions")
      .field<&clPopupManager::pShadowPrefab>("pShadowPrefab")
      .handler<&clPopupManager::NTF_POPUP_BTN_PRESSED_A>(NTF_BTN_A)
      .handler<&clPopupManager::NTF_POPUP_BTN_PRESSED_B>(NTF_BTN_B)
      .handler<&clPopupManager::NTF_POPUP_BTN_PRESSED_C>(NTF_BTN_C)
      .handler<&clPopupManager::NTF_POPUP_BTN_PRESSED_D>(NTF_BTN_D)
      .handler<&clPopupManager::NTF_POPUP_BTN_PRESSED_SELF_CANCEL>(NTF_BTN_CANCEL);
}

void clPopupManager::Initialize() {
  // The counter is raised before use, so the first request gets id 1.
  popupGUID_Generator = 0;
  popupList.clear();
  for (size_t i = 0; i < pPopupDefinitions.size(); ++i)
    if (pPopupDefinitions[i].empty())
      vr::logLine("ERROR: Null PopUp Definition found on clPopupManager at index: " + std::to_string(i));
  for (const char* name : {NTF_BTN_A, NTF_BTN_B, NTF_BTN_C, NTF_BTN_D, NTF_BTN_CANCEL})
    clNotificationCenter::AddObserver(this, name);
}

// The returned box is not in the list yet: until mFinish adds it, a lookup by id does not find it
// and it does not count towards the next box's depth.
clPopup* clPopupManager::mOpen(int32_t typeID, const std::string& resultNotification) {
  ++popupGUID_Generator;  // also for a request that fails
  vr::SceneNode* copy = nullptr;
  // The index is tested for range before it is used, and an empty name counts as a kind that
  // cannot be made.
  if (typeID >= 0 && size_t(typeID) < pPopupDefinitions.size() && !pPopupDefinitions[size_t(typeID)].empty())
    copy = vr::instantiate(vr::NodeTemplate(cPREFAB_POPUP_PATH + pPopupDefinitions[size_t(typeID)]), &node());
  if (!copy) {
    vr::logLine("ERROR: Unable to instantiate requested popup of type index: " + std::to_string(typeID));
    return nullptr;
  }
  clPopup* p = copy->getComponent<clPopup>();
  if (!p) {
    vr::logLine("ERROR: Unable to get popup component out of prefab instance: " + copy->name());
    // A box without behaviour would sit over the screen (and its touch blocker) for good.
    copy->world().destroy(copy);
    return nullptr;
  }
  // New boxes go at the end of the list, one unit nearer than the last, so the last live entry
  // sets the depth. The first box gets -5 - 1 = -6 and the next -7. With -6, -7 and -8 open,
  // closing -7 still puts the next box at -9, in front of the rest.
  float z = POPUP_DEFAULT_START_Z_ORDER;
  for (const vr::Ref<clPopup>& r : popupList)
    if (const clPopup* open = r.get())
      if (open->zOrder < POPUP_DEFAULT_START_Z_ORDER) z = open->zOrder;
  p->SetZorder(z - 1);
  p->popupType = typeID;
  p->managerRef = this;
  p->resultNotificationName = resultNotification;
  p->popupID = popupGUID_Generator;
  p->autoDismiss = false;
  return p;
}

// Runs after the depth is set, because AttachShadow places the shadow from it. Once in the list
// the box can be answered and dismissed by id.
int32_t clPopupManager::mFinish(clPopup* aPopup, bool withShadow) {
  if (withShadow) aPopup->AttachShadow(*this);
  popupList.push_back(aPopup);
  return aPopup->popupID;
}

int32_t clPopupManager::RequestPopupOK(int32_t typeID, const std::string& caption, const std::string& message,
                                       const std::string& btnText, const std::string& resultNotification,
                                       bool withShadow) {
  clPopup* p = mOpenWith(typeID, resultNotification, caption, message, {&btnText});
  return p ? mFinish(p, withShadow) : -1;
}

int32_t clPopupManager::RequestPopupYesNo(int32_t typeID, const std::string& caption, const std::string& message,
                                          const std::string& btnAText, const std::string& btnBText,
                                          const std::string& resultNotification, bool withShadow) {
  clPopup* p = mOpenWith(typeID, resultNotification, caption, message, {&btnAText, &btnBText});
  return p ? mFinish(p, withShadow) : -1;
}

int32_t clPopupManager::RequestPopupYesNoCancel(int32_t typeID, const std::string& caption,
                                                const std::string& message, const std::string& btnAText,
                                                const std::string& btnBText, const std::string& btnCText,
                                                const std::string& resultNotification) {
  clPopup* p = mOpenWith(typeID, resultNotification, caption, message, {&btnAText, &btnBText, &btnCText});
  return p ? mFinish(p, true) : -1;
}

int32_t clPopupManager::RequestPopupNoButtons(int32_t typeID, const std::string& caption, const std::string& message,
                                              const std::string& resultNotification, bool autoDismiss,
                                              float autoDismissAfterElapsedTime) {
  clPopup* p = mOpenWith(typeID, resultNotification, caption, message, {});
  if (!p) return -1;
  // mOpen has switched automatic dismissal off, so the timer is set up here, before the box is
  // handed over.
  p->autoDismiss = autoDismiss;
  p->autoDismissTime = autoDismissAfterElapsedTime;
  p->autoDismissElapsedTime = 0;
  return mFinish(p, true);
}

// The texts are passed as pointers to the caller's strings and read during this call, so they need
// not outlive it.
clPopup* clPopupManager::mOpenWith(int32_t typeID, const std::string& resultNotification, const std::string& caption,
                                   const std::string& message, std::initializer_list<const std::string*> buttonTexts) {
  clPopup* p = mOpen(typeID, resultNotification);
  if (!p) return nullptr;
  p->SetCaption(caption);
  p->SetMessage(message);
  int button = 0;
  for (const std::string* text : buttonTexts) {
    // The position in the list picks the button: two texts set up A and B and leave C as the
    // template has it. A third text goes to C.
    switch (button++) {
      case 0: p->SetButtonAText(*text), p->SetButtonANotification(NTF_BTN_A); break;
      case 1: p->SetButtonBText(*text), p->SetButtonBNotification(NTF_BTN_B); break;
      default: p->SetButtonCText(*text), p->SetButtonCNotification(NTF_BTN_C); break;
    }
  }
  return p;
}

clPopup* clPopupManager::GetPopupInstanceByID(int32_t id) const {
  // Handles of boxes destroyed elsewhere are empty and are skipped.
  for (const vr::Ref<clPopup>& r : popupList)
    if (clPopup* p = r.get())
      if (p->popupID == id) return p;
  return nullptr;
}

bool clPopupManager::RequestDismissPopUp(int32_t theID) {
  clPopup* p = GetPopupInstanceByID(theID);
  if (!p) {
    vr::logLine("WARNING: Attempt to dismiss inexistent popup with id: " + std::to_string(theID));
    return false;
  }
  // Goes straight to removal, past mAnswer, so the caller's result message is not posted.
  RemovePopupInstance(p);
  return true;
}

// Takes the box out of the list before cleaning it up, so a lookup by id made from WillCleanup no
// longer finds it.
void clPopupManager::RemovePopupInstance(clPopup* aPopup) {
  auto it = std::find_if(popupList.begin(), popupList.end(),
                         [aPopup](const vr::Ref<clPopup>& r) { return r.get() == aPopup; });
  // A box that is not in the list, such as one already removed, is left untouched.
  if (it == popupList.end()) {
    vr::logLine("WARNING: popup was not found in popup list! Instance not destroyed...");
    return;
  }
  popupList.erase(it);
  // Boxes destroyed from elsewhere leave empty handles behind; they are not open any more.
  std::erase_if(popupList, [](const vr::Ref<clPopup>& r) { return !r; });
  // Cleanup comes before the node is detached and switched off, so WillCleanup still sees the box
  // in its place.
  aPopup->Cleanup();
  vr::SceneNode& n = aPopup->node();
  n.setParent(nullptr, true);
  // Gone from the screen and from touches now; the node itself goes at the end of the frame,
  // as its own button (or its own step) may be what called this.
  n.setActive(false);
  n.world().destroy(&n);
}

// Looks the box up by the id in the notification, posts the caller's message, then closes the box.
// Pressing B on box 3 posts "result" -> 1 under the name given when it was opened.
void clPopupManager::mAnswer(const clNotification& aNote, int32_t aResult, const char* aButtonName) {
  // Missing or unreadable data finds no box (ids start at 1).
  const int32_t id = aNote.pData ? aNote.pData->getInt("dataStr").value_or(-1) : -1;
  clPopup* p = GetPopupInstanceByID(id);
  if (!p) {
    vr::logLine(std::string("WARNING: Notification for btn ") + aButtonName +
                " press on popup that was not found. id = " + std::to_string(id));
    return;
  }
  // Without a result name nothing is posted and the press just closes the box.
  if (!p->resultNotificationName.empty()) {
    NameTable data{{HASH_RESULT, aResult}};
    // The name is copied: an observer may open or close boxes while the message is delivered.
    const std::string name = p->resultNotificationName;
    clNotificationCenter::PostNotification(this, name, data);
    // The old pointer is not used after delivery; the id is looked up afresh. A box opened by an
    // observer has a newer id, so it cannot be mistaken for this one.
    p = GetPopupInstanceByID(id);  // an observer may have dismissed it already
    if (!p) return;
  }
  RemovePopupInstance(p);
}

// The button handlers differ in the result code and in the name used for the log.
void clPopupManager::NTF_POPUP_BTN_PRESSED_A(const clNotification& n) { mAnswer(n, RESULT_BTN_A, "A"); }
void clPopupManager::NTF_POPUP_BTN_PRESSED_B(const clNotification& n) { mAnswer(n, RESULT_BTN_B, "B"); }
void clPopupManager::NTF_POPUP_BTN_PRESSED_C(const clNotification& n) { mAnswer(n, RESULT_BTN_C, "C"); }
void clPopupManager::NTF_POPUP_BTN_PRESSED_D(const clNotification& n) { mAnswer(n, RESULT_BTN_D, "D"); }
// Answers with 333, well apart from the codes 0 to 3, so a caller can tell it from a press on A to
// D.
void clPopupManager::NTF_POPUP_BTN_PRESSED_SELF_CANCEL(const clNotification& n) {
  mAnswer(n, RESULT_BTN_SELF_CANCEL, "SELF CANCEL");
}
