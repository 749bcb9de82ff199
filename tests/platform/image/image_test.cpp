/*
 * Checks the pixel operations of Image on small computed pictures: conversion to and from float
 * colours, packing to RGB565, flipping and resizing. Rows run from the top down and pixels from
 * left to right, and the float and RGB565 lists follow that same order. Sizes that make no sense
 * or do not match the data must give an empty image or a refusal that leaves the pixels as they
 * were.
 */
#include "platform/image/image.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/base/log.h"

namespace {

using vr::Image;
using vr::Rgba;
using vr::Rgba32;

// Every pixel different, alpha included.
Image pattern(int w, int h) {
  // The casts keep the low 8 bits, so larger sums wrap around instead of being cut at 255. Alpha
  // is 255 in column 0 and falls by 3 per column; the check on colors[0].a relies on that.
  Image img(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      img.setPixel(x, y, Rgba32(static_cast<uint8_t>(x * 37 + y), static_cast<uint8_t>(y * 11 + 3),
                                static_cast<uint8_t>((x ^ y) * 5), static_cast<uint8_t>(255 - x * 3)));
  return img;
}

TEST(Image, FloatPixelsRoundTripAndRunTopDown) {
  const Image src = pattern(7, 5);
  const std::vector<Rgba> colors = src.getPixelsFloat();
  ASSERT_EQ(colors.size(), 35u);
  EXPECT_EQ(Rgba32::from(colors[0]), src.pixel(0, 0));    // first: top-left
  EXPECT_EQ(Rgba32::from(colors[1]), src.pixel(1, 0));    // then along the top row
  // The index is y * width + x, so with a width of 7 the second row starts at 7.
  EXPECT_EQ(Rgba32::from(colors[7]), src.pixel(0, 1));    // then the next row down
  EXPECT_FLOAT_EQ(colors[0].a, 1.f);

  Image copy(7, 5);
  ASSERT_TRUE(copy.setPixelsFloat(colors));
  // Byte to float and back must be exact; a conversion that cut off instead of rounding could lose
  // a step on some values.
  EXPECT_EQ(copy.pixels(), src.pixels());
}

TEST(Image, SetPixelsFloatClampsAndRejectsWrongSizes) {
  Image img(2, 1);
  ASSERT_TRUE(img.setPixelsFloat({Rgba(-0.5f, 1.5f, 0.5f, 2.f), Rgba(0.2f, 0.0f, 1.0f, 0.f)}));
  // Values outside 0..1 are clamped before scaling. 0.5 * 255 = 127.5 rounds up to 128, and in the
  // next pixel 0.2 * 255 = 51.
  EXPECT_EQ(img.pixel(0, 0), Rgba32(0, 255, 128, 255));
  EXPECT_EQ(img.pixel(1, 0), Rgba32(51, 0, 255, 0));

  const std::vector<uint8_t> before = img.pixels();
  vr::LogCapture log;
  // The 2 x 1 image needs exactly two colours. One or none is refused before a pixel is written,
  // and each refusal logs a warning.
  EXPECT_FALSE(img.setPixelsFloat({Rgba::white()}));
  EXPECT_FALSE(img.setPixelsFloat({}));
  EXPECT_EQ(img.pixels(), before);
  EXPECT_EQ(log.count("WARNING: Image::setPixelsFloat"), 2);
}

// Red and blue get 5 bits and green gets 6. Red 4 gives 4 * 31 / 255 = 0.49 and rounds to 0, while
// 5 gives 0.61 and rounds to 1. Green turns at 3, where 3 * 63 / 255 = 0.74. With all three at 1
// the word is 0x0800 + 0x0020 + 0x0001 = 0x0821.
TEST(Image, Rgb565PacksRoundedChannels) {
  const struct {
    Rgba32 in;
    uint16_t out;
  } cases[] = {
      {{0, 0, 0}, 0x0000},       {{255, 255, 255}, 0xFFFF}, {{255, 0, 0}, 0xF800},
      {{0, 255, 0}, 0x07E0},     {{0, 0, 255}, 0x001F},     {{128, 128, 128}, 0x8410},
      {{4, 2, 4}, 0x0000},       {{5, 3, 5}, 0x0821},       // rounding, not truncation
      {{250, 250, 250}, 0xF7DE}, {{255, 255, 255, 0}, 0xFFFF},  // alpha is dropped
  };
  Image img(static_cast<int>(std::size(cases)), 1);
  for (size_t i = 0; i < std::size(cases); ++i) img.setPixel(static_cast<int>(i), 0, cases[i].in);
  const std::vector<uint16_t> words = img.toRgb565();
  ASSERT_EQ(words.size(), std::size(cases));
  for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(words[i], cases[i].out) << "case " << i;
}

TEST(Image, FlipVerticallySwapsRows) {
  // Odd heights have a middle row that must stay in place, and a height of 1 must not change at
  // all.
  for (int h : {1, 2, 3, 4}) {
    SCOPED_TRACE(h);
    const Image src = pattern(3, h);
    Image img = src;
    img.flipVertically();
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < 3; ++x) EXPECT_EQ(img.pixel(x, y), src.pixel(x, h - 1 - y));
    img.flipVertically();
    EXPECT_EQ(img.pixels(), src.pixels());
  }
}

TEST(Image, ResizedScalesWithABilinearFilter) {
  // Same size: unchanged.
  const Image src = pattern(6, 4);
  EXPECT_EQ(src.resized(6, 4).pixels(), src.pixels());

  // A flat colour stays flat at any size.
  const Image flat(5, 3, Rgba32(10, 200, 30, 255));
  for (auto [w, h] : {std::pair{10, 6}, std::pair{2, 1}, std::pair{1, 1}, std::pair{13, 7}}) {
    const Image r = flat.resized(w, h);
    ASSERT_EQ(r.width(), w);
    ASSERT_EQ(r.height(), h);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) EXPECT_EQ(r.pixel(x, y), Rgba32(10, 200, 30, 255));
  }

  // Black to white, 2 -> 8 pixels: pixel centres line up, so the outer quarters hold the end
  // colours and the middle pixels sit 3/8 and 5/8 of the way.
  Image ramp(2, 1);
  ramp.setPixel(0, 0, Rgba32(0, 0, 0, 255));
  ramp.setPixel(1, 0, Rgba32(255, 255, 255, 255));
  const Image wide = ramp.resized(8, 1);
  // Output pixel x samples the source at (x + 0.5) * 2 / 8 - 0.5. For x = 2 that is 0.125, or 32
  // of 255; for x = 3 it is 0.375, or 96. Positions below 0 or above 1 are held at the end
  // colours.
  const int expected[] = {0, 0, 32, 96, 159, 223, 255, 255};
  for (int x = 0; x < 8; ++x) EXPECT_NEAR(wide.pixel(x, 0).r, expected[x], 2) << x;

  // Shrinking averages: a fine checkerboard becomes grey, not black or white.
  Image checker(8, 8);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) checker.setPixel(x, y, (x + y) % 2 ? Rgba32(255, 255, 255) : Rgba32(0, 0, 0));
  // Each output pixel stands for a 4 x 4 block with eight white and eight black pixels, a mean of
  // 127.5. The tolerance of 20 leaves room for filters that weight the block unevenly or reach
  // past it.
  const Image small = checker.resized(2, 2);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 2; ++x) EXPECT_NEAR(small.pixel(x, y).r, 128, 20);

  EXPECT_TRUE(src.resized(0, 4).empty());
  EXPECT_TRUE(src.resized(3, -1).empty());
  EXPECT_TRUE(Image().resized(4, 4).empty());
}

TEST(Image, SizesThatDoNotMatchGiveEmptyImages) {
  EXPECT_TRUE(Image(-1, 5).empty());
  // 2 x 2 pixels at 4 bytes each need 16 bytes, so 15 is one short and gives an empty image.
  EXPECT_TRUE(Image::fromRgba8(2, 2, std::vector<uint8_t>(15)).empty());
  EXPECT_EQ(Image::fromRgba8(2, 2, std::vector<uint8_t>(16)).width(), 2);
  EXPECT_TRUE(Image().getPixelsFloat().empty());
  EXPECT_TRUE(Image().toRgb565().empty());
}

}  // namespace
