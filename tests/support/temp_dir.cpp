/*
 * Makes a folder with a unique name when the object is built, places the paths given to write and
 * mkdir inside it, and deletes the whole tree on destruction. Creating the folder is the one step
 * whose failure aborts the program.
 */
#include "tests/support/temp_dir.h"

#include <stdlib.h>
#include <sys/stat.h>

#include <cstdio>
#include <fstream>

namespace vrtest {

namespace fs = std::filesystem;

TempDir::TempDir(std::string_view prefix) {
  std::error_code ec;
  fs::path base = fs::temp_directory_path(ec);
  if (ec) base = "/tmp";
  std::string tmpl = (base / (std::string(prefix) + "XXXXXX")).string();
  // mkdtemp replaces the six X characters in place, so tmpl must be a writable string and holds
  // the real path afterwards.
  if (!::mkdtemp(tmpl.data())) {
    std::perror(("TempDir: cannot create " + tmpl).c_str());
    std::abort();
  }
  path_ = tmpl;
}

TempDir::~TempDir() {
  std::error_code ec;
  // Tests take permissions away on purpose; give them back so that everything can go.
  ::chmod(path_.c_str(), 0755);
  for (auto it = fs::recursive_directory_iterator(path_, fs::directory_options::skip_permission_denied, ec);
       !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
    ::chmod(it->path().c_str(), it->is_directory(ec) ? 0755 : 0644);
  fs::remove_all(path_, ec);
}

std::string TempDir::write(const fs::path& rel, std::string_view bytes) const {
  const fs::path p = path_ / rel;
  std::error_code ec;
  fs::create_directories(p.parent_path(), ec);
  // The unnamed stream closes at the end of this statement, so its buffer is flushed before the
  // path is returned.
  std::ofstream(p, std::ios::binary | std::ios::trunc).write(bytes.data(), std::streamsize(bytes.size()));
  return p.string();
}

std::string TempDir::mkdir(const fs::path& rel) const {
  const fs::path p = path_ / rel;
  std::error_code ec;
  fs::create_directories(p, ec);
  return p.string();
}

}  // namespace vrtest
