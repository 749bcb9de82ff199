/*
 * Converts integers, floats, flags and strings to a flat byte sequence and back. Multi-byte values
 * are built and split with shifts, so the bytes do not depend on the host's byte order. Each typed
 * read goes through take(), which checks the bounds, moves the position and records the first
 * error. Nothing in the data marks a field's type, so reads must follow the order and types of the
 * writes.
 */
#include "platform/base/byte_io.h"

#include <cstring>

namespace vr {
namespace {
uint32_t le32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
}  // namespace

void ByteWriter::u8(uint8_t v) { bytes_.push_back(v); }

void ByteWriter::boolean(bool v) { bytes_.push_back(v ? 1 : 0); }

void ByteWriter::u32(uint32_t v) {
  for (int i = 0; i < 4; ++i) bytes_.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

void ByteWriter::i32(int32_t v) { u32(static_cast<uint32_t>(v)); }

void ByteWriter::i64(int64_t v) {
  uint64_t u = static_cast<uint64_t>(v);
  for (int i = 0; i < 8; ++i) bytes_.push_back(static_cast<uint8_t>(u >> (8 * i)));
}

void ByteWriter::f32(float v) {
  uint32_t u;
  std::memcpy(&u, &v, 4);
  u32(u);
}

void ByteWriter::string(std::string_view utf8) {
  uint32_t n = static_cast<uint32_t>(utf8.size());
  // 300 (0x12C) becomes 0xAC, its low seven bits plus the "more" bit, then 0x02. An empty string
  // writes a single zero byte.
  while (n >= 0x80) {
    bytes_.push_back(static_cast<uint8_t>(n | 0x80));
    n >>= 7;
  }
  bytes_.push_back(static_cast<uint8_t>(n));
  bytes_.insert(bytes_.end(), utf8.begin(), utf8.end());
}

bool ByteReader::take(size_t n, const char* what, const uint8_t*& out) {
  if (!ok()) return false;
  // Compared with what is left, not as pos_ + n, which could wrap for a huge n.
  if (remaining() < n) {
    error_ = std::string("end of data at byte ") + std::to_string(pos_) + " reading " + what + " (need " +
             std::to_string(n) + ", have " + std::to_string(remaining()) + ")";
    return false;
  }
  out = data_.data() + pos_;
  pos_ += n;
  return true;
}

bool ByteReader::u8(uint8_t& v) {
  const uint8_t* p;
  if (!take(1, "u8", p)) return false;
  v = p[0];
  return true;
}

bool ByteReader::boolean(bool& v) {
  const uint8_t* p;
  if (!take(1, "bool", p)) return false;
  v = p[0] != 0;
  return true;
}

bool ByteReader::u32(uint32_t& v) {
  const uint8_t* p;
  if (!take(4, "u32", p)) return false;
  v = le32(p);
  return true;
}

bool ByteReader::i32(int32_t& v) {
  const uint8_t* p;
  if (!take(4, "i32", p)) return false;
  v = static_cast<int32_t>(le32(p));
  return true;
}

bool ByteReader::i64(int64_t& v) {
  const uint8_t* p;
  if (!take(8, "i64", p)) return false;
  uint64_t u = 0;
  for (int i = 7; i >= 0; --i) u = u << 8 | p[i];
  v = static_cast<int64_t>(u);
  return true;
}

bool ByteReader::f32(float& v) {
  const uint8_t* p;
  if (!take(4, "f32", p)) return false;
  uint32_t u = le32(p);
  std::memcpy(&v, &u, 4);
  return true;
}

// A failure puts pos_ back at the length prefix, while the error text keeps the byte where reading
// stopped.
bool ByteReader::string(std::string& v) {
  if (!ok()) return false;
  const size_t start = pos_;
  uint32_t len = 0;
  // Ends by the fifth group: the check there also rejects the "more" bit, so the shift never
  // passes 28.
  for (int group = 0;; ++group) {
    const uint8_t* p;
    if (!take(1, "string length", p)) {
      pos_ = start;
      return false;
    }
    // Five groups hold 32 bits; the fifth may carry only the top 4.
    if (group == 4 && (p[0] & 0xF0) != 0) {
      error_ = "bad string length at byte " + std::to_string(start);
      pos_ = start;
      return false;
    }
    len |= uint32_t(p[0] & 0x7F) << (7 * group);
    if ((p[0] & 0x80) == 0) break;
  }
  const uint8_t* p;
  if (!take(len, "string", p)) {
    pos_ = start;
    return false;
  }
  v.assign(reinterpret_cast<const char*>(p), len);
  return true;
}

}  // namespace vr
