#pragma once
// Resizes a texture in place with point or bilinear sampling, spreading the destination rows
// over one worker thread per processor (the calling thread takes the last band). A development
// aid: nothing in the game's flow calls it.
//
// One job at a time, started from the main thread: the job's state is class-wide and the call
// returns only when the texture holds the new pixels. Bilinear sampling clamps its second
// column and row at the source's last ones, so a 1-pixel-wide or -high source scales too.
//
// The bands sample the source's bytes as float colours and write the destination's bytes
// directly: float copies of both pictures (80 MB for 2048 x 2048 -> 1024 x 1024) cost more than
// the sampling, and their page faults do not spread over threads.
#include <cstdint>

#include "platform/base/threads.h"
#include "platform/math/color.h"

namespace vr {
class Texture;
}

class clTextureScale {
 public:
  // A band of destination rows [start, end).
  struct ThreadData {
    int32_t start = 0;
    int32_t end = 0;
  };

  // Largest width or height a job accepts (a bigger one is refused as bad input).
  static constexpr int32_t cMAX_SIZE = 16384;
  // Longest the calling thread waits for its workers before it says so and joins them.
  static constexpr int32_t cWAIT_WARNING_MS = 10000;

  // Resize `tex` to newWidth x newHeight; false (logged, texture unchanged) for a size below 1
  // or above cMAX_SIZE, an empty texture, or a job already running.
  static bool Point(vr::Texture& tex, int32_t newWidth, int32_t newHeight);
  static bool Bilinear(vr::Texture& tex, int32_t newWidth, int32_t newHeight);

  // The band workers: fill newColors for the band's rows, then count the band as finished.
  static void PointScale(ThreadData data);
  static void BilinearScale(ThreadData data);

  // c1 + (c2 - c1) * value per channel; value is not clamped.
  static vr::Rgba ColorLerpUnclamped(vr::Rgba c1, vr::Rgba c2, float value) {
    return {c1.r + (c2.r - c1.r) * value, c1.g + (c2.g - c1.g) * value, c1.b + (c2.b - c1.b) * value,
            c1.a + (c2.a - c1.a) * value};
  }

  // How many bands the last job used (tests).
  static int32_t mLastBandCount() { return lastBandCount; }
  // Workers of the next jobs that may be started: -1 no limit; 0 makes every band run on the
  // calling thread as if no worker could start (tests).
  static inline int32_t debugWorkerLimit = -1;

  // ---- the job's state ----
  static inline const uint8_t* texColors = nullptr;  // source RGBA8 pixels, rows from the top
  static inline uint8_t* newColors = nullptr;        // destination RGBA8 pixels, w2 x newHeight
  static inline int32_t w = 0;                     // source width
  static inline int32_t h = 0;                     // source height
  static inline int32_t w2 = 0;                    // destination width
  static inline float ratioX = 0, ratioY = 0;      // source step per destination pixel
  static inline int32_t finishCount = 0;           // bands finished; guarded by mutex

 private:
  enum class eMode { Point, Bilinear };
  static bool ThreadedScale(vr::Texture& tex, int32_t newWidth, int32_t newHeight, eMode mode);
  // Runs `band` over [0, rows) in n bands: n - 1 on workers, the last on this thread.
  static void RunBands(int32_t rows, void (*band)(ThreadData));
  static void BandFinished();

  static inline vr::Mutex mutex;
  static inline bool running = false;
  static inline int32_t lastBandCount = 0;
};
