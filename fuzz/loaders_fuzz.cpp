// Fuzz target for the save-file loaders (profiles.dat, sound.dat): any bytes must decode
// without a crash, undefined behaviour or a read past the data, and whatever decodes must
// survive a save and a reload unchanged.
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

#include "progress/profile_file.h"
#include "services/sound_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> bytes(data, size);

  clProfileManagerDefs::clData record;
  std::string error;
  const bool ok = clProfileFile::mDecode(bytes, record, error);
  if (ok != error.empty()) std::abort();  // a failure always says why
  if (ok && size < clProfileFile::cFILE_SIZE) std::abort();
  const std::vector<uint8_t> saved = clProfileFile::mEncode(record);
  if (saved.size() != clProfileFile::cFILE_SIZE) std::abort();
  clProfileManagerDefs::clData again;
  if (!clProfileFile::mDecode(saved, again, error)) std::abort();  // a saved record always loads
  if (clProfileFile::mEncode(again) != saved) std::abort();

  clSoundManagerDefs::stCapabilities caps;
  const bool soundOk = clSoundFile::mDecode(bytes, caps, error);
  if (soundOk != (size >= 2)) std::abort();
  const std::vector<uint8_t> sound = clSoundFile::mEncode(caps);
  if (sound.size() != 2 || sound[0] > 1 || sound[1] > 1) std::abort();
  return 0;
}
