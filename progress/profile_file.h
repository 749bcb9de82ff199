#pragma once
// The byte layout of profiles.dat: 102 bytes, little-endian, fields back to back, booleans as
// one byte (1/0, any non-zero reads as true), no checksum. pNewBest and pRate.pActive are
// not stored. Pure functions: no file access, safe on any input.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "progress/profile_defs.h"

struct clProfileFile {
  static constexpr size_t cFILE_SIZE = 102;
  // Offset of the idle block: files of the earlier layout end here.
  static constexpr size_t cIDLE_BLOCK_OFFSET = 74;

  using Record = std::array<uint8_t, cFILE_SIZE>;

  // The record in file order.
  static std::vector<uint8_t> mEncode(const clProfileManagerDefs::clData& aData);
  // The same bytes into a fixed record (a save builds no buffer); answers how many were written.
  static size_t mEncode(const clProfileManagerDefs::clData& aData, Record& aOut);
  // Reads fields in file order straight into `aData`, stopping at the first failure (the
  // data ends early, or the session time is not a valid tick count): fields read before it
  // keep the file's values, the rest keep what `aData` held. False with the reason in `aError`.
  // Bytes after the last field are ignored. A record whose bytes hold a value no game can
  // produce (see mCheck; a boolean byte other than 0 or 1) is refused whole: `aData` is left
  // as it was and the error names the field.
  static bool mDecode(std::span<const uint8_t> aBytes, clProfileManagerDefs::clData& aData, std::string& aError);
  // Empty when every field is in the range the game keeps it in, else the first field that is
  // not, with its value (version 1; level, money, product index, rating count, upgrade levels
  // and unlock target within their ranges).
  static std::string mCheck(const clProfileManagerDefs::clData& aData);

 private:
  // The fields in file order, stopping at the first that cannot be read; no range checks.
  static bool mDecodeFields(std::span<const uint8_t> aBytes, clProfileManagerDefs::clData& aData, std::string& aError);
};
