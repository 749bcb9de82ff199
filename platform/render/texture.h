#pragma once
// A texture: RGBA8 pixels kept in memory and mirrored on the GPU by the renderer. Editing the
// pixels changes nothing on screen until apply(); the renderer uploads again only when the
// revision moved. Main thread only.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/image/image.h"
#include "platform/math/color.h"

namespace vr {

class Texture {
 public:
  enum class Filter { Bilinear, Point };
  // How the GPU stores the pixels. Rgb565 keeps 16 bits a pixel (5 red, 6 green, 5 blue, no
  // alpha); the pixels in memory are rounded to those levels on every apply, so what the game
  // reads back is what the screen shows.
  enum class Format { Rgba8, Rgb565 };

  Texture() = default;
  // width x height pixels of `fill`, already applied.
  Texture(int width, int height, Rgba32 fill);
  // Takes the picture as the texture's pixels, already applied.
  explicit Texture(Image image);
  ~Texture();
  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;

  int width() const { return image_.width(); }
  int height() const { return image_.height(); }
  const Image& image() const { return image_; }
  // Pixels to edit in place; call apply() afterwards.
  Image& pixels() { return image_; }
  // Every pixel as float colours, rows from the top.
  std::vector<Rgba> getPixelsFloat() const { return image_.getPixelsFloat(); }
  // Replaces every pixel (a list of the wrong size changes nothing and returns false).
  bool setPixelsFloat(const std::vector<Rgba>& colors) { return image_.setPixelsFloat(colors); }
  // New size; the pixels become transparent black. Call apply() afterwards.
  void resize(int width, int height);
  // Replaces the whole picture and applies it.
  void setImage(Image image);
  // Marks the pixels changed: the renderer uploads them before the next draw that uses them.
  void apply();
  // Changes the storage format and applies the pixels in it.
  void setFormat(Format f);
  Format format() const { return format_; }
  uint64_t revision() const { return revision_; }

  Filter filter = Filter::Bilinear;
  bool repeat = false;  // wrap instead of clamping at the edges

  // The renderer's GPU copy (opaque to everyone else).
  struct Gpu {
    uint32_t name = 0;
    uint32_t context = 0;   // which GPU context the name belongs to
    uint64_t revision = 0;  // revision uploaded
    int width = 0, height = 0;
    int format = 0;  // 0 RGBA8, 1 RGB565
  };
  mutable Gpu gpu;
  // Set by the renderer: frees a GPU name when a texture goes away.
  static void (*releaseGpu)(const Gpu& gpu);

 private:
  Image image_;
  uint64_t revision_ = 1;
  Format format_ = Format::Rgba8;
};

// Textures from the content folder by resource path ("UI/Gold" finds UI/Gold.png or .jpg;
// a path with an extension is taken as it is). Loaded once and shared.
class TextureStore {
 public:
  static TextureStore& global();
  // The texture, or nullptr after one "WARNING: " line naming the path (asked again: no log).
  std::shared_ptr<const Texture> get(std::string_view path);
  // The file a resource path resolves to, or "" when none exists.
  std::string fileOf(std::string_view path) const;
  void clear() { cache_.clear(); }

 private:
  struct Entry {
    std::string path;
    std::shared_ptr<const Texture> texture;  // null: the load failed
  };
  std::vector<Entry> cache_;
};

}  // namespace vr
