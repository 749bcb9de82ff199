#pragma once
// The game's folders and file access: the save folder (per user, writable), the data folder
// (installed content, read-only), whole-file reads and atomic whole-file saves.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace vr {

class Files {
 public:
  // The folder for saved files, without a trailing "/": $XDG_DATA_HOME/velocrun, else
  // ~/.local/share/velocrun, or the folder set by setSaveFolder. Created on first use; a failure
  // to create it is logged once and the path is still returned (saves then fail and say why).
  static std::string saveFolder();
  // Replaces the save folder (the command line's --save-dir, tests); empty goes back to the default.
  static void setSaveFolder(const std::string& path);
  // The read-only content root, without a trailing "/": the one set, else the one found from the
  // executable's place (content_folder.h).
  static std::string dataFolder();
  // Replaces the content root (the command line's --content, tests); empty goes back to the default.
  static void setDataFolder(const std::string& path);

  // True when `path` names an existing regular file.
  static bool exists(const std::string& path);
  // Reads the whole file, or its first `maxBytes` when it is longer, into `out`. On failure
  // returns false, leaves `out` empty and puts the reason in `*err` (when given).
  static bool readAll(const std::string& path, std::vector<uint8_t>& out, std::string* err = nullptr,
                      size_t maxBytes = SIZE_MAX);
  // Replaces `path` with `bytes` so that a crash at any moment leaves either the old or the new
  // file whole: temp file in the same folder, write, fsync, rename over the target, fsync the
  // folder. On failure the temp is removed, the old file is untouched, the reason goes to `*err`.
  static bool atomicWrite(const std::string& path, std::span<const uint8_t> bytes,
                          std::string* err = nullptr);
  // Name of this process's temp file for `path` (target + ".tmp" + pid).
  static std::string tempPathFor(const std::string& path);
  // Removes temp files of `path` left by an earlier run killed mid-save (any pid); call at start,
  // before anything saves `path`. Returns how many were removed.
  static int removeStaleTemp(const std::string& path);
};

}  // namespace vr
