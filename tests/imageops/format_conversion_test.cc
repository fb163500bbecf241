/*
 * Tests ConvertFormat over pairs of pixel codes and ToGray on bytes and floats, working out the
 * expected values in the tests. Conversions are checked for channel order, value scaling and
 * refusals that leave the destination alone. Gray results are checked on a few hand-set pixels and
 * then on random floats mixed with special values.
 */
#include "imageops/format_conversion.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>

#include "kit/samples.h"
#include "tests/imageops/test_image.h"

namespace {

TEST(ConvertFormat, EveryPairOfCodes) {
  const uint32_t codes[] = {kFormatBGRA8, kFormatARGB8, kFormatBGRAF,
                            kFormatARGBF, kFormatGray8, 2};
  for (uint32_t from : codes)
    for (uint32_t to : codes) {
      SCOPED_TRACE(testing::Message() << from << " -> " << to);
      // Only pairs of different four-channel codes are supported: converting a code to itself is
      // refused, and so is a pair with the single-channel code or code 2.
      const bool four = [](uint32_t c) { return c <= 4 && c != 2; }(from) && to <= 4 && to != 2;
      const bool from_float = from == kFormatBGRAF || from == kFormatARGBF;
      const bool to_float = to == kFormatBGRAF || to == kFormatARGBF;
      const bool from_alpha_last = from == kFormatBGRA8 || from == kFormatBGRAF;
      const bool to_alpha_last = to == kFormatBGRA8 || to == kFormatBGRAF;
      const bool reverse = from_alpha_last != to_alpha_last;
      const bool supported = four && from != to;
      // With 5 x 3 against 3 x 4, the common area is 3 x 3, which is the part compared below.
      TestImage src = MakeImage(5, 3, from), dst = MakeImage(3, 4, to);
      if (from_float)
        src.FloatPattern();
      else
        src.Pattern();
      ASSERT_EQ(ConvertFormat(&src.view, &dst.view), supported);
      if (!supported) {
        // A new image still holds the guard value in its pixels, so finding it here shows that the
        // refused call left the first byte alone.
        EXPECT_EQ(dst.Byte(0, 0), TestImage::kGuard);
        continue;
      }
      for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x)
          for (int c = 0; c < 4; ++c) {
            // The two channel orders mirror each other, so when they differ, index 0 comes from
            // index 3 and index 1 from index 2.
            const int sc = reverse ? 3 - c : c;
            if (from_float && to_float)
              EXPECT_EQ(dst.Float(x, y, c), src.Float(x, y, sc));
            else if (from_float)
              EXPECT_EQ(dst.Byte(x, y, c), kit::FloatToByte(src.Float(x, y, sc)));
            else if (to_float)
              EXPECT_EQ(dst.Float(x, y, c), src.Byte(x, y, sc) * kit::kByteToFloat);
            else
              EXPECT_EQ(dst.Byte(x, y, c), src.Byte(x, y, sc));
          }
      EXPECT_TRUE(dst.GuardIntact());
    }
}

TEST(ConvertFormat, FloatEdgeValuesToBytes) {
  const float in[] = {0.5f, 0.2f, 1.5f, -0.2f, NAN, 1.0f, 0.0f, INFINITY};
  // 0.5 scales to 127.5 and goes up to 128, 0.2 gives 51, values outside 0 to 1 are clamped and
  // NaN becomes 0.
  const uint8_t out[] = {128, 51, 255, 0, 0, 255, 0, 255};
  TestImage src = MakeImage(2, 1, kFormatBGRAF), dst = MakeImage(2, 1, kFormatBGRA8);
  for (int i = 0; i < 8; ++i) src.Float(i / 4, 0, i % 4) = in[i];
  ASSERT_TRUE(ConvertFormat(&src.view, &dst.view));
  for (int i = 0; i < 8; ++i) EXPECT_EQ(dst.Byte(i / 4, 0, i % 4), out[i]) << in[i];
}

TEST(ConvertFormat, AlphaFirstFloatsToBlueFirstBytesMovesAlpha) {
  TestImage src = MakeImage(1, 1, kFormatARGBF), dst = MakeImage(1, 1, kFormatBGRA8);
  const float argb[4] = {1.0f, 0.2f, 0.5f, 0.0f};
  for (int c = 0; c < 4; ++c) src.Float(0, 0, c) = argb[c];
  ASSERT_TRUE(ConvertFormat(&src.view, &dst.view));
  EXPECT_EQ(dst.Byte(0, 0, 0), 0);    // blue
  EXPECT_EQ(dst.Byte(0, 0, 1), 128);  // green
  EXPECT_EQ(dst.Byte(0, 0, 2), 51);   // red
  EXPECT_EQ(dst.Byte(0, 0, 3), 255);  // alpha
}

TEST(ToGray, LumaInTheSourceLayout) {
  TestImage white = MakeImage(3, 1, kFormatARGB8), out8 = MakeImage(3, 1, kFormatARGB8);
  white.Fill<uint8_t>(255);
  ASSERT_TRUE(ToGray(&white.view, &out8.view));
  EXPECT_EQ(out8.Byte(2, 0, 0), 0);  // alpha: trunc(L) of L below 1
  // The three weights sum to 0.997, so white gives 254.235, which is cut to 254.
  for (int c = 1; c < 4; ++c) EXPECT_EQ(out8.Byte(2, 0, c), 254);

  TestImage src = MakeImage(2, 1, kFormatBGRAF), out = MakeImage(2, 1, kFormatBGRAF);
  const float bgra[2][4] = {{1.0f, 1.0f, 1.0f, 1.0f}, {-1.0f, 0.0f, 0.0f, 0.5f}};
  for (int x = 0; x < 2; ++x)
    for (int c = 0; c < 4; ++c) src.Float(x, 0, c) = bgra[x][c];
  ASSERT_TRUE(ToGray(&src.view, &out.view));
  const float s = 0.298f * 1.0f + 0.586f * 1.0f + 0.113f * 1.0f;
  EXPECT_EQ(out.Float(0, 0, 0), s);
  EXPECT_EQ(out.Float(0, 0, 3), s * kit::kByteToFloat);
  // The -1 was in blue, weighted by 0.113; it shows up in red because the gray value goes into all
  // three colour channels.
  EXPECT_EQ(out.Float(1, 0, 2), -0.113f);  // no lower clamp
  EXPECT_TRUE(out.GuardIntact());

  TestImage mask = MakeImage(2, 2, kFormatGray8);
  EXPECT_FALSE(ToGray(&mask.view, &mask.view));
}

// Floats of both codes, odd width, NaN, infinities and values above 1 among them: every
// pixel as its formula gives it, in single precision summed left to right.
TEST(ToGray, FloatsMatchTheFormulaOnEveryPixel) {
  const float edges[] = {NAN, INFINITY, -INFINITY, -0.0f, 1e-40f, 2.5f, -1.0f, 1.0f};
  std::mt19937 random(3);
  std::uniform_real_distribution<float> spread(-0.5f, 1.5f);
  for (uint32_t format : {kFormatBGRAF, kFormatARGBF}) {
    SCOPED_TRACE(format);
    const bool alpha_last = format == kFormatBGRAF;
    const int w = 67, h = 3;
    TestImage src = MakeImage(w, h, format), out = MakeImage(w, h, format);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        for (int c = 0; c < 4; ++c)
          src.Float(x, y, c) = random() % 5 == 0 ? edges[random() % 8] : spread(random);
    ASSERT_TRUE(ToGray(&src.view, &out.view));
    // NaNs match whatever their bits; other values are compared by their bits, so -0 and +0 count
    // as different.
    const auto same = [](float a, float b) {
      return (std::isnan(a) && std::isnan(b)) || std::memcmp(&a, &b, sizeof a) == 0;
    };
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const float* p = &src.Float(x, y);
        const float r = alpha_last ? p[2] : p[1], g = alpha_last ? p[1] : p[2],
                    b = alpha_last ? p[0] : p[3];
        // Adding in separate steps fixes the order of the roundings; another grouping can differ
        // in the last bit, which the bitwise comparison would report.
        float sum = 0.298f * r;
        sum = sum + 0.586f * g;
        sum = sum + 0.113f * b;
        // The argument order matters: std::min returns its first argument when the comparison is
        // false, as it is with NaN, so a NaN sum stays NaN. With the arguments swapped it would
        // become 1.
        const float colour = std::min(sum, 1.0f);
        for (int c = 0; c < 4; ++c) {
          const bool alpha = c == (alpha_last ? 3 : 0);
          ASSERT_TRUE(same(out.Float(x, y, c), alpha ? colour * kit::kByteToFloat : colour))
              << x << " " << y << " " << c;
        }
      }
    EXPECT_TRUE(out.GuardIntact());
  }
}

}  // namespace
