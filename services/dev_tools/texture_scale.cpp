/*
 * Scales a texture by filling a new image in bands of rows and then swapping that image into the
 * texture. The calling thread checks the request, publishes the sizes, ratios and pixel pointers
 * in class-wide state, and starts the bands, which read that state and write separate rows. It
 * joins every worker before it clears the pointers and replaces the image, so no band can touch
 * freed pixels. The running flag spans the whole job and is cleared on both the success and the
 * out-of-memory path.
 */
#include "services/dev_tools/texture_scale.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <exception>
#include <mutex>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "platform/base/log.h"
#include "platform/image/image.h"
#include "platform/render/texture.h"

namespace {

const char* modeName(bool bilinear) { return bilinear ? "Bilinear" : "Point"; }

// A byte's float value, as the texture's float pixels give it (b / 255).
const std::array<float, 256>& byteToFloat() {
  // Built on the first call and constant afterwards, so the bands can read it without a lock.
  static const std::array<float, 256> table = [] {
    std::array<float, 256> t{};
    for (int i = 0; i < 256; ++i) t[size_t(i)] = vr::Rgba32(uint8_t(i), 0, 0, 0).toRgba().r;
    return t;
  }();
  return table;
}

vr::Rgba pixelAt(const uint8_t* p) {
  const std::array<float, 256>& f = byteToFloat();
  return {f[p[0]], f[p[1]], f[p[2]], f[p[3]]};
}

}  // namespace

bool clTextureScale::Point(vr::Texture& tex, int32_t newWidth, int32_t newHeight) {
  return ThreadedScale(tex, newWidth, newHeight, eMode::Point);
}

bool clTextureScale::Bilinear(vr::Texture& tex, int32_t newWidth, int32_t newHeight) {
  return ThreadedScale(tex, newWidth, newHeight, eMode::Bilinear);
}

bool clTextureScale::ThreadedScale(vr::Texture& tex, int32_t newWidth, int32_t newHeight, eMode mode) {
  const bool bilinear = mode == eMode::Bilinear;
  const std::string what = std::string("clTextureScale.") + modeName(bilinear) + ": ";
  if (newWidth < 1 || newHeight < 1 || newWidth > cMAX_SIZE || newHeight > cMAX_SIZE) {
    vr::logLine("WARNING: " + what + "refused the size " + std::to_string(newWidth) + " x " +
                std::to_string(newHeight) + " (1 to " + std::to_string(cMAX_SIZE) + "); texture unchanged");
    return false;
  }
  if (tex.width() < 1 || tex.height() < 1) {
    vr::logLine("WARNING: " + what + "the texture has no pixels; texture unchanged");
    return false;
  }
  // This is a plain flag without a lock, which is why jobs must start from one thread.
  if (running) {
    vr::logLine("WARNING: " + what + "another scaling job is running; texture unchanged");
    return false;
  }
  running = true;
  byteToFloat();  // made before any worker reads it

  w = tex.width();
  h = tex.height();
  w2 = newWidth;
  if (bilinear) {
    // A 1-pixel side has nothing to blend towards: its ratio is 0, not 1 / infinity.
    ratioX = w > 1 ? 1.0f / (float(newWidth) / float(w - 1)) : 0.0f;
    // For example, 4 rows to 2 gives 1 / (2 / 3) = 1.5, so destination row 1 samples halfway
    // between source rows 1 and 2.
    ratioY = h > 1 ? 1.0f / (float(newHeight) / float(h - 1)) : 0.0f;
  } else {
    // Point sampling steps over the full width: 4 columns to 2 gives 2, which picks columns 0 and
    // 2.
    ratioX = float(w) / float(newWidth);
    ratioY = float(h) / float(newHeight);
  }

  vr::Image resized;
  try {
    // Allocated before the pixel pointers are set, so a failure leaves the texture as it was and
    // only the running flag has to be undone.
    resized = vr::Image(newWidth, newHeight);
  } catch (const std::bad_alloc&) {
    vr::logLine("WARNING: " + what + "no memory for " + std::to_string(newWidth) + " x " + std::to_string(newHeight) +
                " pixels; texture unchanged");
    running = false;
    return false;
  }
  // These point into the two images' own storage, so neither image may be resized or replaced
  // until the bands are done.
  texColors = tex.image().pixels().data();
  newColors = resized.pixels().data();
  RunBands(newHeight, bilinear ? BilinearScale : PointScale);
  texColors = nullptr;
  newColors = nullptr;
  tex.setImage(std::move(resized));  // the new size, its pixels, uploaded before the next draw
  running = false;
  return true;
}

void clTextureScale::RunBands(int32_t rows, void (*band)(ThreadData)) {
  // No more bands than rows, so each band has at least one. With 203 rows and 8 processors there
  // are 8 bands of 25 rows, and the last takes 28, from 175 to 203.
  const int32_t n = std::max(1, std::min(vr::processorCount(), rows));
  const int32_t bandRows = rows / n;
  {
    std::lock_guard<vr::Mutex> lock(mutex);
    // Reset before any band starts, or a count left from the previous job would end the wait
    // early.
    finishCount = 0;
  }
  lastBandCount = n;

  std::vector<vr::WorkerThread> workers;
  workers.reserve(size_t(n));
  int32_t started = 0;
  for (int32_t i = 0; i < n - 1; ++i) {
    const ThreadData d{i * bandRows, (i + 1) * bandRows};
    bool onWorker = debugWorkerLimit < 0 || started < debugWorkerLimit;
    if (onWorker) {
      try {
        workers.emplace_back(band, d);
        ++started;
      } catch (const std::exception& e) {
        vr::logLine(std::string("WARNING: clTextureScale: a worker could not start (") + e.what() +
                    "); its rows run on the calling thread");
        onWorker = false;
      }
    }
    // A band without a worker runs here at once and still counts itself, so the total reaches n
    // either way.
    if (!onWorker) band(d);
  }
  // Ends at the row count, not at a multiple of the band size, and so picks up the remainder of
  // the division.
  band(ThreadData{(n - 1) * bandRows, rows});

  if (n > 1) {
    // Every band counts itself; a started worker always ends (it only computes), so the wait
    // is for the slowest band. Past cWAIT_WARNING_MS it is said once, then joined.
    int32_t waited = 0;
    for (;;) {
      {
        std::lock_guard<vr::Mutex> lock(mutex);
        if (finishCount >= n) break;
      }
      if (waited == cWAIT_WARNING_MS) {
        vr::logLine("WARNING: clTextureScale: workers still busy after " + std::to_string(cWAIT_WARNING_MS) +
                    " ms; waiting for them to end");
        // Leaving the loop does not abandon the job: the joins below still wait for every worker.
        break;
      }
      vr::sleepMs(1);
      ++waited;
    }
  }
  // The joins, not the count, guarantee that the threads have ended before the caller releases the
  // buffers.
  for (vr::WorkerThread& t : workers) t.join();
}

void clTextureScale::BandFinished() {
  std::lock_guard<vr::Mutex> lock(mutex);
  ++finishCount;
}

void clTextureScale::PointScale(ThreadData data) {
  for (int32_t y = data.start; y < data.end; ++y) {
    // The cast drops the fraction, and the clamp keeps a product rounded up to the height from
    // reading past the last row.
    const int32_t row = std::min(int32_t(ratioY * float(y)), h - 1);
    const uint8_t* r = texColors + size_t(row) * size_t(w) * 4;
    // Bands cover separate rows, so their writes never overlap and need no lock.
    uint8_t* out = newColors + size_t(y) * size_t(w2) * 4;
    for (int32_t x = 0; x < w2; ++x) {
      const int32_t col = std::min(int32_t(ratioX * float(x)), w - 1);
      std::copy_n(r + size_t(col) * 4, 4, out + size_t(x) * 4);
    }
  }
  BandFinished();
}

void clTextureScale::BilinearScale(ThreadData data) {
  for (int32_t y = data.start; y < data.end; ++y) {
    const float fy = float(y) * ratioY;
    const int32_t yF = std::min(int32_t(std::floor(fy)), h - 1);
    const uint8_t* r1 = texColors + size_t(yF) * size_t(w) * 4;
    // On the last source row this is the same row again, so the blend returns it unchanged.
    const uint8_t* r2 = texColors + size_t(std::min(yF + 1, h - 1)) * size_t(w) * 4;
    const float yL = fy - float(yF);
    uint8_t* out = newColors + size_t(y) * size_t(w2) * 4;
    for (int32_t x = 0; x < w2; ++x) {
      const float fx = float(x) * ratioX;
      const int32_t xF = std::min(int32_t(std::floor(fx)), w - 1);
      const size_t c1 = size_t(xF) * 4, c2 = size_t(std::min(xF + 1, w - 1)) * 4;
      const float xL = fx - float(xF);
      const vr::Rgba top = ColorLerpUnclamped(pixelAt(r1 + c1), pixelAt(r1 + c2), xL);
      const vr::Rgba bottom = ColorLerpUnclamped(pixelAt(r2 + c1), pixelAt(r2 + c2), xL);
      // Both blends stay in float and are turned into bytes only here, so rounding happens once
      // per pixel.
      const vr::Rgba32 c = vr::Rgba32::from(ColorLerpUnclamped(top, bottom, yL));
      uint8_t* o = out + size_t(x) * 4;
      o[0] = c.r;
      o[1] = c.g;
      o[2] = c.b;
      o[3] = c.a;
    }
  }
  // Counted after the band's last write, so a full count means that every row is filled.
  BandFinished();
}
