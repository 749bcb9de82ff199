/*
 * Switches each development aid by creating or destroying a root node with a fixed name, so the
 * scene itself holds the on or off state and no flag can disagree with it. The scaling check
 * builds a gradient, computes the expected picture with a plain loop, runs the threaded scaler on
 * the same texture and compares the two byte by byte.
 */
#include "services/dev_tools/dev_tools.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/base/log.h"
#include "platform/base/threads.h"
#include "platform/render/texture.h"
#include "platform/scene/scene_node.h"
#include "platform/scene/world.h"
#include "services/dev_tools/fps_display.h"
#include "services/dev_tools/store_screenshots.h"
#include "services/dev_tools/texture_scale.h"

namespace {

vr::SceneNode* liveRootNode(const char* name) {
  vr::World* w = vr::World::current();
  vr::SceneNode* n = w ? w->findByName(name) : nullptr;
  // A node with a parent, or one already being destroyed, counts as absent.
  return n && !n->isDestroying() && !n->parent() ? n : nullptr;
}

template <class T>
bool toggle(const char* name) {
  vr::World* w = vr::World::current();
  if (!w) return false;
  if (vr::SceneNode* n = liveRootNode(name)) {
    w->destroy(n);
    return false;
  }
  w->createNode(name)->addComponent<T>();
  return true;
}

// A texture whose every pixel differs from its neighbours: gradients across both axes.
vr::Image gradient(int size) {
  // The size must be at least 2, because the divisors below are built from size - 1. With 512, the
  // last column gives 511 * 255 / 511 = 255, the full byte range.
  vr::Image img(size, size);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x)
      img.setPixel(x, y, vr::Rgba32(uint8_t(x * 255 / (size - 1)), uint8_t(y * 255 / (size - 1)),
                                    uint8_t((x + y) * 255 / (2 * size - 2)), 255));
  return img;
}

// The bilinear formula on one thread, with the same edge clamps.
std::vector<vr::Rgba> referenceBilinear(const vr::Texture& src, int nw, int nh) {
  const std::vector<vr::Rgba> c = src.getPixelsFloat();
  const int w = src.width(), h = src.height();
  // For 512 columns to 300 this is 511 / 300, about 1.703. The last column, 299, then samples at
  // about 509.3: column 509 blended 0.3 of the way to 510.
  const float rx = w > 1 ? 1.0f / (float(nw) / float(w - 1)) : 0.0f;
  const float ry = h > 1 ? 1.0f / (float(nh) / float(h - 1)) : 0.0f;
  std::vector<vr::Rgba> out(size_t(nw) * size_t(nh));
  for (int y = 0; y < nh; ++y) {
    // The second row is clamped too, so at the bottom edge a row blends with itself instead of
    // reading past the end.
    const int yF = std::min(int(std::floor(float(y) * ry)), h - 1), y2 = std::min(yF + 1, h - 1);
    for (int x = 0; x < nw; ++x) {
      const int xF = std::min(int(std::floor(float(x) * rx)), w - 1), x2 = std::min(xF + 1, w - 1);
      const float xL = float(x) * rx - float(xF);
      auto at = [&](int px, int py) { return c[size_t(py) * size_t(w) + size_t(px)]; };
      const vr::Rgba top = clTextureScale::ColorLerpUnclamped(at(xF, yF), at(x2, yF), xL);
      const vr::Rgba bottom = clTextureScale::ColorLerpUnclamped(at(xF, y2), at(x2, y2), xL);
      const float yL = float(y) * ry - float(yF);
      out[size_t(y) * size_t(nw) + size_t(x)] = clTextureScale::ColorLerpUnclamped(top, bottom, yL);
    }
  }
  return out;
}

}  // namespace

bool clDevTools::mFrameTimeShown() { return liveRootNode(cFRAME_TIME_NODE) != nullptr; }
bool clDevTools::mStoreScreenshotsOn() { return liveRootNode(cSTORE_SCREENSHOTS_NODE) != nullptr; }
bool clDevTools::mToggleFrameTime() { return toggle<clFPS>(cFRAME_TIME_NODE); }
bool clDevTools::mToggleStoreScreenshots() { return toggle<clTakeStoreScreenshots>(cSTORE_SCREENSHOTS_NODE); }
std::string clDevTools::mTakeStoreScreenshotNow() { return clTakeStoreScreenshots::TakeNext(); }

std::string clDevTools::mRunScaleTest() {
  constexpr int cSIZE = 512, cW = 300, cH = 200;
  vr::Texture bilinear(gradient(cSIZE));
  // Computed before the job, which replaces this texture's pixels in place.
  const std::vector<vr::Rgba> expected = referenceBilinear(bilinear, cW, cH);
  const auto t0 = std::chrono::steady_clock::now();
  const bool okB = clTextureScale::Bilinear(bilinear, cW, cH);
  const auto t1 = std::chrono::steady_clock::now();
  // Read before the point job below, which overwrites the count.
  const int bands = clTextureScale::mLastBandCount();
  vr::Texture point(gradient(cSIZE));
  const bool okP = clTextureScale::Point(point, cW, cH);

  int worst = 0;
  if (okB) {
    vr::Image want(cW, cH);
    // The expected floats go through an image so that both sides are rounded to bytes before they
    // are compared.
    want.setPixelsFloat(expected);
    for (size_t i = 0; i < want.pixels().size(); ++i)
      worst = std::max(worst, std::abs(int(want.pixels()[i]) - int(bilinear.image().pixels()[i])));
  }
  char buf[200];
  // A refused job leaves the worst difference at 0, so the verdict needs the success flag as well.
  // One level of difference is accepted for bilinear; the point result is judged by its success
  // and size only.
  std::snprintf(buf, sizeof buf,
                "Scale Texture Test: %d x %d -> %d x %d bilinear %s (%.2f ms, %d bands, worst %d levels), point %s",
                cSIZE, cSIZE, cW, cH, okB && worst <= 1 ? "ok" : "FAILED",
                std::chrono::duration<double, std::milli>(t1 - t0).count(), bands, worst,
                okP && point.width() == cW && point.height() == cH ? "ok" : "FAILED");
  vr::logLine(buf);
  return buf;
}
