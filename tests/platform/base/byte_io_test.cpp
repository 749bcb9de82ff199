/*
 * Fixes the exact bytes that ByteWriter produces and checks that ByteReader turns them back into
 * the same values. The fields carry no type tags, so a reader has to ask for them in the order
 * they were written. The remaining tests cover input that ends too early: the read fails, its
 * output variable keeps its old value, and the reader stays failed from then on.
 */
#include "platform/base/byte_io.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <functional>

namespace vr {
namespace {

using Bytes = std::vector<uint8_t>;

TEST(ByteIo, FieldsAreLittleEndianWithOneByteBooleans) {
  // The expected bytes are spelled out because a round trip alone would still pass if writer and
  // reader changed together. The float row is 0x3F800000 with its low byte first, and the UTF-8
  // row shows that the length prefix counts bytes: one character, length 2.
  struct Case {
    const char* what;
    std::function<void(ByteWriter&)> write;
    Bytes bytes;
  } cases[] = {
      {"i32 1", [](ByteWriter& w) { w.i32(1); }, {1, 0, 0, 0}},
      {"i32 -2", [](ByteWriter& w) { w.i32(-2); }, {0xFE, 0xFF, 0xFF, 0xFF}},
      {"u32", [](ByteWriter& w) { w.u32(0x11223344); }, {0x44, 0x33, 0x22, 0x11}},
      {"i64", [](ByteWriter& w) { w.i64(0x0102030405060708); }, {8, 7, 6, 5, 4, 3, 2, 1}},
      {"f32 1.0", [](ByteWriter& w) { w.f32(1.0f); }, {0, 0, 0x80, 0x3F}},
      {"bools", [](ByteWriter& w) { w.boolean(true); w.boolean(false); }, {1, 0}},
      {"empty string", [](ByteWriter& w) { w.string(""); }, {0}},
      {"short string", [](ByteWriter& w) { w.string("ab"); }, {2, 'a', 'b'}},
      {"utf-8 string", [](ByteWriter& w) { w.string("\xC3\xA7"); }, {2, 0xC3, 0xA7}},
  };
  for (const Case& c : cases) {
    ByteWriter w;
    c.write(w);
    EXPECT_EQ(w.bytes(), c.bytes) << c.what;
  }
}

TEST(ByteIo, StringLengthPrefixUsesSevenBitGroups) {
  // Each prefix byte holds 7 bits of the length, lowest group first, and its high bit says that
  // another byte follows. For 300 the low group is 44 (0x2C), stored as 0xAC, and the remaining 2
  // follows as 0x02. The lengths sit at the edges: 127 is the last to fit one byte and 16384 the
  // first to need three.
  struct Case {
    size_t length;
    Bytes prefix;
  } cases[] = {{127, {0x7F}}, {128, {0x80, 0x01}}, {300, {0xAC, 0x02}}, {16384, {0x80, 0x80, 0x01}}};
  for (const Case& c : cases) {
    std::string s(c.length, 'x');
    ByteWriter w;
    w.string(s);
    Bytes got = w.bytes();
    // This has to stop the test on a mismatch, since the next line forms a range that would run
    // past the end of a shorter buffer.
    ASSERT_EQ(got.size(), c.prefix.size() + c.length);
    EXPECT_EQ(Bytes(got.begin(), got.begin() + c.prefix.size()), c.prefix) << c.length;
    ByteReader r(got);
    std::string back;
    ASSERT_TRUE(r.string(back));
    EXPECT_EQ(back, s);
    EXPECT_EQ(r.remaining(), 0u);
  }
}

TEST(ByteIo, RoundTripKeepsEveryValue) {
  ByteWriter w;
  w.u8(0xAB);
  w.boolean(true);
  w.i32(INT_MIN);
  w.i32(INT_MAX);
  w.u32(UINT_MAX);
  w.i64(INT64_MIN);
  w.i64(3155378975999999999);
  w.f32(-FLT_MAX);
  w.f32(1e-40f);  // subnormal
  w.string("A\xC3\xA7\xC3\xA3o \xE4\xB8\xAD\xE6\x96\x87");
  const Bytes bytes = w.take();

  ByteReader r(bytes);
  uint8_t a = 0;
  bool b = false;
  int32_t i1 = 0, i2 = 0;
  uint32_t u = 0;
  int64_t l1 = 0, l2 = 0;
  float f1 = 0, f2 = 0;
  std::string s;
  // && evaluates from left to right and stops at the first failure, so the reads happen in exactly
  // the order of the writes above.
  ASSERT_TRUE(r.u8(a) && r.boolean(b) && r.i32(i1) && r.i32(i2) && r.u32(u) && r.i64(l1) && r.i64(l2) &&
              r.f32(f1) && r.f32(f2) && r.string(s));
  EXPECT_EQ(a, 0xAB);
  EXPECT_TRUE(b);
  EXPECT_EQ(i1, INT_MIN);
  EXPECT_EQ(i2, INT_MAX);
  EXPECT_EQ(u, UINT_MAX);
  EXPECT_EQ(l1, INT64_MIN);
  EXPECT_EQ(l2, 3155378975999999999);
  // Exact comparison is right for these floats: their bits are stored unchanged, with no rounding
  // on the way.
  EXPECT_EQ(f1, -FLT_MAX);
  EXPECT_EQ(f2, 1e-40f);
  EXPECT_EQ(s, "A\xC3\xA7\xC3\xA3o \xE4\xB8\xAD\xE6\x96\x87");
  EXPECT_TRUE(r.ok());
  EXPECT_EQ(r.remaining(), 0u);
}

TEST(ByteIo, AnyNonZeroByteReadsAsTrue) {
  const Bytes bytes = {0, 1, 2, 0xFF};
  ByteReader r(bytes);
  bool v[4];
  for (bool& x : v) ASSERT_TRUE(r.boolean(x));
  EXPECT_FALSE(v[0]);
  EXPECT_TRUE(v[1] && v[2] && v[3]);
}

TEST(ByteIo, ShortBufferFailsTheReadAndEveryLaterOne) {
  // Each row: a buffer too short for the read; the output keeps its old value.
  struct Case {
    const char* what;
    Bytes data;
    // Returns true when the read failed as it should and left the variable at its old value.
    std::function<bool(ByteReader&)> read;
  } cases[] = {
      {"u8", {}, [](ByteReader& r) { uint8_t v = 7; return !r.u8(v) && v == 7; }},
      {"bool", {}, [](ByteReader& r) { bool v = true; return !r.boolean(v) && v; }},
      {"i32", {1, 2, 3}, [](ByteReader& r) { int32_t v = 7; return !r.i32(v) && v == 7; }},
      {"u32", {1}, [](ByteReader& r) { uint32_t v = 7; return !r.u32(v) && v == 7; }},
      {"i64", {1, 2, 3, 4, 5, 6, 7}, [](ByteReader& r) { int64_t v = 7; return !r.i64(v) && v == 7; }},
      {"f32", {0, 0}, [](ByteReader& r) { float v = 7; return !r.f32(v) && v == 7; }},
      {"string body", {5, 'a', 'b'}, [](ByteReader& r) { std::string v = "old"; return !r.string(v) && v == "old"; }},
      {"string prefix", {0x80}, [](ByteReader& r) { std::string v = "old"; return !r.string(v) && v == "old"; }},
      {"string prefix over 32 bits", {0xFF, 0xFF, 0xFF, 0xFF, 0x7F, 0},
       [](ByteReader& r) { std::string v = "old"; return !r.string(v) && v == "old"; }},
  };
  // The string rows fail at different stages: a length of 5 with 2 bytes left, a prefix whose high
  // bit promises a missing byte, and a complete five-byte prefix whose last group sets bits above
  // the 32nd.
  for (const Case& c : cases) {
    ByteReader r(c.data);
    EXPECT_TRUE(c.read(r)) << c.what;
    EXPECT_FALSE(r.ok()) << c.what;
    EXPECT_FALSE(r.error().empty()) << c.what;
    uint8_t later = 0;
    // In rows such as i32 with 3 bytes there is still data for a single u8, so this read fails
    // only because the reader remembers the earlier error.
    EXPECT_FALSE(r.u8(later)) << c.what << ": a failed reader must stay failed";
  }
}

TEST(ByteIo, CutRecordKeepsTheFieldsBeforeTheCut) {
  ByteWriter w;
  w.i32(42);
  w.boolean(true);
  w.i64(123456789012);
  w.i32(9);
  Bytes cut = w.bytes();
  cut.resize(8);  // i32 and bool whole, i64 cut after 3 of its bytes

  ByteReader r(cut);
  int32_t version = 0, tail = -1;
  bool flag = false;
  int64_t money = -1;
  EXPECT_TRUE(r.i32(version));
  EXPECT_TRUE(r.boolean(flag));
  EXPECT_FALSE(r.i64(money));
  EXPECT_FALSE(r.i32(tail));
  EXPECT_EQ(version, 42);
  EXPECT_TRUE(flag);
  EXPECT_EQ(money, -1);
  EXPECT_EQ(tail, -1);
  // The error names the position where the failed field starts, 4 + 1 = 5, not the end of the
  // buffer at 8, and the offset stays there because a failed read consumes nothing.
  EXPECT_NE(r.error().find("byte 5"), std::string::npos) << r.error();
  EXPECT_EQ(r.offset(), 5u);
}

}  // namespace
}  // namespace vr
