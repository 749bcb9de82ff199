/*
 * Takes computed pictures through the PNG encoder and back, in memory and by file, and expects the
 * same bytes. JPEG input is made with stb_image_write, and since JPEG loses detail it is held to
 * error limits instead. Damaged, oversized and missing input must give an error text, an empty
 * image and one warning, which LogCapture counts. The files share one temporary folder that lasts
 * until the program ends.
 */
#include "platform/image/image_codec.h"

#include <gtest/gtest.h>
#include <stb/stb_image_write.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/base/log.h"
#include "tests/support/temp_dir.h"

namespace {

using vr::Image;
using vr::Rgba32;

// Smooth colour gradients (JPEG-friendly) with a varying alpha.
Image gradient(int w, int h) {
  // Dividing by w - 1 and h - 1 makes the last column and row exactly 255, and means both sizes
  // must be at least 2. Blue stays between 28 and 228, so its cast cannot wrap. Alpha is x + y, at
  // most 110 in the 64 x 48 picture, so no source pixel there is opaque.
  Image img(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      img.setPixel(x, y, Rgba32(static_cast<uint8_t>(x * 255 / (w - 1)), static_cast<uint8_t>(y * 255 / (h - 1)),
                                static_cast<uint8_t>(128 + 100 * std::sin(x * 0.1)), static_cast<uint8_t>(x + y)));
  return img;
}

std::vector<uint8_t> toJpeg(const Image& img, int quality) {
  std::vector<uint8_t> out;
  // stb hands over the file in pieces, so the callback appends to the vector passed as context. A
  // failure is not reported here; the decoding test checks for an empty result.
  stbi_write_jpg_to_func(
      [](void* ctx, void* data, int size) {
        auto* o = static_cast<std::vector<uint8_t>*>(ctx);
        o->insert(o->end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
      },
      &out, img.width(), img.height(), 4, img.pixels().data(), quality);
  return out;
}

// A file in this binary's own folder, removed when the tests end.
std::string tempPath(const std::string& name) {
  // Static, so the folder is made at the first call and shared by the tests. The function returns
  // a path and creates no file there, which is what the missing-file case needs.
  static const vrtest::TempDir dir("vr_image_test_");
  return (dir / name).string();
}

TEST(ImageCodec, PngRoundTripIsExact) {
  const Image src = gradient(33, 17);
  const std::vector<uint8_t> png = vr::encodePng(src);
  // A PNG starts with an 8-byte signature whose second byte is 'P'; a result no longer than that
  // would hold no picture.
  ASSERT_GT(png.size(), 8u);
  EXPECT_EQ(png[1], 'P');
  const vr::ImageResult back = vr::decodeImageMemory(png);
  ASSERT_TRUE(back.ok()) << back.error;
  EXPECT_EQ(back.image.width(), 33);
  EXPECT_EQ(back.image.height(), 17);
  // Compares the raw bytes, so alpha has to survive as exactly as the colours do.
  EXPECT_EQ(back.image.pixels(), src.pixels());

  const std::string path = tempPath("round_trip.png");
  ASSERT_TRUE(vr::writePng(src, path));
  const vr::ImageResult file = vr::decodeImageFile(path);
  ASSERT_TRUE(file.ok()) << file.error;
  EXPECT_EQ(file.image.pixels(), src.pixels());
}

TEST(ImageCodec, JpegDecodesCloseToTheSource) {
  const Image src = gradient(64, 48);
  const std::vector<uint8_t> jpg = toJpeg(src, 95);
  ASSERT_FALSE(jpg.empty());
  const vr::ImageResult r = vr::decodeImageMemory(jpg);
  ASSERT_TRUE(r.ok()) << r.error;
  ASSERT_EQ(r.image.width(), 64);
  ASSERT_EQ(r.image.height(), 48);
  double sumErr = 0;
  int maxErr = 0;
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 64; ++x) {
      const Rgba32 a = src.pixel(x, y), b = r.image.pixel(x, y);
      // The 8-bit channels are promoted to int before the subtraction, so a difference can be
      // negative and abs() gives the true distance.
      for (int d : {a.r - b.r, a.g - b.g, a.b - b.b}) {
        sumErr += std::abs(d);
        maxErr = std::max(maxErr, std::abs(d));
      }
      EXPECT_EQ(b.a, 255);  // JPEG has no alpha: decoded opaque
    }
  // The mean is taken over 64 * 48 * 3 = 9216 channel values. It catches a general shift in
  // colour, while the maximum catches a few badly wrong pixels that the mean would hide.
  EXPECT_LT(sumErr / (64 * 48 * 3), 3.0);
  EXPECT_LT(maxErr, 40);
  // Rows come top-down: green rises from the top row to the bottom row.
  EXPECT_LT(r.image.pixel(0, 0).g, 30);
  // The source green is 0 in row 0 and 255 in row 47, so a picture decoded upside down fails both
  // checks.
  EXPECT_GT(r.image.pixel(0, 47).g, 220);
}

TEST(ImageCodec, BadDataGivesAnErrorAndOneLine) {
  const std::vector<uint8_t> png = vr::encodePng(gradient(16, 16));
  const std::vector<uint8_t> jpg = toJpeg(gradient(16, 16), 90);
  // PNG signature and header, but the image data cut off.
  std::vector<uint8_t> cutPng(png.begin(), png.begin() + 40);
  // A JPEG cut off inside its coded data.
  std::vector<uint8_t> cutJpg(jpg.begin(), jpg.begin() + jpg.size() / 3);
  // PNG headers that claim pictures too large to allocate.
  std::vector<uint8_t> hugePng = png, giantPng = png;
  // A PNG header holds the width in bytes 16 to 19 and the height in 20 to 23, highest byte first.
  // 0x2710 is 10000, and at 4 bytes a pixel that picture would take 400 MB.
  hugePng[18] = 0x27, hugePng[19] = 0x10, hugePng[22] = 0x27, hugePng[23] = 0x10;  // 10000 x 10000
  // The low byte still holds the original 16, so each side becomes 0x00100010 = 1048592.
  giantPng[17] = 0x10, giantPng[21] = 0x10;  // about 1 M x 1 M
  const struct {
    const char* what;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"empty", {}},
      {"text", {'h', 'e', 'l', 'l', 'o'}},
      {"signature only", std::vector<uint8_t>(png.begin(), png.begin() + 8)},
      {"cut png", cutPng},
      {"cut jpeg", cutJpg},
      {"huge png", hugePng},
      {"giant png", giantPng},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    vr::LogCapture log;
    const vr::ImageResult r = vr::decodeImageMemory(c.bytes);
    EXPECT_FALSE(r.ok());
    EXPECT_FALSE(r.error.empty());
    EXPECT_TRUE(r.image.empty());
    // One line per failure: a decoder that logged at two levels, or not at all, would fail here.
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_TRUE(log.contains("WARNING: image data"));
  }
}

TEST(ImageCodec, FileErrorsNameTheFile) {
  const std::string garbage = tempPath("garbage.jpg");
  std::ofstream(garbage) << "not a picture";
  // The first file exists but holds no picture, the second does not exist. Both warnings must
  // carry the path, or a log reader could not tell which file was at fault.
  for (const std::string& path : {garbage, tempPath("missing.png")}) {
    SCOPED_TRACE(path);
    vr::LogCapture log;
    const vr::ImageResult r = vr::decodeImageFile(path);
    EXPECT_FALSE(r.ok());
    EXPECT_TRUE(r.image.empty());
    EXPECT_EQ(log.count("WARNING: image " + path), 1);
  }
}

TEST(ImageCodec, EncodingAnEmptyImageOrToABadPathFails) {
  vr::LogCapture log;
  EXPECT_TRUE(vr::encodePng(Image()).empty());
  EXPECT_FALSE(vr::writePng(Image(), tempPath("empty.png")));
  EXPECT_FALSE(vr::writePng(gradient(4, 4), "/nonexistent/folder/shot.png"));
  // One capture covers the three failures above, so each of them must log exactly one line.
  EXPECT_EQ(log.lines().size(), 3u);
  EXPECT_TRUE(log.contains("/nonexistent/folder/shot.png"));
}

}  // namespace
