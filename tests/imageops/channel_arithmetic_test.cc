/*
 * Exercises the per-channel operations on small images whose results can be worked out by hand.
 * The tests fill an image, run an operation, often in place, and read back a few samples, mostly
 * together with the guard bytes. Where source and destination differ in size, the area outside the
 * common part is expected to stay as it was. A false return usually means a refused call, but
 * SquareRootImage also returns false after working on an image with a negative sample.
 */
#include "imageops/channel_arithmetic.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "tests/imageops/test_image.h"

namespace {

TEST(MultiplyByColor, BytesByScaledFactors) {
  TestImage img = MakeImage(3, 2, kFormatBGRA8);
  img.Fill<uint8_t>(128);
  img.Byte(0, 0, 0) = 255;
  const float factors[4] = {1.0f, 0.5f, 0.0f, 1.0f};
  ASSERT_TRUE(MultiplyByColor(&img.view, factors));
  EXPECT_EQ(img.Byte(0, 0, 0), 255);
  // (32640 + 127 + 1) >> 8 = 128 keeps the value under a factor of 1, where a plain shift would
  // give 127.
  EXPECT_EQ(img.Byte(1, 1, 0), 128);
  EXPECT_EQ(img.Byte(1, 1, 1), 63);  // 128 * 127 / 255
  EXPECT_EQ(img.Byte(1, 1, 2), 0);
  EXPECT_TRUE(img.GuardIntact());

  TestImage mask = MakeImage(3, 1, kFormatGray8);
  mask.Fill<uint8_t>(200);
  // A one-channel image takes the first factor; the 9s would show if another were used.
  const float half[4] = {0.5f, 9.0f, 9.0f, 9.0f};
  ASSERT_TRUE(MultiplyByColor(&mask.view, half));
  EXPECT_EQ(mask.Byte(2, 0), 99);  // (25400 + 99 + 1) >> 8

  TestImage floats = MakeImage(2, 1, kFormatGrayF);
  floats.Fill(0.5f);
  const float big[4] = {3.0f, 0, 0, 0};
  ASSERT_TRUE(MultiplyByColor(&floats.view, big));
  EXPECT_EQ(floats.Float(1, 0), 1.5f);  // no clamping
  TestImage other(2, 2, 2, 4);
  EXPECT_FALSE(MultiplyByColor(&other.view, factors));
}

TEST(InvertChannel, OneChannelOverWholeRows) {
  TestImage img = MakeImage(2, 3, kFormatARGBF);
  img.Fill(0.25f);
  EXPECT_FALSE(InvertChannel(&img.view, 4));
  ASSERT_TRUE(InvertChannel(&img.view, 2));
  EXPECT_EQ(img.Float(1, 2, 2), 0.75f);
  EXPECT_EQ(img.Float(1, 2, 1), 0.25f);
  // The padding between the width and the end of a row is inverted too, except after
  // the last row, where the view ends.
  EXPECT_NE(img.view.Row(0)[2 * 16 + 11], TestImage::kGuard);
  EXPECT_EQ(img.view.Row(2)[2 * 16 + 11], TestImage::kGuard);

  TestImage gray = MakeImage(3, 1, kFormatGrayF);
  gray.Fill(0.25f);
  // With one channel the index does not matter: 7 is accepted here, while 4 and -1 are refused for
  // four channels.
  ASSERT_TRUE(InvertChannel(&gray.view, 7));
  EXPECT_EQ(gray.Float(2, 0), 0.75f);
  EXPECT_TRUE(gray.GuardIntact());

  TestImage bytes = MakeImage(2, 2, kFormatBGRA8);
  bytes.Fill<uint8_t>(55);
  ASSERT_TRUE(InvertChannel(&bytes.view, 3));
  EXPECT_EQ(bytes.Byte(1, 1, 3), 200);
  EXPECT_EQ(bytes.Byte(1, 1, 0), 55);
  EXPECT_FALSE(InvertChannel(&bytes.view, -1));
}

TEST(InvertImage, EverySampleIncludingAlpha) {
  TestImage src = MakeImage(4, 2, kFormatARGB8), dst = MakeImage(3, 3, kFormatARGB8);
  src.Pattern();
  ASSERT_TRUE(InvertImage(&src.view, &dst.view));
  for (int c = 0; c < 4; ++c) EXPECT_EQ(dst.Byte(2, 1, c), 255 - src.Byte(2, 1, c));
  // The common area is 3 by 2, so row 2 of dst keeps its guard value.
  EXPECT_EQ(dst.Byte(0, 2), TestImage::kGuard);
  EXPECT_TRUE(dst.GuardIntact());
  ASSERT_TRUE(InvertImage(&src.view, &src.view));
  // The source was overwritten, so the expected byte comes from the formula of the pattern: 37 * 5
  // + 7 = 192, inverted to 63.
  EXPECT_EQ(src.Pixels()[5], 255 - (37 * 5 + 7) % 256);
}

TEST(FloatArithmetic, ClampSquareAndSquareRoot) {
  TestImage img = MakeImage(2, 1, kFormatBGRAF);
  const float samples[8] = {-0.5f, -0.0f, NAN, 0.1f, 2.0f, -3.0f, 0.25f, 0.3f};
  for (int i = 0; i < 8; ++i) img.Float(i / 4, 0, i % 4) = samples[i];
  const float t[4] = {0.0f, 0.0f, 0.0f, 0.2f};
  ASSERT_TRUE(ClampBelow(&img.view, t));
  // -0 is not below 0 and NaN is not below anything, so neither is replaced; EXPECT_EQ cannot tell
  // -0 from 0, though.
  const float clamped[8] = {0.0f, -0.0f, NAN, 0.2f, 2.0f, 0.0f, 0.25f, 0.3f};
  for (int i = 0; i < 8; ++i)
    if (std::isnan(clamped[i]))
      EXPECT_TRUE(std::isnan(img.Float(i / 4, 0, i % 4)));
    else
      EXPECT_EQ(img.Float(i / 4, 0, i % 4), clamped[i]) << i;
  ASSERT_TRUE(SquareImage(&img.view));
  EXPECT_EQ(img.Float(1, 0, 0), 4.0f);
  EXPECT_TRUE(img.GuardIntact());

  TestImage roots = MakeImage(2, 1, kFormatARGBF);
  roots.Fill(4.0f);
  roots.Float(0, 0, 2) = -1.0f;
  // False reports the negative sample, yet the image has been processed: that sample becomes NaN
  // and the 4 checked below becomes 2.
  EXPECT_FALSE(SquareRootImage(&roots.view));
  EXPECT_TRUE(std::isnan(roots.Float(0, 0, 2)));
  EXPECT_EQ(roots.Float(1, 0, 3), 2.0f);

  TestImage bytes = MakeImage(2, 1, kFormatBGRA8);
  EXPECT_FALSE(SquareImage(&bytes.view));
  EXPECT_FALSE(SquareImage(nullptr));
}

TEST(ColourConstants, OnlyAlphaFirstFloatsAndAlphaKept) {
  TestImage src = MakeImage(3, 2, kFormatARGBF), dst = MakeImage(2, 3, kFormatARGBF);
  src.Fill(0.5f);
  dst.Fill(0.125f);
  const float v[3] = {0.25f, -1.0f, 2.0f};
  // v[0] goes to channel 1, since channel 0 is alpha: 0.5 + 0.25 = 0.75.
  ASSERT_TRUE(AddConstant(&src.view, &dst.view, v));
  EXPECT_EQ(dst.Float(1, 1, 0), 0.125f);
  EXPECT_EQ(dst.Float(1, 1, 1), 0.75f);
  EXPECT_EQ(dst.Float(1, 1, 2), -0.5f);
  EXPECT_EQ(dst.Float(1, 1, 3), 2.5f);
  EXPECT_EQ(dst.Float(1, 2, 1), 0.125f);  // outside the common area
  ASSERT_TRUE(MultiplyConstant(&dst.view, &dst.view, v));
  EXPECT_EQ(dst.Float(0, 0, 3), 5.0f);
  // The fourth column is added after the products: row 0 gives 3 * 0.5 + 0.5 = 2.
  const float m[3][4] = {{1, 1, 1, 0.5f}, {0, 2, 0, 0}, {0, 0, 0, -1}};
  ASSERT_TRUE(ColorTwist(&src.view, &dst.view, m));
  EXPECT_EQ(dst.Float(0, 1, 1), 2.0f);
  EXPECT_EQ(dst.Float(0, 1, 2), 1.0f);
  EXPECT_EQ(dst.Float(0, 1, 3), -1.0f);
  EXPECT_EQ(dst.Float(0, 1, 0), 0.125f);
  EXPECT_TRUE(dst.GuardIntact());

  TestImage other = MakeImage(2, 2, kFormatBGRAF), empty = MakeImage(0, 2, kFormatARGBF);
  EXPECT_FALSE(AddConstant(&other.view, &dst.view, v));
  EXPECT_FALSE(MultiplyConstant(&src.view, &empty.view, v));
  EXPECT_FALSE(ColorTwist(&src.view, &other.view, m));
}

}  // namespace
