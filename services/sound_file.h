#pragma once
// The byte layout of sound.dat: two booleans, music switch then sound switch (1/0, any
// non-zero reads as true). Pure functions, safe on any input.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "services/sound_defs.h"

struct clSoundFile {
  // Bytes of the layout; a load reads no more (the rest is not ours).
  static constexpr size_t cFILE_SIZE = 2;
  static std::vector<uint8_t> mEncode(const clSoundManagerDefs::stCapabilities& aCaps);
  // Reads the switches in order into `aCaps`; a switch read before a failure keeps the file's
  // value. False with the reason in `aError` when the data ends early.
  static bool mDecode(std::span<const uint8_t> aBytes, clSoundManagerDefs::stCapabilities& aCaps, std::string& aError);
};
