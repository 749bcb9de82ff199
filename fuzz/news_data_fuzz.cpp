// Fuzz target for the news feed's state file (newsdata.dat): any bytes must read without a
// crash or a read past the data; 11 bytes or more always read, and whatever reads is written
// back as 11 bytes that read the same.
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

#include "services/news_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  clNewsManagerDefs::clData state;
  std::string error;
  const bool ok = clNewsFile::mDecodeData(std::span<const uint8_t>(data, size), state, error);
  if (ok != (size >= clNewsFile::cDATA_FILE_SIZE)) std::abort();
  if (ok != error.empty()) std::abort();
  const std::vector<uint8_t> saved = clNewsFile::mEncodeData(state);
  if (saved.size() != clNewsFile::cDATA_FILE_SIZE || saved[8] > 1 || saved[9] > 1 || saved[10] > 1) std::abort();
  clNewsManagerDefs::clData back;
  if (!clNewsFile::mDecodeData(saved, back, error) || !(back == state)) std::abort();
  return 0;
}
