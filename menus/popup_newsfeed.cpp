/*
 * Puts a picture from the save folder on the popup's image and opens the store from one of its
 * buttons. onStart calls the member overload, which fills a fresh texture through the static one
 * and hands it to the sprite only on success, so a failure at any step leaves the sprite as it
 * was. The static overload goes from file to bytes to decoded image to texture and needs no popup
 * object.
 */
#include "menus/popup_newsfeed.h"

#include <memory>
#include <vector>

#include "ui/menu_touch_component.h"
#include "platform/base/files.h"
#include "platform/base/log.h"
#include "platform/image/image_codec.h"
#include "platform/render/sprite_renderer.h"
#include "platform/render/texture.h"
#include "platform/templates/type_registry.h"
#include "services/news_manager.h"
#include "core/aux_functions.h"
#include "core/game_refs.h"

void clPopupNewsfeed::declare(vr::TypeBuilder<clPopupNewsfeed>& t) {
  t.field<&clPopupNewsfeed::newsFeedImage>("newsFeedImage")
      .field<&clPopupNewsfeed::buttonA>("buttonA")
      .field<&clPopupNewsfeed::buttonB>("buttonB")
      .handler<&clPopupNewsfeed::NTF_BTN_GET_NOW>("NTF_BTN_GET_NOW");
}

bool clPopupNewsfeed::mReferencesSet() const {
  return clPopup::mReferencesSet() && newsFeedImage && buttonA && buttonB;
}

void clPopupNewsfeed::onStart() {
  clPopup::onStart();
  mApplyProfilePicture();
}

bool clPopupNewsfeed::mApplyProfilePicture() {
  vr::SpriteRenderer* sprite = newsFeedImage.get();
  if (!sprite) return false;
  auto texture = std::make_shared<vr::Texture>();
  if (!mApplyProfilePicture(*texture)) return false;
  sprite->texture = std::move(texture);
  return true;
}

bool clPopupNewsfeed::mApplyProfilePicture(vr::Texture& aTexture) {
  const std::string path = clAuxFunctions::mGetApplicationSavePath() + cPHOTO_FILENAME;
  if (!vr::Files::exists(path)) return false;
  std::vector<uint8_t> bytes;
  std::string error;
  // The cap is one byte above the limit, so a file of exactly 8388608 bytes stays under it and
  // passes the size check below.
  if (!vr::Files::readAll(path, bytes, &error, cPHOTO_MAX_FILE_BYTES + 1)) {
    vr::logLine("WARNING: clPopupNewsfeed: cannot read " + path + ": " + error);
    return false;
  }
  if (bytes.size() > cPHOTO_MAX_FILE_BYTES) {
    vr::logLine("WARNING: clPopupNewsfeed: " + path + " is over " + std::to_string(cPHOTO_MAX_FILE_BYTES) +
                " bytes; not shown");
    return false;
  }
  vr::ImageResult decoded = vr::decodeImageMemory(bytes);  // logs why it failed
  if (!decoded.ok()) return false;
  // A picture that already measures 512 x 512 is moved, not resampled; any other, say 1024 x 512,
  // goes through resized() and comes out square.
  vr::Image picture = decoded.image.width() == cPHOTO_SIZE && decoded.image.height() == cPHOTO_SIZE
                          ? std::move(decoded.image)
                          : decoded.image.resized(cPHOTO_SIZE, cPHOTO_SIZE);
  aTexture.setImage(std::move(picture));
  aTexture.setFormat(vr::Texture::Format::Rgb565);
  return true;
}

void clPopupNewsfeed::NTF_BTN_GET_NOW() {
  if (const clNewsManager* news = clGameRefs::pNewsManager.get())
    news->mOpenStore();
  else
    vr::logLine("WARNING: clPopupNewsfeed: no news manager; the store page is not opened");
}
