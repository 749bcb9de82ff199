/*
 * Turns the news state and the news list into bytes and back. The small state record goes through
 * the shared byte reader and writer, while the list is decoded by a local reader that checks each
 * length against the bytes left before it copies. The encode and decode functions of a pair must
 * keep the same field order, since the bytes carry no field names.
 */
#include "services/news_file.h"

#include "platform/base/byte_io.h"
#include "platform/base/files.h"

namespace {

// Takes a plain char because std::isspace is undefined for negative values, which UTF-8 bytes
// become where char is signed.
bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// A bounded reader of the list: every failure names the byte where it happened.
class InfoReader {
 public:
  explicit InfoReader(std::span<const uint8_t> aBytes) : pBytes(aBytes) {}

  size_t offset() const { return pPos; }
  // Cannot wrap below zero: pPos moves only after a check that enough bytes are left.
  size_t remaining() const { return pBytes.size() - pPos; }
  const std::string& error() const { return pError; }

  bool i32(int32_t& v) {
    if (remaining() < 4) return fail("record cut short at byte " + std::to_string(pPos) + " (id needs 4 bytes, " +
                                     std::to_string(remaining()) + " left)");
    const uint8_t* p = pBytes.data() + pPos;
    // Lowest byte first, so 01 02 00 00 gives 513. The bytes are widened to unsigned before
    // shifting to keep the top one out of the sign bit of an int.
    v = static_cast<int32_t>(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
    pPos += 4;
    return true;
  }

  bool string(std::string& v, const char* aField) {
    const size_t start = pPos;
    uint64_t len = 0;
    for (int group = 0;; ++group) {
      if (group == 5) return fail(std::string("length of ") + aField + " at byte " + std::to_string(start) +
                                  " runs over five bytes");
      if (remaining() < 1) return fail(std::string("record cut short at byte ") + std::to_string(pPos) +
                                       " (length of " + aField + ")");
      const uint8_t b = pBytes[pPos++];
      // Each byte adds seven bits, lowest group first: AC 02 gives 44 + (2 << 7) = 300. Five
      // groups make up to 35 bits, hence the 64-bit length.
      len |= uint64_t(b & 0x7F) << (7 * group);
      if ((b & 0x80) == 0) break;
    }
    if (len > clNewsFile::cMAX_STRING_BYTES)
      return fail(std::string(aField) + " at byte " + std::to_string(start) + " claims " + std::to_string(len) +
                  " bytes (at most " + std::to_string(clNewsFile::cMAX_STRING_BYTES) + ")");
    if (len > remaining())
      return fail(std::string(aField) + " at byte " + std::to_string(start) + " claims " + std::to_string(len) +
                  " bytes, " + std::to_string(remaining()) + " left");
    v.assign(reinterpret_cast<const char*>(pBytes.data() + pPos), size_t(len));
    pPos += size_t(len);
    return true;
  }

 private:
  bool fail(std::string aWhy) {
    pError = std::move(aWhy);
    return false;
  }
  // Not owned: the bytes must outlive the reader.
  std::span<const uint8_t> pBytes;
  size_t pPos = 0;
  std::string pError;
};

}  // namespace

std::vector<uint8_t> clNewsFile::mEncodeData(const clNewsManagerDefs::clData& aData) {
  vr::ByteWriter w;
  w.i32(aData.pVersion);
  w.i32(aData.pEntryIdx);
  w.boolean(aData.pInfo);
  w.boolean(aData.pVideo);
  w.boolean(aData.pShown);
  return w.take();
}

bool clNewsFile::mDecodeData(std::span<const uint8_t> aBytes, clNewsManagerDefs::clData& aData, std::string& aError) {
  vr::ByteReader r(aBytes);
  r.i32(aData.pVersion);
  r.i32(aData.pEntryIdx);
  r.boolean(aData.pInfo);
  r.boolean(aData.pVideo);
  r.boolean(aData.pShown);
  // One check after the last read covers all five fields.
  if (!r.ok()) {
    aError = r.error();
    return false;
  }
  return true;
}

bool clNewsFile::mSaveData(const std::string& aPath, const clNewsManagerDefs::clData& aData, std::string& aError) {
  return vr::Files::atomicWrite(aPath, mEncodeData(aData), &aError);
}

std::vector<uint8_t> clNewsFile::mEncodeInfo(const std::vector<clNewsManagerDefs::stEntry>& aEntries) {
  vr::ByteWriter w;
  for (const clNewsManagerDefs::stEntry& e : aEntries) {
    w.i32(e.pAppID);
    w.string(e.pName);
    w.string(e.pURL);
    w.string(e.pIOS);
    w.string(e.pAndroid);
  }
  return w.take();
}

bool clNewsFile::mDecodeInfo(std::span<const uint8_t> aBytes, std::vector<clNewsManagerDefs::stEntry>& aEntries,
                             std::string& aError) {
  InfoReader r(aBytes);
  size_t count = 0;
  while (r.remaining() > 0) {
    // Counts this call's records, not what aEntries already held. Exactly 256 records pass; a
    // single byte after them fails.
    if (count == cMAX_ENTRIES) {
      aError = "more than " + std::to_string(cMAX_ENTRIES) + " entries (byte " + std::to_string(r.offset()) + ")";
      return false;
    }
    clNewsManagerDefs::stEntry e;
    // The || chain fixes the read order and stops at the first failure, so the error kept is the
    // first one and no partial entry is appended.
    if (!r.i32(e.pAppID) || !r.string(e.pName, "name") || !r.string(e.pURL, "video address") ||
        !r.string(e.pIOS, "iOS link") || !r.string(e.pAndroid, "Android link")) {
      aError = "entry " + std::to_string(count) + ": " + r.error();
      return false;
    }
    e.pName = mTrim(e.pName);
    e.pURL = mTrim(e.pURL);
    e.pIOS = mTrim(e.pIOS);
    e.pAndroid = mTrim(e.pAndroid);
    aEntries.push_back(std::move(e));
    ++count;
  }
  return true;
}

std::string clNewsFile::mTrim(const std::string& aText) {
  size_t a = 0, b = aText.size();
  while (a < b && isSpace(aText[a])) ++a;
  while (b > a && isSpace(aText[b - 1])) --b;
  // For two spaces, "ab" and one space, a is 2 and b is 4, which leaves "ab". Text of white space
  // alone ends with a equal to b and gives an empty string.
  return aText.substr(a, b - a);
}
