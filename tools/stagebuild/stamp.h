#pragma once
// The build stamp of a stage: a digest of everything its outputs are made from, so the
// build target re-renders a stage only when its description, the start scene's camera, the
// builder's own sources or the output settings changed.
#include <cstdint>
#include <string>
#include <vector>

namespace stagebuild {

// FNV-1a, 64 bits: enough to notice a change, not meant to resist tampering.
class Digest {
 public:
  void add(const void* data, size_t n);
  void add(const std::string& s) { add(s.data(), s.size()); }
  // Adds the file's name (as given) and its bytes; a missing file adds a marker instead.
  void addFile(const std::string& path, const std::string& label);
  std::string hex() const;

 private:
  uint64_t h_ = 0xcbf29ce484222325ull;
};

// The builder's sources below `dir` (.cpp, .h, CMakeLists.txt; not the descriptions),
// as paths relative to it, in a fixed order.
std::vector<std::string> builderSources(const std::string& dir);

struct Stamp {
  std::string inputs;  // digest of the inputs
  int frames = 0, width = 0, height = 0, fps = 0;
};
// False when the file is missing or unreadable.
bool readStamp(const std::string& path, Stamp& out);
bool writeStamp(const std::string& path, const Stamp& s);

// Writes `bytes` to `path` through a temporary file and a rename.
bool writeFileAtomic(const std::string& path, const std::string& bytes);

}  // namespace stagebuild
