/*
 * Holds the rules for which runs a ghost book keeps and turns the book into bytes and back.
 * mEncode and mDecode must go through the fields in the same order, since the bytes carry no field
 * names; a change to one needs the same change in the other and a new cVERSION. mDecode builds a
 * book of its own and hands it over only after the last check.
 */
#include "race/ghost/ghost_file.h"

#include <cmath>

#include "platform/base/byte_io.h"

namespace {
constexpr uint8_t cTAG[4] = {'V', 'R', 'G', 'H'};
}

const stGhostRun* stGhostBook::mFind(const std::string& stage) const {
  for (const stGhostRun& r : runs)
    if (r.stage == stage) return &r;
  return nullptr;
}

// The negated comparison also turns away a NaN time. An equal time keeps the older run, and a full
// book still accepts a better run of a stage it already holds.
bool stGhostBook::mOffer(stGhostRun run) {
  if (run.stage.empty() || !(run.finishSeconds > 0) || run.samples.empty()) return false;
  for (stGhostRun& r : runs) {
    if (r.stage != run.stage) continue;
    if (!(run.finishSeconds < r.finishSeconds)) return false;
    r = std::move(run);
    return true;
  }
  if (runs.size() >= clGhostFile::cMAX_RUNS) return false;
  runs.push_back(std::move(run));
  return true;
}

std::vector<uint8_t> clGhostFile::mEncode(const stGhostBook& aBook) {
  vr::ByteWriter w;
  for (uint8_t b : cTAG) w.u8(b);
  w.u32(cVERSION);
  w.boolean(aBook.enabled);
  w.u32(uint32_t(aBook.runs.size()));
  for (const stGhostRun& r : aBook.runs) {
    w.string(r.stage);
    w.f32(r.finishSeconds);
    w.f32(cSAMPLE_RATE);
    w.u32(uint32_t(r.samples.size()));
    for (const stGhostSample& s : r.samples) {
      w.f32(s.x);
      w.f32(s.z);
    }
  }
  return w.take();
}

bool clGhostFile::mDecode(std::span<const uint8_t> aBytes, stGhostBook& aBook, std::string& aError) {
  auto fail = [&](const std::string& why) {
    aError = why;
    return false;
  };
  if (aBytes.size() > cMAX_BYTES) return fail("longer than " + std::to_string(cMAX_BYTES) + " bytes");
  vr::ByteReader r(aBytes);
  for (uint8_t b : cTAG) {
    uint8_t got = 0;
    if (!r.u8(got) || got != b) return fail(r.ok() ? "not a ghost file" : r.error());
  }
  uint32_t version = 0, count = 0;
  stGhostBook book;
  r.u32(version);
  if (r.ok() && version != cVERSION) return fail("version " + std::to_string(version) + " is not " + std::to_string(cVERSION));
  r.boolean(book.enabled);
  r.u32(count);
  if (!r.ok()) return fail(r.error());
  // Checked before the loop, so a wild count is refused before a single run is read.
  if (count > cMAX_RUNS) return fail(std::to_string(count) + " runs, more than " + std::to_string(cMAX_RUNS));
  for (uint32_t i = 0; i < count; ++i) {
    stGhostRun run;
    float rate = 0;
    uint32_t samples = 0;
    r.string(run.stage);
    r.f32(run.finishSeconds);
    r.f32(rate);
    r.u32(samples);
    if (!r.ok()) return fail(r.error());
    if (run.stage.empty() || run.stage.size() > cMAX_NAME) return fail("run " + std::to_string(i) + " has no usable stage name");
    // Searches the runs decoded so far; mFind returns the first match, so a second run of a stage
    // could never be reached.
    if (book.mFind(run.stage)) return fail("two runs of " + run.stage);
    if (rate != cSAMPLE_RATE) return fail("run " + std::to_string(i) + " is sampled at another rate");
    if (samples == 0 || samples > cMAX_SAMPLES) return fail("run " + std::to_string(i) + " has " + std::to_string(samples) + " samples");
    // The finish may lie up to one second past the samples: 600 samples at 60 per second cover 10
    // s, so 11 s passes and 11.5 s fails.
    if (!(run.finishSeconds > 0) || run.finishSeconds > float(samples) / cSAMPLE_RATE + 1.f)
      return fail("run " + std::to_string(i) + " finishes outside its samples");
    // A sample is two 4-byte floats. Testing the length before the resize keeps a false count from
    // allocating room for samples that are not there.
    if (r.remaining() < size_t(samples) * 8) return fail("the data ends early");
    run.samples.resize(samples);
    for (stGhostSample& s : run.samples) {
      r.f32(s.x);
      r.f32(s.z);
      if (!std::isfinite(s.x) || !std::isfinite(s.z) || std::fabs(s.x) > cMAX_COORD || std::fabs(s.z) > cMAX_COORD)
        return fail("run " + std::to_string(i) + " leaves the world");
    }
    book.runs.push_back(std::move(run));
  }
  if (!r.ok()) return fail(r.error());
  if (r.remaining() != 0) return fail(std::to_string(r.remaining()) + " bytes after the last run");
  aBook = std::move(book);
  return true;
}
