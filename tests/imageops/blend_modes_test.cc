/*
 * Checks BlendImages against a second, plain statement of its arithmetic for modes 0 to 7, and
 * against worked values for mode 8, which takes no output image and writes into b. The two
 * reference functions compute one sample at a time; the table tests fill a and b with chosen
 * samples, blend, and compare exactly. Alpha is expected to keep what the destination held, so the
 * table tests prefill the output and the in-place test copies alpha before comparing. The
 * remaining cases cover refused calls.
 */
#include "imageops/blend_modes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "tests/imageops/test_image.h"

namespace {

// The mode table, one case per line as it is stated.
int Reference8(int mode, int a, int b) {
  switch (mode) {
    case 0:
      return std::clamp(b + 2 * (a - 128), 0, 255);
    case 1:
      // The shift divides by 256, not 255, so the ends of the scale are not reproduced: 0 and 0
      // give 255 - (65025 >> 8) = 1 here, and 255 and 255 give 254 in mode 2.
      return 255 - (((255 - a) * (255 - b)) >> 8);
    case 2:
      return (a * b) >> 8;
    case 3:
      return std::max(a, b);
    case 4:
      return std::min(a, b);
    case 5:
      // The test on b keeps the divisor 255 - b at 1 or more. The quotient can pass 255, hence the
      // cap: a = 100, b = 155 gives 25600 / 100 = 256, stored as 255.
      return b > 254 ? 255 : std::min(255, (a * 256) / (255 - b));
    case 6:
      // The numerator is zero or negative and C++ division truncates toward zero, so a = 254, b =
      // 3 gives -256 / 3 = -85 and then 170; flooring would give 169.
      return b < 1 ? 0 : std::max(0, ((a - 255) * 256) / b + 255);
    default:
      return 255 - std::abs(255 - a - b);
  }
}

float ReferenceF(int mode, float a, float b) {
  switch (mode) {
    case 0:
      return std::clamp(2 * a + b - 1, 0.0f, 1.0f);
    case 1:
      // Modes 1 and 2 have no clamp, so samples outside 0 to 1 carry through: mode 2 turns 1.3 and
      // 1.3 into about 1.69.
      return 1 - (1 - a) * (1 - b);
    case 2:
      return a * b;
    case 3:
      return std::max(a, b);
    case 4:
      return std::min(a, b);
    case 5:
      return b >= 1 ? 1 : std::min(1.0f, a / (1 - b));
    case 6:
      return b > 0 ? std::max(0.0f, 1 - (1 - a) / b) : 0;
    default:
      return 1 - std::abs(1 - a - b);
  }
}

TEST(BlendImages, BytesMatchTheModeTableOnEveryPair) {
  constexpr int kWidth = 1100;
  for (uint32_t format : {kFormatBGRA8, kFormatARGB8}) {
    const int alpha = format == kFormatBGRA8 ? 3 : 0;
    TestImage a = MakeImage(kWidth, 86, format), b = MakeImage(kWidth, 86, format),
              out = MakeImage(kWidth, 86, format);
    // Pixel (x, y) holds a = x mod 256 and b = 3 y + channel, so every pair (a, b) occurs;
    // rows are long enough to cross the blocks that the row loops work in.
    for (int y = 0; y < 86; ++y)
      for (int x = 0; x < kWidth; ++x)
        for (int c = 0; c < 4; ++c) {
          a.Byte(x, y, c) = static_cast<uint8_t>(x % 256);
          // The channel term counts 0, 1, 2 over the colour channels in either byte order: with
          // alpha at 0, channel 1 gives (1 + 3) % 4 = 0. Row 85 starts at 255, so min holds its
          // later channels there.
          b.Byte(x, y, c) = static_cast<uint8_t>(std::min(255, 3 * y + (c + 3 - alpha) % 4));
        }
    for (int mode = 0; mode < 8; ++mode) {
      SCOPED_TRACE(testing::Message() << "format " << format << " mode " << mode);
      // Refilled for each mode, so that an unwritten sample shows 42 instead of the previous
      // mode's result, and alpha can be checked as untouched.
      out.Fill<uint8_t>(42);
      ASSERT_TRUE(BlendImages(&a.view, &b.view, &out.view, mode));
      for (int y = 0; y < 86; ++y)
        for (int x = 0; x < kWidth; ++x)
          for (int c = 0; c < 4; ++c) {
            const int expected =
                c == alpha ? 42 : Reference8(mode, a.Byte(x, y, c), b.Byte(x, y, c));
            ASSERT_EQ(out.Byte(x, y, c), expected) << x << " " << y << " " << c;
          }
      ASSERT_TRUE(out.GuardIntact());
    }
  }
}

TEST(BlendImages, FloatsMatchTheModeTable) {
  const float values[] = {0.0f, 1.0f, 0.5f, 0.25f, 0.75f, 0.1f, 0.999f, -0.2f, 1.3f};
  const int n = 9;
  for (uint32_t format : {kFormatBGRAF, kFormatARGBF}) {
    const int alpha = format == kFormatBGRAF ? 3 : 0;
    TestImage a = MakeImage(n, n, format), b = MakeImage(n, n, format),
              out = MakeImage(n, n, format);
    for (int y = 0; y < n; ++y)
      for (int x = 0; x < n; ++x)
        for (int c = 0; c < 4; ++c) {
          a.Float(x, y, c) = values[x];
          // Shifting the index by c gives the channels of one pixel different b values, so a
          // mix-up between channels shows; over the nine rows each channel still meets all 81
          // pairs.
          b.Float(x, y, c) = values[(y + c) % n];
        }
    for (int mode = 0; mode < 8; ++mode) {
      SCOPED_TRACE(testing::Message() << "format " << format << " mode " << mode);
      out.Fill(0.125f);
      ASSERT_TRUE(BlendImages(&a.view, &b.view, &out.view, mode));
      for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x)
          for (int c = 0; c < 4; ++c) {
            const float expected =
                c == alpha ? 0.125f : ReferenceF(mode, a.Float(x, y, c), b.Float(x, y, c));
            EXPECT_EQ(out.Float(x, y, c), expected) << x << " " << y << " " << c;
          }
    }
  }
}

TEST(BlendImages, EdgeValuesOfTheModes) {
  const struct {
    int mode, a, b, result;
  } bytes[] = {{0, 128, 77, 77},   {0, 255, 200, 255}, {5, 13, 255, 255},
               {5, 100, 155, 255}, {6, 40, 0, 0},      {6, 255, 9, 255},
               {7, 200, 200, 110}, {1, 255, 0, 255},   {2, 255, 255, 254}};
  for (const auto& c : bytes) {
    TestImage a = MakeImage(1, 1, kFormatBGRA8), b = MakeImage(1, 1, kFormatBGRA8);
    a.Fill(static_cast<uint8_t>(c.a));
    b.Fill(static_cast<uint8_t>(c.b));
    // b is both source and destination here, so each row of the table also checks that writing
    // over b does not disturb the result.
    ASSERT_TRUE(BlendImages(&a.view, &b.view, &b.view, c.mode));
    EXPECT_EQ(b.Byte(0, 0, 1), c.result) << c.mode;
  }
  const struct {
    int mode;
    float a, b, result;
  } floats[] = {{0, 0.5f, 0.25f, 0.25f},
                {7, 0.25f, 0.25f, 0.5f},
                {5, 0.3f, 1.0f, 1.0f},
                {6, 0.3f, 0.0f, 0.0f}};
  for (const auto& c : floats) {
    TestImage a = MakeImage(1, 1, kFormatARGBF), b = MakeImage(1, 1, kFormatARGBF);
    a.Fill(c.a);
    b.Fill(c.b);
    ASSERT_TRUE(BlendImages(&a.view, &b.view, &b.view, c.mode));
    EXPECT_EQ(b.Float(0, 0, 2), c.result) << c.mode;
  }
}

TEST(BlendImages, RefusesUnknownModesAndCodes) {
  TestImage a = MakeImage(2, 2, kFormatBGRA8), out = MakeImage(2, 2, kFormatBGRA8);
  EXPECT_FALSE(BlendImages(&a.view, &a.view, &out.view, 9));
  EXPECT_FALSE(BlendImages(&a.view, &a.view, &out.view, -1));
  TestImage mask = MakeImage(2, 2, kFormatGray8);
  EXPECT_FALSE(BlendImages(&mask.view, &mask.view, &mask.view, 0));
  TestImage small = MakeImage(1, 2, kFormatBGRA8);
  EXPECT_FALSE(BlendImages(&a.view, &small.view, &out.view, 0));  // b smaller than a
  EXPECT_TRUE(out.GuardIntact());
  // out was not filled by the test, so a guard value in its first pixel shows that the refused
  // calls wrote nothing there.
  EXPECT_EQ(out.Byte(0, 0), TestImage::kGuard);
}

TEST(BlendImages, InPlaceOutputReadsEachPixelFirst) {
  TestImage a = MakeImage(5, 3, kFormatBGRAF), b = MakeImage(5, 3, kFormatBGRAF),
            out = MakeImage(5, 3, kFormatBGRAF);
  a.FloatPattern(1);
  b.FloatPattern(2);
  ASSERT_TRUE(BlendImages(&a.view, &b.view, &out.view, 1));
  // The blend leaves alpha in out as it was, while the in-place run below keeps a's own alpha;
  // copying it here lets whole images be compared.
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x) out.Float(x, y, 3) = a.Float(x, y, 3);
  ASSERT_TRUE(BlendImages(&a.view, &b.view, &a.view, 1));
  EXPECT_EQ(a.Pixels(), out.Pixels());
}

TEST(BlendImages, HueTransferMixesChannelZeroOfBByAlphaOfA) {
  TestImage a = MakeImage(3, 2, kFormatBGRA8), b = MakeImage(3, 2, kFormatBGRA8);
  const uint8_t alphas[3] = {0, 255, 128};
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) {
      const uint8_t pa[4] = {100, 1, 2, alphas[x]}, pb[4] = {255, 50, 60, 70};
      for (int c = 0; c < 4; ++c) a.Byte(x, y, c) = pa[c], b.Byte(x, y, c) = pb[c];
    }
  ASSERT_TRUE(BlendImages(&a.view, &b.view, nullptr, 8));
  EXPECT_EQ(b.Byte(0, 1, 0), 254);  // (255 * 255) >> 8
  EXPECT_EQ(b.Byte(1, 1, 0), 99);   // (100 * 255) >> 8
  // (12800 + 32385) >> 8 = 176; the weights 128 and 127 add up to 255.
  EXPECT_EQ(b.Byte(2, 1, 0), (100 * 128 + 255 * 127) >> 8);
  for (int c = 1; c < 4; ++c) EXPECT_EQ(b.Byte(2, 1, c), 50 + 10 * (c - 1));
  EXPECT_TRUE(b.GuardIntact());
}

TEST(BlendImages, HueTransferRefusesImagesOfLessThanFourBytesAPixel) {
  // Its rows are stepped as four-byte pixels: on a one-byte mask they would run past it.
  TestImage a = MakeImage(4, 3, kFormatGray8), b = MakeImage(4, 3, kFormatGray8);
  a.Fill<uint8_t>(200);
  b.Fill<uint8_t>(100);
  EXPECT_FALSE(BlendImages(&a.view, &b.view, nullptr, 8));
  EXPECT_EQ(b.Byte(0, 0), 100);
  EXPECT_TRUE(b.GuardIntact());
}

}  // namespace
