#pragma once
// ghosts.dat in the save folder: read whole with a size bound, written atomically. A file that
// does not decode is set aside as ghosts.dat.bad (replacing an older copy) with one log line,
// and the game goes on with an empty book. Main thread only; no state of its own.
#include <string>

#include "race/ghost/ghost_file.h"

struct clGhostStore {
  static constexpr const char* cFILE_NAME = "ghosts.dat";
  static constexpr const char* cBAD_FILE_SUFFIX = ".bad";

  // The file's path in the current save folder.
  static std::string mPath();
  // The stored book; an empty one (ghosts on) when there is no file or it is set aside.
  static stGhostBook mLoad();
  // Replaces the file with `aBook`; false (and one log line) when the save fails.
  static bool mSave(const stGhostBook& aBook);
  // The options page's switch, read from and written to the file.
  static bool mEnabled() { return mLoad().enabled; }
  static bool mSetEnabled(bool aEnabled);
};
