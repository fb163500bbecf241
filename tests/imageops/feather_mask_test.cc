/*
 * Checks FeatherMask against a slow double-precision model that applies a tent-shaped weighted
 * average first down the columns and then along the rows. RaisedTaps, Tent and TentSum give
 * Reference its weights, and RoundedQuotient gives it 8-bit rounding. The other tests cover
 * channel order, sizes that turn the call into a copy, huge sizes and refused inputs, and several
 * also check that nothing was written outside the pixels.
 */
#include "imageops/feather_mask.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "tests/imageops/test_image.h"

namespace {

// The size is truncated and then raised to the next count that leaves 2 on division by 4: 3 gives
// 6, 7.5 gives 10 and 2 stays 2. Half of such a count is odd.
int RaisedTaps(float size) {
  int n = static_cast<int>(size);
  while (n % 4 != 2) ++n;
  return n;
}

// For n = 6, m is 3 and the weights are 1, 2, 3, 3, 2, 1, which sum to 12; an even count gives two
// equal taps at the peak.
double Tent(int i, int n) {
  const int m = (n + 1) / 2;
  return i < m ? i + 1 : n - i;
}

double TentSum(int n) {
  double s = 0;
  for (int i = 0; i < n; ++i) s += Tent(i, n);
  return s;
}

// Integer division rounded to nearest, ties to even, as the 8-bit filters round.
int RoundedQuotient(int64_t sum, int64_t divisor) {
  // With divisor 12, a sum of 18 is a tie at 1.5 and goes to 2, while 30 is a tie at 2.5 and stays
  // at 2. The arithmetic relies on sum not being negative.
  int64_t q = sum / divisor, r = sum % divisor;
  if (2 * r > divisor || (2 * r == divisor && (q & 1))) ++q;
  return static_cast<int>(q > 255 ? 255 : q);
}

// The definition on channel c of a w x h image: a column tent over
// the image with a constant border, then a row tent over that, whose border is the
// constant again (nothing is filtered there).
std::vector<double> Reference(TestImage& src, int w, int h, int c, float sx, float sy,
                              double border, bool bytes) {
  // With 6 taps the offsets hy - j run from +3 down to -2, so the window reaches one pixel further
  // after the centre than before it.
  const int nx = RaisedTaps(sx), ny = RaisedTaps(sy), hx = nx / 2, hy = ny / 2;
  const auto at = [&](int x, int y) -> double {
    if (x < 0 || y < 0 || x >= w || y >= h) return border;
    return bytes ? src.Byte(x, y, c) : src.Float(x, y, c);
  };
  std::vector<double> columns(static_cast<size_t>(w) * h), out(columns.size());
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      double s = 0;
      for (int j = 0; j < ny; ++j) s += Tent(j, ny) * at(x, y + hy - j);
      // Byte columns are rounded to whole values before the row pass, so a byte result is rounded
      // twice; keeping the fractions here would shift some results.
      columns[y * w + x] =
          bytes ? RoundedQuotient(static_cast<int64_t>(s), TentSum(ny)) : s / TentSum(ny);
    }
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      double s = 0;
      for (int i = 0; i < nx; ++i) {
        const int xx = x + hx - i;
        s += Tent(i, nx) * (xx < 0 || xx >= w ? border : columns[y * w + xx]);
      }
      out[y * w + x] =
          bytes ? RoundedQuotient(static_cast<int64_t>(s), TentSum(nx)) : s / TentSum(nx);
    }
  return out;
}

TEST(FeatherMask, MatchesTheTentDefinitionWithAConstantBorder) {
  struct Case {
    uint32_t format;
    float sx, sy;
    bool white;
  };
  const Case cases[] = {
      {kFormatGray8, 3, 3, false},  {kFormatGray8, 7.5f, 13, true}, {kFormatGrayF, 3, 5, true},
      {kFormatGrayF, 11, 2, false}, {kFormatBGRA8, 4, 6, true},     {kFormatARGBF, 6, 3, false},
  };
  const int w = 23, h = 17;
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << "format " << k.format << " " << k.sx << "x" << k.sy);
    TestImage src = MakeImage(w, h, k.format), dst = MakeImage(w, h, k.format);
    const bool bytes = k.format == kFormatGray8 || k.format == kFormatBGRA8;
    if (bytes)
      src.Pattern(3);
    else
      src.FloatPattern(3);
    ASSERT_TRUE(FeatherMask(&src.view, &dst.view, k.sx, k.sy, nullptr, k.white));
    const int channels = k.format == kFormatGray8 || k.format == kFormatGrayF ? 1 : 4;
    // An index of -1 matches no channel, so single-channel images are compared in full; on
    // four-channel images alpha must come through unfiltered.
    const int alpha = channels == 1 ? -1 : src.view.AlphaIndex();
    for (int c = 0; c < channels; ++c) {
      if (c == alpha) {
        for (int y = 0; y < h; ++y)
          for (int x = 0; x < w; ++x)
            ASSERT_EQ(bytes ? dst.Byte(x, y, c) : dst.Float(x, y, c),
                      bytes ? src.Byte(x, y, c) : src.Float(x, y, c));
        continue;
      }
      const std::vector<double> e =
          Reference(src, w, h, c, k.sx, k.sy, k.white ? (bytes ? 255 : 1) : 0, bytes);
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
          if (bytes)
            ASSERT_EQ(dst.Byte(x, y, c), e[y * w + x]) << x << "," << y << " c" << c;
          else
            ASSERT_NEAR(dst.Float(x, y, c), e[y * w + x], 2e-6) << x << "," << y << " c" << c;
        }
    }
    EXPECT_TRUE(dst.GuardIntact());
  }
}

TEST(FeatherMask, AlphaFirstSourcesFeatherIntoAlphaLastDestinations) {
  TestImage argb = MakeImage(12, 9, kFormatARGB8), bgra = MakeImage(12, 9, kFormatBGRA8),
            a = MakeImage(12, 9, kFormatBGRA8), b = MakeImage(12, 9, kFormatBGRA8);
  argb.Pattern(6);
  for (int y = 0; y < 9; ++y)
    for (int x = 0; x < 12; ++x)
      for (int c = 0; c < 4; ++c) bgra.Byte(x, y, c) = argb.Byte(x, y, 3 - c);
  ASSERT_TRUE(FeatherMask(&argb.view, &a.view, 5, 3, nullptr, true));
  ASSERT_TRUE(FeatherMask(&bgra.view, &b.view, 5, 3, nullptr, true));
  EXPECT_EQ(a.Pixels(), b.Pixels());
}

TEST(FeatherMask, SizesBelowOneTapCopy) {
  TestImage src = MakeImage(5, 4, kFormatGray8), dst = MakeImage(5, 4, kFormatGray8);
  src.Pattern(1);
  // A horizontal size below 1, or NaN, makes the whole call a plain copy, even though the vertical
  // size of 3 would filter.
  for (const float size : {0.5f, -4.0f, NAN}) {
    dst.Fill<uint8_t>(0);
    ASSERT_TRUE(FeatherMask(&src.view, &dst.view, size, 3, nullptr, true));
    EXPECT_EQ(dst.Pixels(), src.Pixels());
  }
}

TEST(FeatherMask, HugeSizesAreCappedAndKeepAFlatMatteFlat) {
  // Full white with a white border stays full however wide the tent; 1x1 as well.
  for (const int side : {1, 40}) {
    TestImage src = MakeImage(side, side, kFormatGray8), dst = MakeImage(side, side, kFormatGray8);
    src.Fill<uint8_t>(255);
    ASSERT_TRUE(FeatherMask(&src.view, &dst.view, 1e9f, INFINITY, nullptr, true));
    for (uint8_t v : dst.Pixels()) ASSERT_EQ(v, 255);
    EXPECT_TRUE(dst.GuardIntact());
  }
}

TEST(FeatherMask, RefusesMismatchedPixelSizes) {
  TestImage src = MakeImage(4, 4, kFormatGray8), dst = MakeImage(4, 4, kFormatGrayF);
  EXPECT_FALSE(FeatherMask(&src.view, &dst.view, 3, 3, nullptr, false));
  // Both images have code 2 and four bytes per pixel, so their pixel sizes agree and the code
  // itself has to be refused.
  TestImage odd(4, 4, 2, 4), odd_dst(4, 4, 2, 4);
  EXPECT_FALSE(FeatherMask(&odd.view, &odd_dst.view, 3, 3, nullptr, false));
  EXPECT_FALSE(FeatherMask(nullptr, &dst.view, 3, 3, nullptr, false));
  EXPECT_TRUE(dst.GuardIntact());
}

}  // namespace
