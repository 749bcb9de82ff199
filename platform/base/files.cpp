/*
 * Finds the save and data folders and does whole-file reads and crash-resistant writes for the
 * rest of the program. An override wins over the default folder, and one mutex guards both
 * overrides and the note of which save folder was last made. A write goes to a temporary file
 * beside the target, reaches the disk, and only then takes the target's name. Leftovers of
 * interrupted writes are recognised by that temporary name, so the code that builds it and the
 * code that matches it must change together.
 */
#include "platform/base/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "platform/base/content_folder.h"
#include "platform/base/log.h"

namespace vr {
namespace {

// Not recursive: the public folder methods hold it while they call the helpers below, so a helper
// must not call those methods back.
std::mutex gMutex;
// Empty means no override, here and for the data folder.
std::string gSaveOverride;
std::string gDataOverride;
std::string gCreatedFolder;  // the save folder already made (or reported), so it is done once

// "/data//" becomes "/data", while a lone "/" stays whole.
std::string trimSlashes(std::string p) {
  while (p.size() > 1 && p.back() == '/') p.pop_back();
  return p;
}

std::string defaultSaveFolder() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg && xdg[0] == '/') return trimSlashes(xdg) + "/velocrun";  // relative values are invalid
  const char* home = std::getenv("HOME");
  std::string h = home && home[0] ? home : "";
  if (h.empty()) {
    // Without a usable HOME, the user database entry of the real user id supplies the folder.
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) h = pw->pw_dir;
  }
  if (h.empty()) {
    logLine("WARNING: Files: no home folder; saving in the working folder");
    return "velocrun";
  }
  return trimSlashes(h) + "/.local/share/velocrun";
}

// The content found from the executable's place; the first candidate when none holds the
// content, so that the failed loads name a folder.
std::string defaultDataFolder() {
  // The search runs once per process, so content that appears later does not change the answer.
  // front() is valid because the candidate list has two entries.
  static const std::string folder = [] {
    const std::vector<std::string> candidates = contentFolderCandidates(executablePath());
    const std::string found = firstContentFolder(candidates);
    return found.empty() ? candidates.front() : found;
  }();
  return folder;
}

std::string errnoText(const std::string& what, const std::string& path, int e) {
  return what + " " + path + ": " + std::strerror(e);
}

// mkdir -p; false with the reason in err.
bool makeFolders(const std::string& path, std::string& err) {
  // For "/a/b" the prefixes are "", "/a" and "/a/b"; the empty one is skipped and the others are
  // made in turn, parents first.
  std::string cur;
  size_t i = 0;
  while (i <= path.size()) {
    size_t j = path.find('/', i);
    if (j == std::string::npos) j = path.size();
    cur = path.substr(0, j);
    i = j + 1;
    if (cur.empty()) continue;
    if (mkdir(cur.c_str(), 0755) != 0 && errno != EEXIST) {
      err = errnoText("cannot create folder", cur, errno);
      return false;
    }
  }
  // EEXIST is also what mkdir reports when a plain file has the name, so the final path is checked
  // to be a folder.
  struct stat st{};
  if (stat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    err = "not a folder: " + path;
    return false;
  }
  return true;
}

std::string folderOf(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

bool writeAll(int fd, std::span<const uint8_t> bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    // write may accept fewer bytes than asked, so each round continues from the count already
    // done. On failure errno is left for the caller to report.
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

std::string Files::saveFolder() {
  std::lock_guard lock(gMutex);
  std::string folder = gSaveOverride.empty() ? defaultSaveFolder() : gSaveOverride;
  if (folder != gCreatedFolder) {
    // Noted before the attempt, so a folder that cannot be made is warned about once rather than
    // on every call. The path is returned either way, and the later write reports its own error.
    gCreatedFolder = folder;
    std::string err;
    if (!makeFolders(folder, err)) logLine("WARNING: Files::saveFolder -> " + err);
  }
  return folder;
}

void Files::setSaveFolder(const std::string& path) {
  std::lock_guard lock(gMutex);
  gSaveOverride = path.empty() ? std::string() : trimSlashes(path);
}

std::string Files::dataFolder() {
  std::lock_guard lock(gMutex);
  return gDataOverride.empty() ? defaultDataFolder() : gDataOverride;
}

void Files::setDataFolder(const std::string& path) {
  std::lock_guard lock(gMutex);
  gDataOverride = path.empty() ? std::string() : trimSlashes(path);
}

bool Files::exists(const std::string& path) {
  struct stat st{};
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool Files::readAll(const std::string& path, std::vector<uint8_t>& out, std::string* err, size_t maxBytes) {
  out.clear();
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    if (err) *err = errnoText("cannot open", path, errno);
    return false;
  }
  uint8_t buf[64 * 1024];
  while (out.size() < maxBytes) {
    // The request shrinks near the limit: with maxBytes 100000 and full reads, the calls ask for
    // 65536 and then 34464 bytes. A longer file is cut at maxBytes and still counts as success.
    ssize_t n = ::read(fd, buf, std::min(sizeof buf, maxBytes - out.size()));
    if (n < 0) {
      if (errno == EINTR) continue;
      if (err) *err = errnoText("cannot read", path, errno);
      ::close(fd);
      out.clear();
      return false;
    }
    if (n == 0) break;
    out.insert(out.end(), buf, buf + n);
  }
  ::close(fd);
  return true;
}

// Must give the same name that atomicWrite formats into its own buffer.
std::string Files::tempPathFor(const std::string& path) {
  return path + ".tmp" + std::to_string(getpid());
}

bool Files::atomicWrite(const std::string& path, std::span<const uint8_t> bytes, std::string* err) {
  // The paths are built in place: a save can come in a live race frame, which never allocates.
  if (path.empty() || path.size() > PATH_MAX) {
    if (err) *err = "cannot save to a path of " + std::to_string(path.size()) + " bytes";
    return false;
  }
  // The 32 extra bytes hold ".tmp", the pid's digits and the terminating zero, even for a path of
  // PATH_MAX bytes.
  char tmp[PATH_MAX + 32];
  std::snprintf(tmp, sizeof tmp, "%s.tmp%d", path.c_str(), int(getpid()));
  // The error code comes in by value because close and unlink may overwrite errno. Callers pass -1
  // once the descriptor has been closed, so it is not closed twice. The target keeps its old
  // contents on each of these failures.
  auto fail = [&](const std::string& what, const std::string& which, int e, int fd) {
    if (fd >= 0) ::close(fd);
    ::unlink(tmp);
    if (err) *err = errnoText(what, which, e);
    return false;
  };
  ::unlink(tmp);  // a leftover of this very pid would make O_EXCL fail
  int fd = ::open(tmp, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) {
    int e = errno;
    if (err) *err = errnoText("cannot create", tmp, e);
    return false;
  }
  if (!writeAll(fd, bytes)) return fail("cannot write", tmp, errno, fd);
  // The data must be on disk before the rename; otherwise a crash could leave the target's name on
  // an incomplete file.
  if (::fsync(fd) != 0) return fail("cannot flush", tmp, errno, fd);
  if (::close(fd) != 0) return fail("cannot close", tmp, errno, -1);
  // Both names are in one folder, so the rename replaces the target in a single step and a reader
  // sees either the old file or the new one.
  if (::rename(tmp, path.c_str()) != 0) return fail("cannot replace", path, errno, -1);
  // The rename is only durable once the folder entry is on disk. The new file is in place
  // already, so a folder that refuses fsync is reported but does not fail the save.
  char folder[PATH_MAX + 1];
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) std::snprintf(folder, sizeof folder, ".");
  else std::snprintf(folder, sizeof folder, "%.*s", int(slash == 0 ? 1 : slash), path.c_str());
  int dfd = ::open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // EINVAL is the answer of a filesystem that cannot sync folders, so it passes without a warning.
  if (dfd < 0 || (::fsync(dfd) != 0 && errno != EINVAL)) {
    logLine("WARNING: Files::atomicWrite -> " + errnoText("cannot flush folder", std::string(folder), errno));
  }
  if (dfd >= 0) ::close(dfd);
  return true;
}

int Files::removeStaleTemp(const std::string& path) {
  const std::string folder = folderOf(path);
  size_t slash = path.rfind('/');
  // For "/s/a.dat" the prefix is "a.dat.tmp": "a.dat.tmp123" is removed, "a.dat.tmp" and
  // "a.dat.tmp1.bak" stay. The digits are not compared with a pid, so the temporary file of a save
  // still in progress would match too.
  const std::string prefix = (slash == std::string::npos ? path : path.substr(slash + 1)) + ".tmp";
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return 0;
  int removed = 0;
  while (const dirent* e = ::readdir(dir)) {
    std::string name = e->d_name;
    if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) continue;
    // Only "<target>.tmp<digits>": never a file that merely starts like one.
    if (name.find_first_not_of("0123456789", prefix.size()) != std::string::npos) continue;
    std::string full = (folder == "/" ? "" : folder) + "/" + name;
    if (::unlink(full.c_str()) == 0) ++removed;
  }
  ::closedir(dir);
  return removed;
}

}  // namespace vr
