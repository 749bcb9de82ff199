#pragma once
// A fresh folder of its own under the system's temporary folder for one test or fixture,
// removed with everything in it (read-only entries included) when the object goes.
#include <filesystem>
#include <string>
#include <string_view>

namespace vrtest {

class TempDir {
 public:
  // Creates <tmp>/<prefix>XXXXXX with a unique suffix; aborts the test binary if it cannot.
  explicit TempDir(std::string_view prefix = "vr_test_");
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  // The folder as text, for APIs that take strings.
  std::string str() const { return path_.string(); }
  // A path inside the folder (nothing is created).
  std::filesystem::path operator/(const std::filesystem::path& rel) const { return path_ / rel; }
  // Writes `bytes` to the file `rel` inside the folder, creating its parent folders; returns
  // the file's full path.
  std::string write(const std::filesystem::path& rel, std::string_view bytes) const;
  // Creates the folder `rel` inside (and its parents); returns its full path.
  std::string mkdir(const std::filesystem::path& rel) const;

 private:
  std::filesystem::path path_;
};

}  // namespace vrtest
