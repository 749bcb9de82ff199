/*
 * Converts the two switches to and from bytes; both functions must keep the same order, as the
 * data carries no field names.
 */
#include "services/sound_file.h"

#include "platform/base/byte_io.h"

std::vector<uint8_t> clSoundFile::mEncode(const clSoundManagerDefs::stCapabilities& aCaps) {
  vr::ByteWriter w;
  w.boolean(aCaps.pMusic.pCanPlay);
  w.boolean(aCaps.pSound.pCanPlay);
  return w.take();
}

bool clSoundFile::mDecode(std::span<const uint8_t> aBytes, clSoundManagerDefs::stCapabilities& aCaps,
                          std::string& aError) {
  vr::ByteReader r(aBytes);
  r.boolean(aCaps.pMusic.pCanPlay);
  r.boolean(aCaps.pSound.pCanPlay);
  // One test after both reads covers either; bytes beyond the second boolean are not examined.
  if (!r.ok()) {
    aError = r.error();
    return false;
  }
  return true;
}
