/*
 * Computes a digest over the inputs of a build and stores it, with the output's frame count, size
 * and rate, in a small JSON file. A caller feeds a Digest in a fixed order, takes its hex form and
 * compares it with the one readStamp returns.
 */
#include "tools/stagebuild/stamp.h"

#include "platform/base/files.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace stagebuild {

namespace fs = std::filesystem;

// The state carries over between calls, so adding "ab" equals adding "a" and then "b"; callers
// must mark boundaries themselves.
void Digest::add(const void* data, size_t n) {
  const auto* p = static_cast<const uint8_t*>(data);
  for (size_t i = 0; i < n; ++i) {
    h_ ^= p[i];
    h_ *= 0x100000001b3ull;
  }
}

void Digest::addFile(const std::string& path, const std::string& label) {
  std::ifstream in(path, std::ios::binary);
  std::string body = in ? std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>())
                        : std::string("<missing>");
  // The label and the length fix where each file begins and ends, so bytes moved from one file to
  // the next still change the digest.
  add(label + "\n" + std::to_string(body.size()) + "\n");
  add(body);
}

std::string Digest::hex() const {
  char buf[17];
  std::snprintf(buf, sizeof(buf), "%016llx", static_cast<unsigned long long>(h_));
  return buf;
}

std::vector<std::string> builderSources(const std::string& dir) {
  std::vector<std::string> out;
  std::error_code ec;
  // With the error code, a folder that can't be opened gives an empty list instead of an
  // exception. Subfolders are not entered.
  for (const auto& e : fs::directory_iterator(dir, ec)) {
    if (!e.is_regular_file()) continue;
    std::string name = e.path().filename().string();
    std::string ext = e.path().extension().string();
    if (ext == ".cpp" || ext == ".h" || name == "CMakeLists.txt") out.push_back(name);
  }
  // Directory order is unspecified, and the digest depends on order.
  std::sort(out.begin(), out.end());
  return out;
}

bool readStamp(const std::string& path, Stamp& out) {
  std::ifstream in(path);
  if (!in) return false;
  // With exceptions off, malformed text yields a discarded value, which fails the is_object test
  // below. `out` stays untouched on each false return.
  nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
  if (!j.is_object() || !j.contains("inputs") || !j["inputs"].is_string()) return false;
  out.inputs = j["inputs"].get<std::string>();
  out.frames = j.value("frames", 0);
  out.width = j.value("width", 0);
  out.height = j.value("height", 0);
  out.fps = j.value("fps", 0);
  return true;
}

bool writeStamp(const std::string& path, const Stamp& s) {
  nlohmann::ordered_json j;
  j["inputs"] = s.inputs;
  j["frames"] = s.frames;
  j["width"] = s.width;
  j["height"] = s.height;
  j["fps"] = s.fps;
  return writeFileAtomic(path, j.dump(2) + "\n");
}

bool writeFileAtomic(const std::string& path, const std::string& bytes) {
  const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
  return vr::Files::atomicWrite(path, std::span<const uint8_t>(data, bytes.size()));
}

}  // namespace stagebuild
