/*
 * Checks two operations that combine a frame with a matte: one scales the frame's alpha by the
 * matte, the other shows the frame where the matte is full and a dimmed negative where it is zero.
 * Each byte result is compared with integer arithmetic repeated in the test, so a change of
 * rounding in the operation shows up as a failure. Frames come in both channel orders, and the
 * tests also cover mattes smaller than the frame and image combinations that must be refused.
 */
#include "imageops/mattes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/imageops/test_image.h"

namespace {

TEST(ApplyMask, MultipliesAlphaByTheMatteAndColourBy255Over256) {
  for (const uint32_t format : {kFormatBGRA8, kFormatARGB8}) {
    TestImage src = MakeImage(16, 16, format), mask = MakeImage(16, 16, kFormatGray8),
              dst = MakeImage(16, 16, format);
    src.Pattern(1);
    mask.Pattern(2);
    // Fixes one pixel at the top of the range, where the rounding shows: (255 * 255 + 128) >> 8 is
    // 254, so even a full matte lowers white by one.
    src.Byte(0, 0, 0) = src.Byte(0, 0, 1) = src.Byte(0, 0, 2) = src.Byte(0, 0, 3) = 255;
    mask.Byte(0, 0) = 255;
    ASSERT_TRUE(ApplyMask(&src.view, &mask.view, &dst.view, nullptr));
    const int alpha = format == kFormatBGRA8 ? 3 : 0;
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x)
        for (int c = 0; c < 4; ++c) {
          // Colour is scaled as if by a full matte, so it does not depend on the mask: 200 becomes
          // (200 * 255 + 128) >> 8 = 199.
          const int t = c == alpha ? mask.Byte(x, y) : 255;
          ASSERT_EQ(dst.Byte(x, y, c), (src.Byte(x, y, c) * t + 128) >> 8) << x << "," << y;
        }
    for (int c = 0; c < 4; ++c) EXPECT_EQ(dst.Byte(0, 0, c), 254);  // opaque white, full matte
    EXPECT_TRUE(dst.GuardIntact());
    // A four-channel matte gives its alpha channel.
    TestImage quad = MakeImage(16, 16, kFormatARGB8), again = MakeImage(16, 16, format);
    quad.Pattern(9);
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) quad.Byte(x, y, 0) = mask.Byte(x, y);
    ASSERT_TRUE(ApplyMask(&src.view, &quad.view, &again.view, nullptr));
    EXPECT_EQ(again.Pixels(), dst.Pixels());
  }
}

// Colour is multiplied by 1.0 and so stays exact, unlike in the byte formats. The results are
// compared for equality, without a tolerance.
TEST(ApplyMask, FloatsAreExactProductsAndFourChannelMattesGiveTheirAlpha) {
  for (const uint32_t format : {kFormatBGRAF, kFormatARGBF}) {
    TestImage src = MakeImage(9, 5, format), gray = MakeImage(9, 5, kFormatGrayF),
              quad = MakeImage(9, 5, format), a = MakeImage(9, 5, format),
              b = MakeImage(9, 5, format);
    src.FloatPattern(1);
    gray.FloatPattern(2);
    const int alpha = format == kFormatBGRAF ? 3 : 0;
    quad.FloatPattern(7);
    for (int y = 0; y < 5; ++y)
      for (int x = 0; x < 9; ++x) quad.Float(x, y, alpha) = gray.Float(x, y);
    ASSERT_TRUE(ApplyMask(&src.view, &gray.view, &a.view, nullptr));
    ASSERT_TRUE(ApplyMask(&src.view, &quad.view, &b.view, nullptr));
    for (int y = 0; y < 5; ++y)
      for (int x = 0; x < 9; ++x)
        for (int c = 0; c < 4; ++c)
          ASSERT_EQ(a.Float(x, y, c), src.Float(x, y, c) * (c == alpha ? gray.Float(x, y) : 1.0f));
    EXPECT_EQ(a.Pixels(), b.Pixels());
  }
}

// The matte covers 5 by 4 of the 8 by 6 frame. Inside, alpha is (200 * 0 + 128) >> 8 = 0; outside,
// the destination keeps its 7 instead of being copied from the source or cleared.
TEST(ApplyMask, WorksOnlyWhereTheMatteHasPixels) {
  TestImage src = MakeImage(8, 6, kFormatBGRA8), mask = MakeImage(5, 4, kFormatGray8),
            dst = MakeImage(8, 6, kFormatBGRA8);
  src.Fill<uint8_t>(200);
  mask.Fill<uint8_t>(0);
  dst.Fill<uint8_t>(7);
  ASSERT_TRUE(ApplyMask(&src.view, &mask.view, &dst.view, nullptr));
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 8; ++x)
      EXPECT_EQ(dst.Byte(x, y, 3), x < 5 && y < 4 ? 0 : 7) << x << "," << y;
}

// The frame and destination must share a four-channel format, and the matte must hold the same
// kind of sample as they do. The comparison at the end shows that the refused calls left dst as it
// was.
TEST(ApplyMask, RefusesMismatchedImages) {
  TestImage bgra = MakeImage(4, 4, kFormatBGRA8), argb = MakeImage(4, 4, kFormatARGB8),
            gray = MakeImage(4, 4, kFormatGray8), grayf = MakeImage(4, 4, kFormatGrayF),
            floats = MakeImage(4, 4, kFormatBGRAF), dst = MakeImage(4, 4, kFormatBGRA8),
            gray_dst = MakeImage(4, 4, kFormatGray8), float_dst = MakeImage(4, 4, kFormatBGRAF);
  dst.Fill<uint8_t>(3);
  const std::vector<uint8_t> before = dst.Pixels();
  EXPECT_FALSE(ApplyMask(&argb.view, &gray.view, &dst.view, nullptr));          // formats differ
  EXPECT_FALSE(ApplyMask(&gray.view, &gray.view, &gray_dst.view, nullptr));     // one channel
  EXPECT_FALSE(ApplyMask(&bgra.view, &grayf.view, &dst.view, nullptr));         // float matte
  EXPECT_FALSE(ApplyMask(&floats.view, &gray.view, &float_dst.view, nullptr));  // byte matte
  ImageBuffer none;
  EXPECT_FALSE(ApplyMask(&bgra.view, &none, &dst.view, nullptr));  // a matte never built
  EXPECT_FALSE(ApplyMask(&bgra.view, nullptr, &dst.view, nullptr));
  EXPECT_EQ(dst.Pixels(), before);
}

TEST(ShowMaskView, ShowsTheFrameInsideAndADimmedNegativeOutside) {
  for (const uint32_t format : {kFormatBGRA8, kFormatARGB8}) {
    TestImage src = MakeImage(16, 8, format), mask = MakeImage(16, 8, kFormatGray8),
              dst = MakeImage(16, 8, format);
    src.Pattern(4);
    // The left half is outside the matte and the right half inside, so one image covers both
    // cases.
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 16; ++x) mask.Byte(x, y) = x < 8 ? 0 : 255;
    ASSERT_TRUE(ShowMaskView(&src.view, &mask.view, &dst.view, nullptr));
    const int alpha = format == kFormatBGRA8 ? 3 : 0;
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 16; ++x)
        for (int c = 0; c < 4; ++c) {
          const int s = src.Byte(x, y, c);
          // The byte factor of 0.3 is 76, applied as the kit's rounded division by 255.
          const int negative = ((255 - s) * 76 + (((255 - s) * 76) >> 8) + 1) >> 8;
          // The result is opaque on both sides, whatever alpha the frame had. Inside the matte the
          // colour comes through exactly, without the loss of one seen in ApplyMask.
          const int expected = c == alpha ? 255 : x < 8 ? negative : s;
          ASSERT_EQ(dst.Byte(x, y, c), expected) << x << "," << y << " c" << c;
        }
    EXPECT_TRUE(dst.GuardIntact());
  }
}

TEST(ShowMaskView, FloatFramesAndRefusals) {
  TestImage src = MakeImage(4, 2, kFormatARGBF), mask = MakeImage(4, 2, kFormatGrayF),
            dst = MakeImage(4, 2, kFormatARGBF);
  src.FloatPattern(9);
  for (int x = 0; x < 4; ++x) mask.Float(x, 0) = mask.Float(x, 1) = x < 2 ? 0.0f : 1.0f;
  ASSERT_TRUE(ShowMaskView(&src.view, &mask.view, &dst.view, nullptr));
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 4; ++x) {
      EXPECT_EQ(dst.Float(x, y, 0), 1.0f);
      for (int c = 1; c < 4; ++c) {
        const float s = src.Float(x, y, c);
        // The negative is scaled by 0.3 itself here, so 0.5 becomes 0.15. A small tolerance allows
        // for float rounding.
        EXPECT_NEAR(dst.Float(x, y, c), x < 2 ? (1.0f - s) * 0.3f : s, 1e-6f) << x << " " << c;
      }
    }
  TestImage gray = MakeImage(4, 2, kFormatGray8), gray_dst = MakeImage(4, 2, kFormatGray8);
  // A one-channel frame is refused even though matte and destination match it.
  EXPECT_FALSE(ShowMaskView(&gray.view, &gray.view, &gray_dst.view, nullptr));
  EXPECT_FALSE(ShowMaskView(nullptr, &mask.view, &dst.view, nullptr));
}

}  // namespace
