// Digests that tie the committed clips to the synthesiser and its descriptions.
// Shared by the synthesiser (which writes the stamp) and the content test (which checks it).
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace vr_synth {

// File name of the stamp inside the synthesiser folder.
inline constexpr const char* kStampFileName = "generated.sha256";

// Computes SHA-256 digests of files and of the whole synthesiser folder, and reads back a stamp
// file that lists such digests. Sha256 takes data in pieces of any size, collects it in a 64-byte
// block and mixes each full block into its state; HexDigest pads, returns the text and resets the
// object for reuse. FileDigest covers one file, while SourcesDigest feeds the sorted list from
// SourceFiles through a single hash. ReadStamp only parses; comparing its result with fresh
// digests is left to the caller.
class Sha256 {
 public:
  Sha256() { Reset(); }

  void Reset() {
    h_ = {0x6a09e667u, 0xbb67ae85u, 0x3c6ef372u, 0xa54ff53au,
          0x510e527fu, 0x9b05688cu, 0x1f83d9abu, 0x5be0cd19u};
    length_ = 0;
    fill_ = 0;
  }

  void Update(const void* data, size_t size) {
    const auto* p = static_cast<const uint8_t*>(data);
    length_ += size;
    while (size > 0) {
      // Takes no more than the block has space for, so the block is never full on return: 100
      // bytes cause one Compress and leave 36 waiting.
      size_t take = std::min(size, sizeof(block_) - fill_);
      std::copy(p, p + take, block_ + fill_);
      fill_ += take;
      p += take;
      size -= take;
      if (fill_ == sizeof(block_)) {
        Compress();
        fill_ = 0;
      }
    }
  }

  void Update(const std::string& s) { Update(s.data(), s.size()); }

  std::string HexDigest() {
    // The length must be saved before padding, since Update counts the padding bytes as well.
    uint64_t bits = length_ * 8;
    uint8_t pad = 0x80;
    Update(&pad, 1);
    // Zeros fill the block up to byte 56, leaving 8 for the length. A 3-byte message gets 52
    // zeros; one of 60 bytes spills over into a second block.
    uint8_t zero = 0;
    while (fill_ != 56) Update(&zero, 1);
    uint8_t len[8];
    for (int i = 0; i < 8; ++i) len[i] = static_cast<uint8_t>(bits >> (56 - 8 * i));
    // These 8 bytes complete the block, so the last Compress has run before `h_` is read.
    Update(len, 8);
    std::string out;
    char buf[9];
    for (uint32_t v : h_) {
      // Leading zeros are kept, so the digest always has 64 characters.
      std::snprintf(buf, sizeof(buf), "%08x", v);
      out += buf;
    }
    Reset();
    return out;
  }

 private:
  // `n` must lie between 1 and 31, as a shift by 32 is undefined.
  static uint32_t Rotr(uint32_t x, int n) { return (x >> n) | (x << (32 - n)); }

  void Compress() {
    static constexpr uint32_t k[64] = {
        0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4,
        0xab1c5ed5, 0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe,
        0x9bdc06a7, 0xc19bf174, 0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f,
        0x4a7484aa, 0x5cb0a9dc, 0x76f988da, 0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7,
        0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967, 0x27b70a85, 0x2e1b2138, 0x4d2c6dfc,
        0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85, 0xa2bfe8a1, 0xa81a664b,
        0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070, 0x19a4c116,
        0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
        0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7,
        0xc67178f2};
    uint32_t w[64];
    // Words are assembled high byte first, so the result does not depend on the machine's byte
    // order.
    for (int i = 0; i < 16; ++i) {
      w[i] = (uint32_t(block_[4 * i]) << 24) | (uint32_t(block_[4 * i + 1]) << 16) |
             (uint32_t(block_[4 * i + 2]) << 8) | uint32_t(block_[4 * i + 3]);
    }
    // The 16 words of the block are stretched to 64, one for each round.
    for (int i = 16; i < 64; ++i) {
      uint32_t s0 = Rotr(w[i - 15], 7) ^ Rotr(w[i - 15], 18) ^ (w[i - 15] >> 3);
      uint32_t s1 = Rotr(w[i - 2], 17) ^ Rotr(w[i - 2], 19) ^ (w[i - 2] >> 10);
      w[i] = w[i - 16] + s0 + w[i - 7] + s1;
    }
    uint32_t a = h_[0], b = h_[1], c = h_[2], d = h_[3], e = h_[4], f = h_[5], g = h_[6],
             h = h_[7];
    for (int i = 0; i < 64; ++i) {
      uint32_t s1 = Rotr(e, 6) ^ Rotr(e, 11) ^ Rotr(e, 25);
      uint32_t ch = (e & f) ^ (~e & g);
      uint32_t t1 = h + s1 + ch + k[i] + w[i];
      uint32_t s0 = Rotr(a, 2) ^ Rotr(a, 13) ^ Rotr(a, 22);
      uint32_t mj = (a & b) ^ (a & c) ^ (b & c);
      uint32_t t2 = s0 + mj;
      // The order matters: each variable takes its neighbour's value before that neighbour is
      // overwritten.
      h = g;
      g = f;
      f = e;
      e = d + t1;
      d = c;
      c = b;
      b = a;
      a = t1 + t2;
    }
    // The result is added to the previous state, which chains the blocks; overflow wraps modulo
    // 2^32 as the algorithm requires.
    h_[0] += a;
    h_[1] += b;
    h_[2] += c;
    h_[3] += d;
    h_[4] += e;
    h_[5] += f;
    h_[6] += g;
    h_[7] += h;
  }

  std::array<uint32_t, 8> h_{};
  uint8_t block_[64]{};
  size_t fill_ = 0;
  uint64_t length_ = 0;
};

inline std::string ReadWholeFile(const std::filesystem::path& path) {
  // Binary mode keeps line endings as they are, so the digest covers the exact bytes. A file that
  // cannot be opened gives an empty string.
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline std::string FileDigest(const std::filesystem::path& path) {
  Sha256 h;
  h.Update(ReadWholeFile(path));
  return h.HexDigest();
}

// The inputs of generation: every .cpp, .h and .txt below the synthesiser folder (code,
// build file, descriptions), in byte-wise order of their relative paths.
inline std::vector<std::string> SourceFiles(const std::filesystem::path& synthDir) {
  std::vector<std::string> files;
  for (const auto& e : std::filesystem::recursive_directory_iterator(synthDir)) {
    if (!e.is_regular_file()) continue;
    std::string ext = e.path().extension().string();
    // The stamp's own extension is not in this list, so writing the stamp does not change the
    // digest it records.
    if (ext == ".cpp" || ext == ".h" || ext == ".txt") {
      // Relative paths with forward slashes make the names the same on every platform and in any
      // checkout folder.
      files.push_back(std::filesystem::relative(e.path(), synthDir).generic_string());
    }
  }
  // Directory iteration has no guaranteed order, and the combined digest depends on it.
  std::sort(files.begin(), files.end());
  return files;
}

// One digest over the names and contents of all inputs: renaming, adding, removing or editing
// any of them changes it.
inline std::string SourcesDigest(const std::filesystem::path& synthDir) {
  Sha256 h;
  for (const std::string& rel : SourceFiles(synthDir)) {
    std::string body = ReadWholeFile(synthDir / rel);
    // The size marks where each body ends; without it, text moved from one file to the next could
    // produce the same byte stream.
    h.Update(rel + "\n" + std::to_string(body.size()) + "\n");
    h.Update(body);
  }
  return h.HexDigest();
}

// The stamp: "sources <digest>" and one "<content-relative path> <digest>" per generated clip.
struct Stamp {
  std::string sources;
  std::map<std::string, std::string> clips;
};

// Results go straight into `out`, which is not cleared first and may be partly filled when the
// function returns false. If a key occurs twice, the later line wins.
inline bool ReadStamp(const std::filesystem::path& path, Stamp& out) {
  std::ifstream in(path);
  if (!in) return false;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream ls(line);
    std::string key, digest;
    // A line with fewer than two words rejects the whole stamp; anything after the second word is
    // ignored.
    if (!(ls >> key >> digest)) return false;
    if (key == "sources") {
      out.sources = digest;
    } else {
      out.clips[key] = digest;
    }
  }
  return !out.sources.empty();
}

}  // namespace vr_synth
