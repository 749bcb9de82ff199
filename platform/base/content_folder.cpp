/*
 * Turns the running executable's path into two candidate folders, in order, and picks the first
 * one where Scenes/Start.json is a regular file. The note about missing content goes through the
 * same steps from the start, so it lists the very folders that were tried. No result is kept here:
 * each call looks at the disk again.
 */
#include "platform/base/content_folder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <climits>

// The data folder relative to the folder of the installed executable (set by the build from
// its install directories).
#ifndef VR_DATA_FROM_BINDIR
#define VR_DATA_FROM_BINDIR "../share/velocrun"
#endif

namespace vr {
namespace {

bool isFile(const std::string& path) {
  struct stat st{};
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// "/a/b/../c" -> "/a/c" for readable messages; the path is not resolved against the disk.
std::string tidy(const std::string& path) {
  // "/opt/bin/../share/velocrun" gives the parts opt, share, velocrun and so
  // "/opt/share/velocrun". A relative path comes out with "./" in front, and a leading ".." in it
  // stays because there is no part to drop.
  std::vector<std::string> parts;
  size_t i = 0;
  while (i <= path.size()) {
    size_t j = path.find('/', i);
    if (j == std::string::npos) j = path.size();
    std::string part = path.substr(i, j - i);
    i = j + 1;
    if (part.empty() || part == ".") continue;
    if (part == ".." && !parts.empty() && parts.back() != "..") parts.pop_back();
    else if (part == ".." && parts.empty() && path.starts_with("/")) continue;  // "/.." is "/"
    else parts.push_back(part);
  }
  std::string out = path.starts_with("/") ? "" : ".";
  for (const std::string& p : parts) out += "/" + p;
  return out.empty() ? "/" : out;
}

}  // namespace

std::vector<std::string> contentFolderCandidates(const std::string& executable) {
  // "/game" leaves an empty folder name, which means the root. A name without a slash, or an empty
  // one, means the working folder.
  size_t slash = executable.rfind('/');
  std::string dir = slash == std::string::npos ? "." : executable.substr(0, slash);
  if (dir.empty()) dir = "/";
  return {tidy(dir + "/content"), tidy(dir + "/" + VR_DATA_FROM_BINDIR)};
}

std::string firstContentFolder(const std::vector<std::string>& candidates) {
  for (const std::string& c : candidates)
    if (isFile(c + "/Scenes/Start.json")) return c;
  return {};
}

std::string missingContentNote() {
  const std::vector<std::string> candidates = contentFolderCandidates(executablePath());
  if (!firstContentFolder(candidates).empty()) return {};
  std::string where;
  for (const std::string& c : candidates) where += (where.empty() ? "" : ", ") + c;
  return "no game content found (looked in " + where + "); name the content folder with --content DIR";
}

std::string executablePath() {
  char buf[PATH_MAX];
  // readlink writes no terminating zero, so the string is built from the returned count.
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return {};
  return std::string(buf, size_t(n));
}

}  // namespace vr
