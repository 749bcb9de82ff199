/*
 * Keeps texture pixels with a revision counter that tells the renderer when to upload, and loads
 * textures from the content folder through a shared cache. Changes of picture or format end in
 * apply(), which moves the revision; resize() leaves that call to the caller.
 */
#include "platform/render/texture.h"

#include <filesystem>

#include "platform/base/log.h"
#include "platform/image/image_codec.h"
#include "platform/templates/node_template.h"

namespace vr {

void (*Texture::releaseGpu)(const Gpu& gpu) = nullptr;

Texture::Texture(int width, int height, Rgba32 fill) : image_(width, height, fill) {}

Texture::Texture(Image image) : image_(std::move(image)) {}

Texture::~Texture() {
  // A zero name means there is no GPU copy, and the hook stays null until a renderer sets it.
  if (gpu.name && releaseGpu) releaseGpu(gpu);
}

void Texture::resize(int width, int height) { image_ = Image(width, height); }

void Texture::setImage(Image image) {
  image_ = std::move(image);
  apply();
}

void Texture::apply() {
  if (format_ == Format::Rgb565) {
    // Round to the levels the GPU keeps: 5, 6 and 5 bits, opaque.
    const std::vector<uint16_t> packed = image_.toRgb565();
    std::vector<uint8_t>& px = image_.pixels();
    for (size_t i = 0; i < packed.size(); ++i) {
      const unsigned v = packed[i];
      // Adding half the divisor rounds to the nearest 8-bit value: red level 16 becomes (16 * 255
      // + 15) / 31 = 132, and 31 becomes 255. The lost precision does not return if the format is
      // later set back to Rgba8.
      px[i * 4 + 0] = uint8_t((((v >> 11) & 31u) * 255u + 15u) / 31u);
      px[i * 4 + 1] = uint8_t((((v >> 5) & 63u) * 255u + 31u) / 63u);
      px[i * 4 + 2] = uint8_t(((v & 31u) * 255u + 15u) / 31u);
      px[i * 4 + 3] = 255;
    }
  }
  ++revision_;
}

void Texture::setFormat(Format f) {
  format_ = f;
  apply();
}

TextureStore& TextureStore::global() {
  static TextureStore store;
  return store;
}

std::string TextureStore::fileOf(std::string_view path) const {
  namespace fs = std::filesystem;
  // Resource paths stay inside the content folder.
  if (path.empty() || path.front() == '/' || path.find("..") != std::string_view::npos) return {};
  std::string base = TemplateStore::global().root() + "/" + std::string(path);
  std::error_code ec;
  // A name with a dot but no such file still falls through to the added extensions, tried in
  // order, so .png wins over .jpg.
  if (fs::path(base).has_extension() && fs::is_regular_file(base, ec)) return base;
  for (const char* ext : {".png", ".jpg", ".jpeg"})
    if (fs::is_regular_file(base + ext, ec)) return base + ext;
  return {};
}

std::shared_ptr<const Texture> TextureStore::get(std::string_view path) {
  for (const Entry& e : cache_)
    if (e.path == path) return e.texture;
  Entry e{std::string(path), nullptr};
  std::string file = fileOf(path);
  if (file.empty()) {
    logLine("WARNING: texture '" + e.path + "' not found under the content folder");
  } else {
    ImageResult r = decodeImageFile(file);
    if (r.ok()) e.texture = std::make_shared<Texture>(std::move(r.image));
  }
  // Failures are cached as null too, so a file added later is found only after clear().
  cache_.push_back(e);
  return e.texture;
}

}  // namespace vr
