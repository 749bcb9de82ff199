#pragma once
// The base of every dialog box the popup manager opens. The manager sets its kind, id, depth,
// result message and texts, and wires its buttons to the manager's answer messages with the
// popup's id as their data; the box springs its pivot to the showing place on its first
// frame. A box with automatic dismissal asks the manager to close it once its time is up
// (menu time, so also while the race is paused).
#include <cstdint>
#include <string>

#include "platform/scene/component.h"
#include "platform/scene/handle.h"

namespace vr {
class TextLabel;
template <class T>
class TypeBuilder;
}  // namespace vr
class clFadeShadow;
class clMenuPositionComponent;
class clMenuTouchComponent;
class clPopupManager;

class clPopup : public vr::Behaviour {
  VR_TYPE(clPopup, vr::Behaviour)

 public:
  static void declare(vr::TypeBuilder<clPopup>& t);

  vr::Ref<clPopupManager> managerRef;
  int32_t popupType = -1;
  int32_t popupID = -1;
  float zOrder = 0;
  std::string resultNotificationName;
  bool autoDismiss = false;
  float autoDismissTime = 0;
  float autoDismissElapsedTime = 0;
  vr::Ref<clFadeShadow> shadowInstance;
  vr::Ref<clMenuPositionComponent> pivot;  // authored: places the box

  virtual void SetCaption(const std::string&) {}
  virtual void SetMessage(const std::string&) {}
  virtual void SetButtonAText(const std::string&) {}
  virtual void SetButtonBText(const std::string&) {}
  virtual void SetButtonCText(const std::string&) {}
  virtual void SetButtonDText(const std::string&) {}
  virtual void SetButtonANotification(const std::string&) {}
  virtual void SetButtonBNotification(const std::string&) {}
  virtual void SetButtonCNotification(const std::string&) {}
  virtual void SetButtonDNotification(const std::string&) {}
  virtual void SetButtonInputBlockerNotification(const std::string&) {}
  virtual void SetButtonSelfCancelNotification(const std::string&) {}
  // Last call before the box goes.
  virtual void WillCleanup() {}

  // Puts the box at depth `v` (both places of the pivot, and the pivot now).
  void SetZorder(float v);
  // Lays a copy of the manager's shadow template one unit behind the box.
  void AttachShadow(const clPopupManager& aManager);
  // WillCleanup, forgets the manager and lets the shadow fade out.
  void Cleanup();

 protected:
  void onStart() override;
  void onUpdate() override;
  // Whether every reference the class needs is set (the pivot here); logged by onStart.
  virtual bool mReferencesSet() const;
  // The button of the "no" answer, which Escape and a pad's B press; null when there is none.
  virtual clMenuTouchComponent* mNoAnswer() const { return nullptr; }
  // Points `aButton` at message `aName`, with this popup's id as its data.
  void mWire(clMenuTouchComponent* aButton, const std::string& aName) const;
  static void mWrite(vr::TextLabel* aLabel, const std::string& aText);
};
