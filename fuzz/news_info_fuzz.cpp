// Fuzz target for the news feed's list (newsinfo.dat, as a server sends it): any bytes must
// read without a crash, undefined behaviour, a read past the data or an allocation beyond the
// caps; what reads must hold to the caps, be trimmed, and read back the same once written.
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

#include "services/news_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> bytes(data, size);
  std::vector<clNewsManagerDefs::stEntry> list;
  std::string error;
  const bool ok = clNewsFile::mDecodeInfo(bytes, list, error);
  if (ok != error.empty()) std::abort();  // a refusal always says why
  if (list.size() > clNewsFile::cMAX_ENTRIES) std::abort();
  for (const clNewsManagerDefs::stEntry& e : list) {
    for (const std::string* s : {&e.pName, &e.pURL, &e.pIOS, &e.pAndroid}) {
      if (s->size() > clNewsFile::cMAX_STRING_BYTES) std::abort();
      if (*s != clNewsFile::mTrim(*s)) std::abort();
    }
  }
  // The records read (all of them, or those before the fault) survive a write and a read.
  const std::vector<uint8_t> again = clNewsFile::mEncodeInfo(list);
  if (ok && again.size() > size) std::abort();  // trimming only ever shortens
  std::vector<clNewsManagerDefs::stEntry> back;
  if (!clNewsFile::mDecodeInfo(again, back, error)) std::abort();
  if (back != list) std::abort();
  return 0;
}
