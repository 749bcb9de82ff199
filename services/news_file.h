#pragma once
// The byte layouts of the news feed's files. newsdata.dat: version, entry index (int32 each),
// then the three flags (one byte each), 11 bytes. newsinfo.dat: records up to the end of the
// file, each an int32 id and four strings (7-bit-group length prefix, UTF-8 bytes). The list
// comes from a server, so its reader is bounded: a prefix of at most five bytes that never
// claims more than the bytes left, strings of at most cMAX_STRING_BYTES, at most
// cMAX_ENTRIES records. Pure functions, safe on any input.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "services/news_defs.h"

struct clNewsFile {
  static constexpr size_t cDATA_FILE_SIZE = 11;
  static constexpr size_t cMAX_STRING_BYTES = 4096;
  static constexpr size_t cMAX_ENTRIES = 256;

  static std::vector<uint8_t> mEncodeData(const clNewsManagerDefs::clData& aData);
  // Reads the fields in order into `aData`; fields read before a failure keep the file's
  // values. False with the reason in `aError` when the data ends early.
  static bool mDecodeData(std::span<const uint8_t> aBytes, clNewsManagerDefs::clData& aData, std::string& aError);
  // Replaces `aPath` with the encoded state atomically (old or new file, never a mix).
  static bool mSaveData(const std::string& aPath, const clNewsManagerDefs::clData& aData, std::string& aError);

  // The list as the server writes it (strings as given, not trimmed).
  static std::vector<uint8_t> mEncodeInfo(const std::vector<clNewsManagerDefs::stEntry>& aEntries);
  // Appends the records of `aBytes` to `aEntries`, each string trimmed of surrounding white
  // space. Stops at the first bad or cut record with the reason in `aError` (false); the
  // records before it stay appended.
  static bool mDecodeInfo(std::span<const uint8_t> aBytes, std::vector<clNewsManagerDefs::stEntry>& aEntries,
                          std::string& aError);
  // `aText` without leading and trailing spaces, tabs, line breaks, vertical tabs, form feeds.
  static std::string mTrim(const std::string& aText);
};
