/*
 * Compares rectangle resizing with a slow double-precision evaluation of four-by-four cubic
 * sampling. Reference maps an output pixel back into the source rectangle and sums sixteen
 * weighted samples, and the main test applies it across byte and float formats while checking that
 * pixels outside the target rectangle keep their value. Further tests cover an exact copy at equal
 * size, a linear ramp, and the formats and rectangles that are refused or skipped.
 */
#include "imageops/resize.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "cubic_reference.h"
#include "test_image.h"

namespace {

// The resampling at one output position, from its definition.
double Reference(TestImage& src, const int32_t sr[4], const int32_t dr[4], int x, int y, int c,
                 bool is_float) {
  const double xf = double(dr[2] - dr[0]) / (sr[2] - sr[0]);
  const double yf = double(dr[3] - dr[1]) / (sr[3] - sr[1]);
  // Pixel centres are aligned, hence the half-pixel shifts. Here x and y count from the target
  // rectangle's corner, not the image's.
  const double px = (x + 0.5) / xf - 0.5, py = (y + 0.5) / yf - 0.5;
  // Floor rather than truncation keeps the fraction in 0..1 left of the first centre: at doubled
  // width, x = 0 gives px = -0.25, so bx = -1 and the fraction is 0.75.
  const double bx = std::floor(px), by = std::floor(py);
  double wx[4], wy[4];
  ReferenceCubicWeights(px - bx, wx);
  ReferenceCubicWeights(py - by, wy);
  double sum = 0;
  for (int j = 0; j < 4; ++j)
    for (int i = 0; i < 4; ++i) {
      // Clamping is to the source rectangle, so pixels of the image beyond it never contribute.
      // With bx = -1 and sr[0] = 3, the four taps read columns 3, 3, 3 and 4.
      const int sx = sr[0] + std::clamp(int(bx) - 1 + i, 0, sr[2] - sr[0] - 1);
      const int sy = sr[1] + std::clamp(int(by) - 1 + j, 0, sr[3] - sr[1] - 1);
      const double v = is_float ? src.At<float>(sx, sy, c) : src.At<uint8_t>(sx, sy, c);
      sum += wx[i] * wy[j] * v;
    }
  return sum;
}

TEST(ResizeRect, MatchesTheCubicDefinition) {
  struct Case {
    int bpp;
    uint32_t format;
    int32_t sr[4], dr[4];
  };
  // Both directions of scaling are covered, and the last case shrinks across while growing down.
  // Shrinking still uses four taps per axis.
  const Case cases[] = {
      {4, kFormatBGRA8, {3, 2, 23, 12}, {1, 1, 41, 31}},
      {1, kFormatGray8, {0, 0, 30, 20}, {0, 0, 11, 7}},
      {16, kFormatARGBF, {5, 5, 12, 9}, {2, 3, 30, 19}},
      {4, kFormatGrayF, {0, 0, 30, 20}, {4, 0, 17, 25}},
  };
  for (const Case& c : cases) {
    TestImage src(30, 20, c.format, c.bpp), dst(45, 32, c.format, c.bpp);
    src.FillRandom(c.bpp);
    dst.Fill<uint8_t>(0);
    ASSERT_TRUE(ResizeRect(&src.view, &dst.view, c.sr, c.dr));
    const bool is_float = c.format == kFormatARGBF || c.format == kFormatGrayF;
    // Four bytes per pixel may mean four byte channels or one float, so the format has to settle
    // it.
    const int channels = c.bpp == 16 || c.bpp == 4 ? (c.format == kFormatGrayF ? 1 : 4) : 1;
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 45; ++x)
        for (int ch = 0; ch < channels; ++ch) {
          const bool inside = x >= c.dr[0] && x < c.dr[2] && y >= c.dr[1] && y < c.dr[3];
          if (!inside) {
            ASSERT_EQ(is_float ? dst.At<float>(x, y, ch) : dst.At<uint8_t>(x, y, ch), 0);
            continue;
          }
          const double expected =
              Reference(src, c.sr, c.dr, x - c.dr[0], y - c.dr[1], ch, is_float);
          if (is_float)
            ASSERT_NEAR(dst.At<float>(x, y, ch), expected, 1e-5) << x << "," << y;
          else
            ASSERT_NEAR(dst.At<uint8_t>(x, y, ch), std::clamp(expected, 0.0, 255.0), 0.5001)
                << x << "," << y;
        }
    EXPECT_TRUE(dst.GuardIntact());
  }
}

TEST(ResizeRect, SameSizeCopies) {
  TestImage src(17, 9, kFormatARGB8, 4), dst(17, 9, kFormatARGB8, 4);
  src.FillRandom(1);
  ASSERT_TRUE(ResizeImage(&src.view, &dst.view));
  EXPECT_TRUE(src.SamePixels(dst));
}

TEST(ResizeRect, LinearRampsStayLinear) {
  // Only channel 1 is set and read.
  TestImage src(16, 4, kFormatBGRAF, 16), dst(64, 4, kFormatBGRAF, 16);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 16; ++x) src.At<float>(x, y, 1) = 0.25f * x;
  ASSERT_TRUE(ResizeImage(&src.view, &dst.view));
  // Away from the edges the cubic reproduces the ramp: output x samples source x/4 - 3/8.
  for (int x = 8; x < 56; ++x)
    EXPECT_NEAR(dst.At<float>(x, 2, 1), 0.25 * ((x + 0.5) / 4 - 0.5), 1e-5) << x;
}

TEST(ResizeRect, FormatsAndRectangles) {
  TestImage src(10, 10, kFormatBGRA8, 4), dst(10, 10, kFormatBGRA8, 4), f(10, 10, kFormatBGRAF, 16);
  TestImage code2(10, 10, 2, 4), code2dst(10, 10, 2, 4);
  code2.FillRandom(2);
  const int32_t whole[4] = {0, 0, 10, 10};
  // Format 2 returns true yet leaves the destination as it was, so success alone doesn't mean
  // pixels were written.
  EXPECT_TRUE(ResizeRect(&code2.view, &code2dst.view, whole, whole));
  EXPECT_FALSE(code2.SamePixels(code2dst));  // nothing written
  EXPECT_FALSE(ResizeRect(&src.view, &f.view, whole, whole));
  // Right and bottom bounds are exclusive: 10 is the largest allowed here, and equal left and
  // right make a rectangle empty.
  const int32_t outside[4] = {5, 5, 11, 8};
  const int32_t empty[4] = {5, 5, 5, 8};
  const int32_t negative[4] = {-1, 0, 4, 4};
  EXPECT_FALSE(ResizeRect(&src.view, &dst.view, outside, whole));
  EXPECT_FALSE(ResizeRect(&src.view, &dst.view, whole, outside));
  EXPECT_FALSE(ResizeRect(&src.view, &dst.view, empty, whole));
  EXPECT_FALSE(ResizeRect(&src.view, &dst.view, negative, whole));
  EXPECT_FALSE(ResizeRect(&src.view, &dst.view, nullptr, whole));
  EXPECT_TRUE(dst.GuardIntact() && f.GuardIntact() && code2dst.GuardIntact());
}

}  // namespace
