#pragma once
// Little-endian fixed records: booleans as one byte (1/0, read as "not zero"), strings with a
// 7-bit-group length prefix followed by UTF-8 bytes.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vr {

// Appends fields to a byte buffer in call order.
class ByteWriter {
 public:
  void u8(uint8_t v);
  // One byte: 1 for true, 0 for false.
  void boolean(bool v);
  void i32(int32_t v);
  void u32(uint32_t v);
  void i64(int64_t v);
  // IEEE 754 single, little-endian.
  void f32(float v);
  // Byte length as 7-bit groups (low group first, high bit = more), then the bytes as given.
  void string(std::string_view utf8);
  const std::vector<uint8_t>& bytes() const { return bytes_; }
  std::vector<uint8_t> take() { return std::move(bytes_); }

 private:
  std::vector<uint8_t> bytes_;
};

// Reads fields in order from a buffer it does not own (the buffer must outlive the reader).
// A read that runs past the end fails, leaves its output unchanged and makes every later read
// fail too, so a caller can stop at the first failure and keep the fields read so far.
class ByteReader {
 public:
  explicit ByteReader(std::span<const uint8_t> data) : data_(data) {}
  bool u8(uint8_t& v);
  // True for any non-zero byte.
  bool boolean(bool& v);
  bool i32(int32_t& v);
  bool u32(uint32_t& v);
  bool i64(int64_t& v);
  bool f32(float& v);
  // Fails on a length prefix longer than five groups or past the end of the data.
  bool string(std::string& v);
  // False once any read has failed.
  bool ok() const { return error_.empty(); }
  // Why the first failed read failed; empty while ok().
  const std::string& error() const { return error_; }
  size_t offset() const { return pos_; }
  size_t remaining() const { return data_.size() - pos_; }

 private:
  bool take(size_t n, const char* what, const uint8_t*& out);
  std::span<const uint8_t> data_;
  size_t pos_ = 0;
  std::string error_;
};

}  // namespace vr
