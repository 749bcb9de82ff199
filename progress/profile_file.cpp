/*
 * Turns a profile into a fixed sequence of bytes and back, refusing bytes whose values fall
 * outside the allowed ranges. The writer and the reader each list the fields by hand in the same
 * order, and the flag offsets repeat that layout as numbers, so a layout change has to be made in
 * all three. Decoding checks the flags on the raw bytes, reads the fields into a copy, checks the
 * ranges there, and only then touches the caller's data.
 */
#include "progress/profile_file.h"

#include <utility>

#include "platform/base/byte_io.h"
#include "platform/base/clock.h"

using Defs = clProfileManagerDefs;

namespace {
// Little-endian like the reader's fields; stops at the end of the record.
struct RecordWriter {
  clProfileFile::Record& out;
  size_t pos = 0;
  // The lowest byte goes first: 258 in 4 bytes becomes 2, 1, 0, 0.
  void put(uint64_t v, int bytes) {
    for (int i = 0; i < bytes && pos < out.size(); ++i) out[pos++] = uint8_t(v >> (8 * i));
  }
  void boolean(bool v) { put(v ? 1 : 0, 1); }
  // Going through the unsigned type keeps the bit pattern without sign extension, so -1 is stored
  // as four bytes of 255.
  void i32(int32_t v) { put(uint32_t(v), 4); }
  void i64(int64_t v) { put(uint64_t(v), 8); }
};
}  // namespace

size_t clProfileFile::mEncode(const Defs::clData& d, Record& aOut) {
  RecordWriter w{aOut};
  w.i32(d.pVersion);
  w.boolean(d.pTutorial);
  w.i32(d.pPrefs.pLanguage);
  w.boolean(d.pPrefs.pVibration);
  w.i32(d.pScore.pPrevious);
  w.i32(d.pScore.pCurrent);
  w.i32(d.pScore.pBest);
  w.i32(d.pScore.pLevel);
  w.i32(d.pScore.pBossLevel);
  w.i64(d.pShop.pTokens);
  w.i32(d.pShop.pIndex);
  // One byte per product, 25 in all, filling offsets 42 to 66. Another product count moves every
  // field after them.
  for (bool owned : d.pShop.pProduct) w.boolean(owned);
  // The no-ads flag sits before the rating fields in the file.
  w.boolean(d.pStore.pNoAds);
  w.boolean(d.pRate.pEnabled);
  w.boolean(d.pRate.pReview);
  w.i32(d.pRate.pCount);
  w.i32(d.pIdleData.strengthLevel);
  w.i32(d.pIdleData.speedLevel);
  w.i32(d.pIdleData.skippingLevel);
  w.i32(d.pIdleData.offlineLevel);
  w.i32(d.pIdleData.targetLevel);
  w.i64(d.pIdleData.lastSession);
  return w.pos;
}

std::vector<uint8_t> clProfileFile::mEncode(const Defs::clData& d) {
  Record r{};
  // Uses the other overload so that the field order is written down only once for saving.
  const size_t n = mEncode(d, r);
  return std::vector<uint8_t>(r.begin(), r.begin() + long(n));
}

namespace {
// File offsets of the boolean fields, in file order.
constexpr size_t kFLAG_TUTORIAL = 4, kFLAG_VIBRATION = 9, kFLAG_PRODUCTS = 42, kFLAG_NO_ADS = 67,
                 kFLAG_RATE_ENABLED = 68, kFLAG_RATE_REVIEW = 69;

// Looks at the raw bytes because the reader takes any non-zero byte as true; after decoding, a 7
// could no longer be told from a 1.
std::string checkFlags(std::span<const uint8_t> b) {
  // An offset past the end is not bad here. A short record passes this test and is reported by the
  // field reader instead.
  auto bad = [&](size_t at) { return at < b.size() && b[at] > 1; };
  auto say = [&](const char* field, size_t at) {
    return std::string(field) + " holds " + std::to_string(b[at]) + " at byte " + std::to_string(at) +
           ", not a flag (0 or 1)";
  };
  if (bad(kFLAG_TUTORIAL)) return say("pTutorial", kFLAG_TUTORIAL);
  if (bad(kFLAG_VIBRATION)) return say("pPrefs.pVibration", kFLAG_VIBRATION);
  for (size_t i = 0; i < size_t(Defs::cPRODUCT_COUNT); ++i)
    if (bad(kFLAG_PRODUCTS + i)) return say(("pShop.pProduct[" + std::to_string(i) + "]").c_str(), kFLAG_PRODUCTS + i);
  if (bad(kFLAG_NO_ADS)) return say("pStore.pNoAds", kFLAG_NO_ADS);
  if (bad(kFLAG_RATE_ENABLED)) return say("pRate.pEnabled", kFLAG_RATE_ENABLED);
  if (bad(kFLAG_RATE_REVIEW)) return say("pRate.pReview", kFLAG_RATE_REVIEW);
  return {};
}

// Both bounds are allowed values, and an empty result means the value is in range.
std::string outside(const char* field, int64_t v, int64_t lo, int64_t hi) {
  if (v >= lo && v <= hi) return {};
  return std::string(field) + " is " + std::to_string(v) + ", outside " + std::to_string(lo) + " to " + std::to_string(hi);
}
}  // namespace

std::string clProfileFile::mCheck(const Defs::clData& d) {
  if (d.pVersion != Defs::cDATA_VERSION)
    return "pVersion is " + std::to_string(d.pVersion) + ", not " + std::to_string(Defs::cDATA_VERSION);
  const auto& idle = d.pIdleData;
  const std::pair<const char*, int32_t> upgrades[] = {{"pIdleData.strengthLevel", idle.strengthLevel},
                                                       {"pIdleData.speedLevel", idle.speedLevel},
                                                       {"pIdleData.skippingLevel", idle.skippingLevel},
                                                       {"pIdleData.offlineLevel", idle.offlineLevel}};
  // The first message found is kept, since each later test runs only while `e` is empty. The score
  // totals are not tested: mSetScore lets pBest wrap around, so even a negative total can be
  // genuine.
  std::string e = outside("pScore.pLevel", d.pScore.pLevel, 0, Defs::cMAX_PLAYER_LEVEL);
  if (e.empty()) e = outside("pShop.pTokens", d.pShop.pTokens, 0, Defs::cMAX_TOKENS);
  if (e.empty()) e = outside("pShop.pIndex", d.pShop.pIndex, 0, Defs::cPRODUCT_COUNT - 1);
  if (e.empty()) e = outside("pRate.pCount", d.pRate.pCount, 0, Defs::cMAX_RATE_COUNT);
  for (const auto& [field, level] : upgrades)
    if (e.empty()) e = outside(field, level, 0, Defs::cMAX_UPGRADE_LEVEL);
  if (e.empty()) e = outside("pIdleData.targetLevel", idle.targetLevel, 0, Defs::cMAX_PLAYER_LEVEL);
  return e;
}

bool clProfileFile::mDecode(std::span<const uint8_t> aBytes, Defs::clData& aData, std::string& aError) {
  if (std::string e = checkFlags(aBytes); !e.empty()) {
    aError = e;
    return false;
  }
  // Into a copy: a record with an impossible value is taken up not even in part.
  Defs::clData d = aData;
  // The copy starts from the caller's data, so fields a short record lacks keep those values and
  // go through mCheck with the rest.
  const bool whole = mDecodeFields(aBytes, d, aError);
  if (std::string e = mCheck(d); !e.empty()) {
    aError = e;
    return false;
  }
  // Also reached when the record was cut short. A 74-byte file ends before the idle block: its
  // earlier fields are taken over, the idle ones stay, and the result is still false with the
  // reader's reason.
  aData = d;
  return whole;
}

bool clProfileFile::mDecodeFields(std::span<const uint8_t> aBytes, Defs::clData& d, std::string& aError) {
  vr::ByteReader r(aBytes);
  // Each read leaves its field untouched when it fails, and every read after a failure fails.
  r.i32(d.pVersion);
  r.boolean(d.pTutorial);
  r.i32(d.pPrefs.pLanguage);
  r.boolean(d.pPrefs.pVibration);
  r.i32(d.pScore.pPrevious);
  r.i32(d.pScore.pCurrent);
  r.i32(d.pScore.pBest);
  r.i32(d.pScore.pLevel);
  r.i32(d.pScore.pBossLevel);
  r.i64(d.pShop.pTokens);
  r.i32(d.pShop.pIndex);
  for (bool& owned : d.pShop.pProduct) r.boolean(owned);
  r.boolean(d.pStore.pNoAds);
  r.boolean(d.pRate.pEnabled);
  r.boolean(d.pRate.pReview);
  r.i32(d.pRate.pCount);
  r.i32(d.pIdleData.strengthLevel);
  r.i32(d.pIdleData.speedLevel);
  r.i32(d.pIdleData.skippingLevel);
  r.i32(d.pIdleData.offlineLevel);
  r.i32(d.pIdleData.targetLevel);
  // Read into a local first, so an invalid time never reaches lastSession.
  int64_t ticks = 0;
  if (r.i64(ticks)) {
    if (!vr::Clock::isValidTicks(ticks)) {
      aError = "session time " + std::to_string(ticks) + " is not a valid date-time";
      return false;
    }
    d.pIdleData.lastSession = ticks;
  }
  // One test covers all the reads above, because the reader stays failed after its first failure.
  if (!r.ok()) {
    aError = r.error();
    return false;
  }
  return true;
}
