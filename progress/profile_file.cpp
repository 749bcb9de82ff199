/*
 * Converts the profile record to and from its fixed byte layout. Encoding walks the fields in file
 * order through a small cursor writer, and decoding walks the same order through a bounds-checked
 * reader. Nothing in the bytes names a field, so the two sequences must change together. Offline
 * earnings depend on the session time, which comes last and is the one value checked for validity.
 */
#include "progress/profile_file.h"

#include "platform/base/byte_io.h"
#include "platform/base/clock.h"

using Defs = clProfileManagerDefs;

namespace {
// Little-endian like the reader's fields; stops at the end of the record.
struct RecordWriter {
  clProfileFile::Record& out;
  size_t pos = 0;
  // Emits the low `bytes` bytes of v, lowest first: 300 as four bytes becomes 2C 01 00 00.
  // Negative numbers arrive as their two's complement bit pattern, so -1 becomes four FF bytes.
  void put(uint64_t v, int bytes) {
    for (int i = 0; i < bytes && pos < out.size(); ++i) out[pos++] = uint8_t(v >> (8 * i));
  }
  void boolean(bool v) { put(v ? 1 : 0, 1); }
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

// The record is zeroed and then cut to the count the other overload reports, which is the full 102
// bytes for the present fields.
std::vector<uint8_t> clProfileFile::mEncode(const Defs::clData& d) {
  Record r{};
  const size_t n = mEncode(d, r);
  return std::vector<uint8_t>(r.begin(), r.begin() + long(n));
}

bool clProfileFile::mDecode(std::span<const uint8_t> aBytes, Defs::clData& d, std::string& aError) {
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
  // Read into a local first, so a rejected tick count never reaches lastSession; all the fields
  // before it have been applied by then.
  int64_t ticks = 0;
  if (r.i64(ticks)) {
    if (!vr::Clock::isValidTicks(ticks)) {
      aError = "session time " + std::to_string(ticks) + " is not a valid date-time";
      return false;
    }
    d.pIdleData.lastSession = ticks;
  }
  if (!r.ok()) {
    aError = r.error();
    return false;
  }
  return true;
}
