// Texture uploads: a texture goes to the GPU the first time it is drawn and again only when
// its revision moved.
#include "platform/render/gl/gl_device.h"

#include <algorithm>

namespace vr::gl {
namespace {
// Every device alive, so a texture freed at any time finds the one whose context holds it
// (a texture outliving its device has nobody to tell: its context went with it).
std::vector<Device*>& liveDevices() {
  static std::vector<Device*> devices;
  return devices;
}
}  // namespace

void Device::enlist() {
  liveDevices().push_back(this);
  Texture::releaseGpu = &Device::releaseHook;
}

void Device::discharge() {
  auto& all = liveDevices();
  all.erase(std::remove(all.begin(), all.end(), this), all.end());
  if (all.empty() && Texture::releaseGpu == &Device::releaseHook) Texture::releaseGpu = nullptr;
}

void Device::releaseHook(const Texture::Gpu& gpu) {
  for (Device* d : liveDevices())
    if (d->context_ == gpu.context) {
      d->releaseLater(gpu);
      return;
    }
}

// Only queues the name; no GL call is made here.
void Device::releaseLater(const Texture::Gpu& gpu) { doomed_.push_back(gpu.name); }

namespace {
// 0 for RGBA8 storage, 1 for RGB565: a change of either needs new storage.
constexpr int kRgba8 = 0, kRgb565 = 1;
}  // namespace

void Device::upload(Texture::Gpu& gpu, int w, int h, const uint8_t* rgba, bool point, bool repeat) {
  store(gpu, w, h, kRgba8, rgba, point, repeat);
}

void Device::upload565(Texture::Gpu& gpu, int w, int h, const uint16_t* rgb, bool point, bool repeat) {
  store(gpu, w, h, kRgb565, rgb, point, repeat);
}

void Device::store(Texture::Gpu& gpu, int w, int h, int format, const void* data, bool point, bool repeat) {
  if (gpu.context != context_ || !gpu.name) {
    gpu = {};
    glGenTextures(1, &gpu.name);
    gpu.context = context_;
  }
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, gpu.name);
  glPixelStorei(GL_UNPACK_ALIGNMENT, format == kRgb565 ? 2 : 1);
  const GLenum layout = format == kRgb565 ? GL_RGB : GL_RGBA;
  const GLenum type = format == kRgb565 ? GL_UNSIGNED_SHORT_5_6_5 : GL_UNSIGNED_BYTE;
  if (gpu.width == w && gpu.height == h && gpu.format == format) {
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, w, h, layout, type, data);
  } else {
    glTexImage2D(GL_TEXTURE_2D, 0, format == kRgb565 ? GL_RGB565 : GL_RGBA8, w, h, 0, layout, type, data);
    gpu.width = w;
    gpu.height = h;
    gpu.format = format;
  }
  GLint f = point ? GL_NEAREST : GL_LINEAR, wrap = repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, f);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, f);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
  ++stats_.textureUploads;
}

GLuint Device::bind(const Texture* t) {
  // White leaves the vertex colour as it is, so untextured items can share the textured shader.
  if (!t || t->width() == 0 || t->height() == 0) t = &white_;
  Texture::Gpu& g = t->gpu;
  // Filter and repeat reach GL only on this path, so changing them on an uploaded texture shows
  // once its revision moves.
  if (g.context != context_ || !g.name || g.revision != t->revision()) {
    const bool point = t->filter == Texture::Filter::Point;
    if (t->format() == Texture::Format::Rgb565)
      upload565(g, t->width(), t->height(), t->image().toRgb565().data(), point, t->repeat);
    else
      upload(g, t->width(), t->height(), t->image().pixels().data(), point, t->repeat);
    g.revision = t->revision();
  } else {
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, g.name);
  }
  return g.name;
}

}  // namespace vr::gl
