#pragma once
// The byte layout of ghosts.dat, the best winning run of each stage: "VRGH", a 32-bit version,
// the ghost switch (bool), a 32-bit run count, then per run the stage's name (string), the race
// time at the finish line (f32 seconds), the sample rate (f32 per second) and a 32-bit sample
// count followed by that many (x, z) f32 pairs: the car's place on the road from the start.
// Pure functions, safe on any input: every count and value is bounded.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

// One place of the car on the road.
struct stGhostSample {
  float x = 0, z = 0;
};

// A recorded run of one stage.
struct stGhostRun {
  std::string stage;            // the stage template's name, e.g. "SnowPass"
  float finishSeconds = 0;      // race time when the car reached the finish line
  std::vector<stGhostSample> samples;  // one per 1 / cSAMPLE_RATE s of race time from the start
};

// Everything the file holds.
struct stGhostBook {
  bool enabled = true;          // the options page's switch
  std::vector<stGhostRun> runs;  // at most one per stage

  // The run kept for `stage`, or nullptr.
  const stGhostRun* mFind(const std::string& stage) const;
  // Keeps `run` when it is the stage's first or beats its best (a shorter finish time); true when kept.
  bool mOffer(stGhostRun run);
};

struct clGhostFile {
  static constexpr uint32_t cVERSION = 1;
  static constexpr float cSAMPLE_RATE = 60.f;
  static constexpr uint32_t cMAX_RUNS = 64;
  static constexpr uint32_t cMAX_SAMPLES = 60 * 300;  // five minutes of race
  static constexpr size_t cMAX_NAME = 64;
  static constexpr float cMAX_COORD = 1e6f;
  // Larger than any file the bounds allow; a longer file is not read.
  static constexpr size_t cMAX_BYTES = 16 + cMAX_RUNS * (cMAX_NAME + 20 + size_t(cMAX_SAMPLES) * 8);

  static std::vector<uint8_t> mEncode(const stGhostBook& aBook);
  // The whole book, or false with the reason in `aError` (then `aBook` is unchanged): a wrong
  // tag or version, a count or value out of bounds, data that ends early or runs on.
  static bool mDecode(std::span<const uint8_t> aBytes, stGhostBook& aBook, std::string& aError);
};
