#pragma once
// The dialog box classes; each template carries one of them with references to its labels
// and buttons. Which class a popup kind uses is the template's choice.
#include <cstdint>
#include <string>

#include "menus/popup.h"
#include "ui/menu_touch_component.h"
#include "platform/scene/handle.h"
#include "platform/text/text_label.h"

// A message with one button.
class clPopupOk : public clPopup {
  VR_TYPE(clPopupOk, clPopup)

 public:
  static void declare(vr::TypeBuilder<clPopupOk>& t);

  vr::Ref<vr::TextLabel> caption, message;
  vr::Ref<clMenuTouchComponent> buttonA;
  vr::Ref<vr::TextLabel> buttonAText;

  void SetCaption(const std::string& s) override { mWrite(caption.get(), s); }
  void SetMessage(const std::string& s) override { mWrite(message.get(), s); }
  void SetButtonAText(const std::string& s) override { mWrite(buttonAText.get(), s); }
  void SetButtonANotification(const std::string& s) override { mWire(buttonA.get(), s); }

 protected:
  bool mReferencesSet() const override;
  clMenuTouchComponent* mNoAnswer() const override { return buttonA.get(); }
};

// A question with two answers.
class clPopupYesNo : public clPopupOk {
  VR_TYPE(clPopupYesNo, clPopupOk)

 public:
  static void declare(vr::TypeBuilder<clPopupYesNo>& t);

  vr::Ref<clMenuTouchComponent> buttonB;
  vr::Ref<vr::TextLabel> buttonBText;

  void SetButtonBText(const std::string& s) override { mWrite(buttonBText.get(), s); }
  void SetButtonBNotification(const std::string& s) override { mWire(buttonB.get(), s); }

 protected:
  bool mReferencesSet() const override;
  clMenuTouchComponent* mNoAnswer() const override { return buttonB.get(); }
};

// A question with three answers.
class clPopupYesNoCancel : public clPopupYesNo {
  VR_TYPE(clPopupYesNoCancel, clPopupYesNo)

 public:
  static void declare(vr::TypeBuilder<clPopupYesNoCancel>& t);

  vr::Ref<clMenuTouchComponent> buttonC;
  vr::Ref<vr::TextLabel> buttonCText;

  void SetButtonCText(const std::string& s) override { mWrite(buttonCText.get(), s); }
  void SetButtonCNotification(const std::string& s) override { mWire(buttonC.get(), s); }

 protected:
  bool mReferencesSet() const override;
  clMenuTouchComponent* mNoAnswer() const override { return buttonC.get(); }
};

// A message without buttons (a waiting box).
class clPopupNoButtons : public clPopup {
  VR_TYPE(clPopupNoButtons, clPopup)

 public:
  static void declare(vr::TypeBuilder<clPopupNoButtons>& t);

  vr::Ref<vr::TextLabel> caption, message;

  void SetCaption(const std::string& s) override { mWrite(caption.get(), s); }
  void SetMessage(const std::string& s) override { mWrite(message.get(), s); }

 protected:
  bool mReferencesSet() const override;
};

// The options page's debug box: an OK box that also shows the interface language's code.
class clPopupDebugFeatures : public clPopupOk {
  VR_TYPE(clPopupDebugFeatures, clPopupOk)

 public:
  static void declare(vr::TypeBuilder<clPopupDebugFeatures>& t);

  vr::Ref<vr::TextLabel> txtLanguage, txtCohorts;

 protected:
  void onUpdate() override;
};

// What the player earned while away, with two collect buttons.
class clPopupOfflineEarnings : public clPopup {
  VR_TYPE(clPopupOfflineEarnings, clPopup)

 public:
  static void declare(vr::TypeBuilder<clPopupOfflineEarnings>& t);

  static inline int64_t offlineEarningsBaseAmount = 0;

  vr::Ref<vr::TextLabel> txtYouEarned, txtAmount, txtWhileOffline, buttonAText, buttonBText;
  vr::Ref<clMenuTouchComponent> buttonA, buttonB;
  bool didShowPromo = false;

  void SetButtonANotification(const std::string& s) override { mWire(buttonA.get(), s); }
  void SetButtonBNotification(const std::string& s) override { mWire(buttonB.get(), s); }
  void WillCleanup() override;

 protected:
  void onStart() override;
  bool mReferencesSet() const override;
};
