#pragma once
// The newsfeed popup (kind POPUP_ID_NEWSFEED): the picture "newsfeed.jpg" of the save folder
// on its image sprite, a button that answers with the first result (the menu manager then
// opens the news entry's store link) and one that closes it. Caption, message and button
// texts are the template's; the requests' texts are ignored.
#include <cstdint>
#include <string>

#include "menus/popup.h"
#include "ui/menu_touch_component.h"
#include "platform/scene/handle.h"

namespace vr {
class SpriteRenderer;
class Texture;
}  // namespace vr

class clPopupNewsfeed : public clPopup {
  VR_TYPE(clPopupNewsfeed, clPopup)

 public:
  static constexpr int32_t cPHOTO_SIZE = 512;
  static constexpr const char* cPHOTO_FILENAME = "newsfeed.jpg";
  // A larger picture file is not decoded (it is not ours to trust).
  static constexpr size_t cPHOTO_MAX_FILE_BYTES = 8u << 20;

  static void declare(vr::TypeBuilder<clPopupNewsfeed>& t);

  vr::Ref<vr::SpriteRenderer> newsFeedImage;
  vr::Ref<clMenuTouchComponent> buttonA, buttonB;

  void SetButtonANotification(const std::string& s) override { mWire(buttonA.get(), s); }
  void SetButtonBNotification(const std::string& s) override { mWire(buttonB.get(), s); }

  // The save folder's picture as a 512 x 512 RGB 5-6-5 texture on newsFeedImage; false (the
  // sprite unchanged) when there is no picture or it does not decode.
  bool mApplyProfilePicture();
  // The same picture into `aTexture`; false (unchanged) without a readable picture.
  static bool mApplyProfilePicture(vr::Texture& aTexture);

  // Button message: opens the news entry's store link.
  void NTF_BTN_GET_NOW();

 protected:
  // Shows the picture before the first frame.
  void onStart() override;
  bool mReferencesSet() const override;
};
