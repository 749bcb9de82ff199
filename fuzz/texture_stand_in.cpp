// The texture store for the material fuzzer: the fuzzer reads no image files, so every texture
// a material names is one that does not exist (the material is then refused, as in the game).
#include "platform/render/texture.h"

namespace vr {

TextureStore& TextureStore::global() {
  static TextureStore store;
  return store;
}

std::shared_ptr<const Texture> TextureStore::get(std::string_view) { return nullptr; }

std::string TextureStore::fileOf(std::string_view) const { return {}; }

}  // namespace vr
