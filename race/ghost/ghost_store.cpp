/*
 * Keeps the ghost book in one file of the save folder, read and written whole. Nothing is cached
 * between calls, so a change means loading the book, altering it and saving it again.
 */
#include "race/ghost/ghost_store.h"

#include <filesystem>
#include <vector>

#include "platform/base/files.h"
#include "platform/base/log.h"

std::string clGhostStore::mPath() { return vr::Files::saveFolder() + "/" + cFILE_NAME; }

stGhostBook clGhostStore::mLoad() {
  const std::string path = mPath();
  stGhostBook book;
  if (!vr::Files::exists(path)) return book;
  std::vector<uint8_t> bytes;
  std::string error;
  // One byte past the bound tells a file that is too long from one that just fits.
  if (!vr::Files::readAll(path, bytes, &error, clGhostFile::cMAX_BYTES + 1)) {
    // A failed read leaves the file in place; only bytes that do not decode are set aside.
    vr::logLine("clGhostStore.mLoad -> Exception: " + error);
    return book;
  }
  if (clGhostFile::mDecode(bytes, book, error)) return book;
  const std::string bad = path + cBAD_FILE_SUFFIX;
  std::error_code ec;
  // Makes room for the rename, so just the latest bad file is kept. With ec given, a failure here
  // does not throw and loading goes on.
  std::filesystem::remove(bad, ec);
  std::filesystem::rename(path, bad, ec);
  vr::logLine("WARNING: " + std::string(cFILE_NAME) + " is unreadable (" + error + "); set aside as " +
              std::string(cFILE_NAME) + cBAD_FILE_SUFFIX + ", racing without ghosts until a new best");
  return stGhostBook{};
}

bool clGhostStore::mSave(const stGhostBook& aBook) {
  std::string error;
  const std::vector<uint8_t> bytes = clGhostFile::mEncode(aBook);
  if (vr::Files::atomicWrite(mPath(), bytes, &error)) return true;
  vr::logLine("clGhostStore.mSave -> Exception: " + error);
  return false;
}

bool clGhostStore::mSetEnabled(bool aEnabled) {
  stGhostBook book = mLoad();
  book.enabled = aEnabled;
  return mSave(book);
}
