/*
 * Checks the YCbCr and HSV conversions against references that apply the same arithmetic to one
 * pixel at a time. The references take samples in a fixed order, and the tests map it onto memory:
 * the RGB side runs (P0, P1, P2, alpha), or the reverse when alpha comes first, while the HSV side
 * is (H, S, V, alpha) in both cases. YCbCr takes alpha-first floats and leaves the destination's
 * alpha alone; HSV copies alpha across. Many comparisons are bit for bit, so the references must
 * keep their order of operations and their rounding.
 */
#include "imageops/colour_spaces.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>

#include "imageops/channel_arithmetic.h"
#include "tests/imageops/test_image.h"

namespace {

// Every byte triple on a grid of 18 steps, alpha varying.
void Triples(TestImage& img) {
  // Steps of 15 from 0 to 255 give 18 values, and 18 cubed is 5832 pixels, so img must be 18 by
  // 324 with four bytes a pixel. Alpha takes the low byte of i.
  int i = 0;
  for (int p0 = 0; p0 < 256; p0 += 15)
    for (int p1 = 0; p1 < 256; p1 += 15)
      for (int p2 = 0; p2 < 256; p2 += 15, ++i) {
        const uint8_t pixel[4] = {static_cast<uint8_t>(p0), static_cast<uint8_t>(p1),
                                  static_cast<uint8_t>(p2), static_cast<uint8_t>(i)};
        for (int c = 0; c < 4; ++c) img.Byte(i % 18, i / 18, c) = pixel[c];
      }
}

TEST(YCbCr, StudioRangeOfBlackAndWhiteAndBack) {
  TestImage src = MakeImage(2, 1, kFormatARGBF), ycc = MakeImage(2, 1, kFormatARGBF),
            back = MakeImage(2, 1, kFormatARGBF);
  src.Fill(0.0f);
  for (int c = 0; c < 4; ++c) src.Float(1, 0, c) = 1.0f;
  ycc.Fill(0.75f);
  back.Fill(0.5f);
  ASSERT_TRUE(RGBToYCbCr(&src.view, &ycc.view));
  // The colour weights of luma add up to 1, so white gives 219 / 255 + 16 / 255 = 235 / 255. For
  // grays the colour terms of chroma cancel, leaving 0.5 * 224 / 255 + 16 / 255 = 128 / 255.
  const float expected[2][3] = {{16 / 255.0f, 128 / 255.0f, 128 / 255.0f},
                                {235 / 255.0f, 128 / 255.0f, 128 / 255.0f}};
  for (int x = 0; x < 2; ++x) {
    EXPECT_EQ(ycc.Float(x, 0, 0), 0.75f);  // alpha of the destination is kept
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(ycc.Float(x, 0, c + 1), expected[x][c], 1e-6f);
  }
  ASSERT_TRUE(YCbCrToRGB(&ycc.view, &back.view));
  for (int x = 0; x < 2; ++x) {
    EXPECT_EQ(back.Float(x, 0, 0), 0.5f);
    for (int c = 1; c < 4; ++c) EXPECT_NEAR(back.Float(x, 0, c), src.Float(x, 0, c), 1e-5f);
  }
  EXPECT_TRUE(ycc.GuardIntact() && back.GuardIntact());
}

TEST(YCbCr, SameAsItsChainOfSteps) {
  TestImage src = MakeImage(7, 3, kFormatARGBF), fused = MakeImage(7, 3, kFormatARGBF),
            steps = MakeImage(7, 3, kFormatARGBF);
  src.FloatPattern();
  const float to[3][4] = {{0.299f, 0.587f, 0.114f, 0.0f},
                          {-0.168736f, -0.331264f, 0.5f, 0.5f},
                          {0.5f, -0.418688f, -0.081312f, 0.5f}};
  const float scale[3] = {219.0f / 255, 224.0f / 255, 224.0f / 255};
  const float offset[3] = {16.0f / 255, 16.0f / 255, 16.0f / 255};
  ASSERT_TRUE(RGBToYCbCr(&src.view, &fused.view));
  ASSERT_TRUE(ColorTwist(&src.view, &steps.view, to));
  ASSERT_TRUE(MultiplyConstant(&steps.view, &steps.view, scale));
  ASSERT_TRUE(AddConstant(&steps.view, &steps.view, offset));
  // Compared exactly, alpha included: the fused conversion must round after each step as the chain
  // does, so folding scale and offset into the matrix could fail here.
  EXPECT_EQ(fused.Pixels(), steps.Pixels());

  const float from[3][4] = {{1, 0, 1.402f, 0}, {1, -0.344f, -0.714f, 0}, {1, 1.772f, 0, 0}};
  const float unoffset[3] = {-16.0f / 255, -16.0f / 255, -16.0f / 255};
  const float unscale[3] = {255.0f / 219, 255.0f / 224, 255.0f / 224};
  const float centre[3] = {0.0f, -0.5f, -0.5f};
  ASSERT_TRUE(YCbCrToRGB(&src.view, &fused.view));
  // The inverse undoes the steps in reverse order: offset, scale, the 0.5 centre of chroma, then
  // the matrix.
  ASSERT_TRUE(AddConstant(&src.view, &steps.view, unoffset));
  ASSERT_TRUE(MultiplyConstant(&steps.view, &steps.view, unscale));
  ASSERT_TRUE(AddConstant(&steps.view, &steps.view, centre));
  ASSERT_TRUE(ColorTwist(&steps.view, &steps.view, from));
  EXPECT_EQ(fused.Pixels(), steps.Pixels());
}

// The same bits as a == b, any NaN matching any NaN.
bool SameSample(float a, float b) {
  // memcmp tells -0 from 0, which == does not, while NaN needs its own case because its sign and
  // payload bits may differ between equally valid computations.
  if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b);
  return std::memcmp(&a, &b, sizeof a) == 0;
}

// Each step of the two chains on one pixel, rounded to single precision as it goes.
void ReferenceToYCbCr(const float* in, float* out) {
  const float m[3][4] = {{0.299f, 0.587f, 0.114f, 0.0f},
                         {-0.168736f, -0.331264f, 0.5f, 0.5f},
                         {0.5f, -0.418688f, -0.081312f, 0.5f}};
  const float scale[3] = {219.0f / 255, 224.0f / 255, 224.0f / 255};
  for (int i = 0; i < 3; ++i) {
    // Summed left to right in single precision; another grouping may round differently, and the
    // test compares bits.
    float c = m[i][0] * in[0];
    c = c + m[i][1] * in[1];
    c = c + m[i][2] * in[2];
    c = c + m[i][3];
    c = c * scale[i];
    out[i] = c + 16.0f / 255;
  }
}

void ReferenceFromYCbCr(const float* in, float* out) {
  const float m[3][4] = {{1, 0, 1.402f, 0}, {1, -0.344f, -0.714f, 0}, {1, 1.772f, 0, 0}};
  const float scale[3] = {255.0f / 219, 255.0f / 224, 255.0f / 224};
  const float centre[3] = {0.0f, -0.5f, -0.5f};
  float x[3];
  for (int i = 0; i < 3; ++i) x[i] = (in[i] + -16.0f / 255) * scale[i] + centre[i];
  for (int i = 0; i < 3; ++i) {
    float c = m[i][0] * x[0];
    // Zero coefficients are multiplied too, because 0 * infinity is NaN: an infinite in[1] makes
    // out[0] NaN although m[0][1] is 0. Skipping the term would lose that.
    c = c + m[i][1] * x[1];
    c = c + m[i][2] * x[2];
    out[i] = c + m[i][3];
  }
}

// Wider than a block of the vector rows and odd, with infinities, NaN, -0, subnormals and
// large values among the samples.
TEST(YCbCr, BothChainsMatchTheirStepsOnEveryPixel) {
  const int w = 131, h = 3;
  TestImage src = MakeImage(w, h, kFormatARGBF), to = MakeImage(w, h, kFormatARGBF),
            from = MakeImage(w, h, kFormatARGBF);
  src.FloatPattern();
  const float odd[] = {INFINITY, -INFINITY, NAN, -0.0f, 1e-40f, -3e38f, 3e38f, 1e-30f};
  // 24 is 8 values times 3 channels, and 8 and 3 share no factor, so each value lands once in each
  // colour channel. The x positions step by 5 and stay below 131, so none is overwritten; alpha,
  // channel 0, is left out.
  for (int i = 0; i < 24; ++i) src.Float(i * 5 % w, i % h, 1 + i % 3) = odd[i % 8];
  to.Fill(0.75f);
  from.FloatPattern(9);
  ASSERT_TRUE(RGBToYCbCr(&src.view, &to.view));
  ASSERT_TRUE(YCbCrToRGB(&src.view, &from.view));
  // A second copy of the pattern that from held before the call, to compare its alpha with.
  TestImage kept = MakeImage(w, h, kFormatARGBF);
  kept.FloatPattern(9);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      float a[3], b[3];
      ReferenceToYCbCr(&src.Float(x, y, 1), a);
      ReferenceFromYCbCr(&src.Float(x, y, 1), b);
      ASSERT_EQ(to.Float(x, y, 0), 0.75f);
      ASSERT_EQ(from.Float(x, y, 0), kept.Float(x, y, 0));
      for (int c = 0; c < 3; ++c) {
        ASSERT_TRUE(SameSample(to.Float(x, y, c + 1), a[c])) << x << " " << y << " " << c;
        ASSERT_TRUE(SameSample(from.Float(x, y, c + 1), b[c])) << x << " " << y << " " << c;
      }
    }
  EXPECT_TRUE(to.GuardIntact() && from.GuardIntact());
}

TEST(YCbCr, RefusesOtherCodesAndWritesNothing) {
  TestImage src = MakeImage(2, 2, kFormatBGRAF), dst = MakeImage(2, 2, kFormatARGBF);
  // One alpha-last side is enough for a refusal: the source here, the destination in the next
  // call.
  EXPECT_FALSE(RGBToYCbCr(&src.view, &dst.view));
  EXPECT_FALSE(YCbCrToRGB(&dst.view, &src.view));
  EXPECT_EQ(dst.Byte(0, 0), TestImage::kGuard);
}

TEST(HSV, PrimariesAndGrayInEveryCode) {
  // Blue, green, red and a gray, as (P0, P1, P2) = (blue, green, red).
  const float bgr[4][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0.4f, 0.4f, 0.4f}};
  // Hue is counted in turns from P0, so blue is 0, green a third and red two thirds; as bytes a
  // turn is 255, giving 85 and 170.
  const float hue[4] = {0.0f, 1.0f / 3, 2.0f / 3, 0.0f};
  const uint8_t hue_byte[4] = {0, 85, 170, 0};
  for (uint32_t format : {kFormatBGRA8, kFormatARGB8, kFormatBGRAF, kFormatARGBF}) {
    SCOPED_TRACE(format);
    const bool floats = format == kFormatBGRAF || format == kFormatARGBF;
    const bool alpha_last = format == kFormatBGRA8 || format == kFormatBGRAF;
    TestImage src = MakeImage(4, 1, format), hsv = MakeImage(4, 1, format),
              back = MakeImage(4, 1, format);
    for (int x = 0; x < 4; ++x)
      for (int i = 0; i < 4; ++i) {
        const int channel = alpha_last ? i : 3 - i;  // i: blue, green, red, alpha
        const float value = i < 3 ? bgr[x][i] : 0.6f;
        if (floats)
          src.Float(x, 0, channel) = value;
        else
          src.Byte(x, 0, channel) = static_cast<uint8_t>(value * 255);
      }
    ASSERT_TRUE(RGBToHSV(&src.view, &hsv.view));
    for (int x = 0; x < 4; ++x) {
      if (floats) {
        EXPECT_FLOAT_EQ(hsv.Float(x, 0, 0), hue[x]);
        EXPECT_EQ(hsv.Float(x, 0, 1), x == 3 ? 0.0f : 1.0f);
        EXPECT_EQ(hsv.Float(x, 0, 2), x == 3 ? 0.4f : 1.0f);
        EXPECT_EQ(hsv.Float(x, 0, 3), 0.6f);
      } else {
        EXPECT_EQ(hsv.Byte(x, 0, 0), hue_byte[x]);
        EXPECT_EQ(hsv.Byte(x, 0, 1), x == 3 ? 0 : 255);
        EXPECT_EQ(hsv.Byte(x, 0, 2), x == 3 ? 102 : 255);
        EXPECT_EQ(hsv.Byte(x, 0, 3), 153);
      }
    }
    ASSERT_TRUE(HSVToRGB(&hsv.view, &back.view));
    // These colours survive the round trip exactly, even as bytes; that does not hold for bytes in
    // general, where hue and saturation are rounded.
    EXPECT_EQ(back.Pixels(), src.Pixels());
    EXPECT_TRUE(hsv.GuardIntact() && back.GuardIntact());
  }
  TestImage mask = MakeImage(2, 2, kFormatGray8);
  EXPECT_FALSE(RGBToHSV(&mask.view, &mask.view));
  EXPECT_FALSE(HSVToRGB(&mask.view, &mask.view));
}

// The rounding 8-bit conversions of code 0, written out from their statement.
void ReferenceToHsv8(const uint8_t* p, uint8_t* out) {
  const int v = std::max({p[0], p[1], p[2]}), m = std::min({p[0], p[1], p[2]});
  // Grays leave here, so delta and v are not zero in the divisions below.
  if (v == 0 || v == m) {
    out[0] = out[1] = 0;
  } else {
    const int delta = v - m;
    const float r = 1.0f / delta;
    out[1] = static_cast<uint8_t>(static_cast<float>(delta) / v * 255 + 0.5f);
    float h;
    // Each branch gives hue in sixths of a turn, centred on 0, 2 or 4 by the largest sample; ties
    // go to P2, then P1.
    if (p[2] == v)
      h = 4 + (v - p[1]) * r - (v - p[0]) * r;
    else if (p[1] == v)
      h = 2 + (v - p[0]) * r - (v - p[2]) * r;
    else
      h = (p[1] - p[2]) * r;
    float x = h * 255 / 6;
    // Hue below 0 wraps by one turn: (200, 0, 100) has delta 200 and h = -0.5, so x = -21.25, then
    // 233.75, and the byte is 234. Hues just below 0 round to 255.
    if (x < 0) x += 255;
    out[0] = static_cast<uint8_t>(x + 0.5f);
  }
  out[2] = static_cast<uint8_t>(v);
}

void ReferenceFromHsv8(const uint8_t* p, uint8_t* out) {
  const float s = p[1] / 255.0f, v = p[2];
  float c[3];
  if (p[1] == 0) {
    c[0] = c[1] = c[2] = v;
  } else {
    // Byte 255 is a full turn and counts as 0; it would otherwise give h = 6 and index past the
    // six rows of the table. 254 gives about 5.98, row 5.
    const float h = p[0] == 255 ? 0.0f : p[0] * 360.0f / 255 / 60;
    const int i = static_cast<int>(std::floor(h));
    // v stays on the 0 to 255 scale while s is 0 to 1, so the results need only rounding. Hue 85
    // with s = 1 and v = 200 gives h = 2, f = 0 and the row (pp, v, t) = (0, 200, 0).
    const float f = h - i, pp = (1 - s) * v, q = (1 - s * f) * v, t = (1 - s * (1 - f)) * v;
    const float table[6][3] = {{v, t, pp}, {q, v, pp}, {pp, v, t},
                               {pp, q, v}, {t, pp, v}, {v, pp, q}};
    for (int k = 0; k < 3; ++k) c[k] = table[i][k];
  }
  for (int k = 0; k < 3; ++k) out[k] = static_cast<uint8_t>(c[k] + 0.5f);
}

TEST(HSV, RoundingBytesMatchTheirStatement) {
  TestImage src = MakeImage(18, 324, kFormatBGRA8), hsv = MakeImage(18, 324, kFormatBGRA8),
            rgb = MakeImage(18, 324, kFormatBGRA8);
  Triples(src);
  ASSERT_TRUE(RGBToHSV(&src.view, &hsv.view));
  ASSERT_TRUE(HSVToRGB(&src.view, &rgb.view));  // src read as (H, S, V, A) bytes
  for (int y = 0; y < 324; ++y)
    for (int x = 0; x < 18; ++x) {
      uint8_t to[3], from[3];
      ReferenceToHsv8(&src.Byte(x, y), to);
      ReferenceFromHsv8(&src.Byte(x, y), from);
      for (int c = 0; c < 3; ++c) {
        ASSERT_EQ(hsv.Byte(x, y, c), to[c]) << x << " " << y << " " << c;
        ASSERT_EQ(rgb.Byte(x, y, c), from[c]) << x << " " << y << " " << c;
      }
      ASSERT_EQ(hsv.Byte(x, y, 3), src.Byte(x, y, 3));
      ASSERT_EQ(rgb.Byte(x, y, 3), src.Byte(x, y, 3));
    }
}

// Every byte colour once, in rows of an odd width so that row ends are crossed at every
// offset of the vector rows; the alpha byte varies. Alpha-first bytes take the same
// rounding conversions with their channels reversed, so that one picture gives the same
// bytes in either order.
TEST(HSV, RoundingBytesMatchTheirStatementOnEveryColourInEitherOrder) {
  // 4095 * 4097 is 2^24 - 1, one short of the number of values i can take, so the last row is
  // needed for 0xFFFFFF; after its first pixel i starts again at 0.
  const int w = 4095, h = (1 << 24) / w + 1;
  for (const uint32_t format : {kFormatBGRA8, kFormatARGB8}) {
    SCOPED_TRACE(format);
    // Memory channel of (P0, P1, P2, alpha) on the RGB side.
    const auto rgb = [&](int i) { return format == kFormatBGRA8 ? i : 3 - i; };
    TestImage src = MakeImage(w, h, format), out = MakeImage(w, h, format);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const uint32_t i = static_cast<uint32_t>(y * w + x) & 0xFFFFFFu;
        for (int c = 0; c < 3; ++c) src.Byte(x, y, c) = static_cast<uint8_t>(i >> (8 * c));
        src.Byte(x, y, 3) = static_cast<uint8_t>(x * 7 + y);
      }
    for (bool to_hsv : {true, false}) {
      SCOPED_TRACE(to_hsv);
      ASSERT_TRUE(to_hsv ? RGBToHSV(&src.view, &out.view) : HSVToRGB(&src.view, &out.view));
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
          // The source in the order the statement takes it: (P0, P1, P2, alpha) from the RGB
          // side, (H, S, V, alpha) from the HSV side.
          uint8_t in[4], expected[3];
          for (int c = 0; c < 4; ++c) in[c] = src.Byte(x, y, to_hsv ? rgb(c) : c);
          if (to_hsv)
            ReferenceToHsv8(in, expected);
          else
            ReferenceFromHsv8(in, expected);
          for (int c = 0; c < 3; ++c)
            ASSERT_EQ(out.Byte(x, y, to_hsv ? c : rgb(c)), expected[c]) << x << " " << y;
          ASSERT_EQ(out.Byte(x, y, to_hsv ? 3 : rgb(3)), in[3]);
        }
      EXPECT_TRUE(out.GuardIntact());
    }
  }
}

// The single-precision formulas, written out from their statement.
void ReferenceToHsv(const float* p, float* out) {
  // With NaN the order of the list matters: comparisons with it are false, so a NaN in p[0] stays
  // as v while one further on is passed over.
  const float v = std::max({p[0], p[1], p[2]}), m = std::min({p[0], p[1], p[2]});
  out[0] = out[1] = 0;
  out[2] = v;
  // Negated so that a NaN in v also returns here, with hue and saturation 0. The same exit takes
  // grays and pixels with no sample above 0.
  if (!(v > 0 && v > m)) return;
  const float delta = v - m, r = 1 / delta;
  out[1] = delta / v;
  const float a0 = (v - p[0]) * r, a1 = (v - p[1]) * r, a2 = (v - p[2]) * r;
  // Ties go to P0 first, unlike the byte version. For (1, 0, 1) this branch gives -1 and the last
  // one would give 5, the same hue a turn of 6 apart, so the order can only affect rounding.
  float h = p[0] == v ? a2 - a1 : p[1] == v ? 2 + a0 - a2 : 4 + a1 - a0;
  h = h * 60;
  // (1, 0, 0.5) gives h = -30, moved to 330 and stored as 330 / 360, about 0.917.
  if (h < 0) h += 360;
  out[0] = h * (1.0f / 360);
}

void ReferenceFromHsv(const float* p, float* out) {
  const float hue = p[0], s = p[1], v = p[2];
  // A NaN or negative saturation takes the gray path too.
  if (!(s > 0)) {
    out[0] = out[1] = out[2] = v;
    return;
  }
  const float m = (1 - s) * v, c = v - m;
  float h = hue * 360;
  // Moves the last sixth of the turn to -60 .. 0 degrees, so that P0's range is one interval, -1
  // to 1, around 0. Hue is not wrapped otherwise.
  if (h >= 300) h -= 360;
  h = h * (1.0f / 60);
  out[0] = out[1] = out[2] = 0;
  int top, next, last;
  float d;
  if (h >= -1 && h <= 1) {
    top = 0, next = 1, last = 2, d = c * h;
  } else if (h > 1 && h <= 3) {
    top = 1, next = 2, last = 0, d = (h - 2) * c;
  } else if (h > 3 && h < 5) {
    top = 2, next = 0, last = 1, d = (h - 4) * c;
  } else {
    // Reached by NaN and by hues too far outside 0 to 1, which give black: hue -0.3 is -108
    // degrees, so h = -1.8, below the three ranges.
    return;
  }
  out[top] = v;
  // The sign of d says on which side of top the hue lies. Hue 330 / 360 with s = v = 1 gives h =
  // -0.5, m = 0 and d = -0.5, hence (1, 0, 0.5), which undoes the example in ReferenceToHsv.
  out[next] = d >= 0 ? m + d : m;
  out[last] = d >= 0 ? m : m - d;
}

TEST(HSV, FloatsMatchTheFormulasOnOddValues) {
  const float values[] = {0.0f, 1.0f, 0.5f, 0.2f, 0.9f, -0.3f, 1.4f, 0.8333f, NAN};
  const int n = 9, count = n * n * n;
  TestImage src = MakeImage(count, 1, kFormatBGRAF), hsv = MakeImage(count, 1, kFormatBGRAF),
            rgb = MakeImage(count, 1, kFormatBGRAF);
  for (int i = 0; i < count; ++i) {
    // The digits of i in base 9 select the samples, so the 729 pixels hold each triple of values
    // once.
    src.Float(i, 0, 0) = values[i % n];
    src.Float(i, 0, 1) = values[i / n % n];
    src.Float(i, 0, 2) = values[i / n / n];
    src.Float(i, 0, 3) = 0.5f;
  }
  ASSERT_TRUE(RGBToHSV(&src.view, &hsv.view));
  ASSERT_TRUE(HSVToRGB(&src.view, &rgb.view));
  // 0 and -0 count as equal here; the random test below compares their bits.
  const auto same = [](float a, float b) { return (std::isnan(a) && std::isnan(b)) || a == b; };
  for (int i = 0; i < count; ++i) {
    float to[3], from[3];
    ReferenceToHsv(&src.Float(i, 0), to);
    ReferenceFromHsv(&src.Float(i, 0), from);
    for (int c = 0; c < 3; ++c) {
      EXPECT_TRUE(same(hsv.Float(i, 0, c), to[c]))
          << i << " " << c << " " << hsv.Float(i, 0, c) << " " << to[c];
      EXPECT_TRUE(same(rgb.Float(i, 0, c), from[c]))
          << i << " " << c << " " << rgb.Float(i, 0, c) << " " << from[c];
    }
  }
}

// Random samples around 0 .. 1 with edge values mixed in, through both float codes.
TEST(HSV, FloatsMatchTheFormulasOnRandomAndEdgeSamples) {
  const int w = 1021, h = 7;
  const float edges[] = {0.0f,     -0.0f,      1.0f,     NAN,         INFINITY, -INFINITY,
                         1e-40f,   -1e-40f,    5.0f / 6, 1.0f / 6,    0.5f,     2.0f / 3,
                         1.0f / 3, 0.8333333f, 1e-7f,    0.99999994f, 3e38f,    -2.0f};
  std::mt19937 random(7);
  std::uniform_real_distribution<float> spread(-0.25f, 1.25f);
  for (uint32_t format : {kFormatBGRAF, kFormatARGBF}) {
    SCOPED_TRACE(format);
    const bool alpha_last = format == kFormatBGRAF;
    TestImage src = MakeImage(w, h, format), out = MakeImage(w, h, format);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        for (int c = 0; c < 4; ++c)
          src.Float(x, y, c) = random() % 4 == 0 ? edges[random() % 18] : spread(random);
    for (bool to_hsv : {true, false}) {
      SCOPED_TRACE(to_hsv);
      ASSERT_TRUE(to_hsv ? RGBToHSV(&src.view, &out.view) : HSVToRGB(&src.view, &out.view));
      const auto same = [](float a, float b) {
        return (std::isnan(a) && std::isnan(b)) || std::memcmp(&a, &b, sizeof a) == 0;
      };
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
          // The RGB side's (P0, P1, P2, A) sit in channels 0 .. 3, or 3 .. 0 alpha first.
          const auto rgb_channel = [&](int i) { return alpha_last ? i : 3 - i; };
          float in[3], expected[3];
          for (int i = 0; i < 3; ++i) in[i] = src.Float(x, y, to_hsv ? rgb_channel(i) : i);
          if (to_hsv)
            ReferenceToHsv(in, expected);
          else
            ReferenceFromHsv(in, expected);
          for (int i = 0; i < 3; ++i) {
            const float got = out.Float(x, y, to_hsv ? i : rgb_channel(i));
            ASSERT_TRUE(same(got, expected[i])) << x << " " << y << " " << i << " " << got;
          }
          const float alpha = to_hsv ? src.Float(x, y, rgb_channel(3)) : src.Float(x, y, 3);
          ASSERT_TRUE(same(out.Float(x, y, to_hsv ? 3 : rgb_channel(3)), alpha));
        }
      EXPECT_TRUE(out.GuardIntact());
    }
  }
}

TEST(HSV, AlphaFirstBytesKeepAlphaInPlaceAcrossTheRoundTrip) {
  TestImage src = MakeImage(3, 1, kFormatARGB8), hsv = MakeImage(3, 1, kFormatARGB8),
            back = MakeImage(3, 1, kFormatARGB8);
  src.Pattern();
  ASSERT_TRUE(RGBToHSV(&src.view, &hsv.view));
  ASSERT_TRUE(HSVToRGB(&hsv.view, &back.view));
  for (int x = 0; x < 3; ++x) {
    EXPECT_EQ(hsv.Byte(x, 0, 3), src.Byte(x, 0, 0));
    EXPECT_EQ(back.Byte(x, 0, 0), src.Byte(x, 0, 0));
  }
  // Saturation 0 gives the gray of the value.
  const uint8_t gray[4] = {77, 0, 200, 9};
  for (int c = 0; c < 4; ++c) hsv.Byte(0, 0, c) = gray[c];
  ASSERT_TRUE(HSVToRGB(&hsv.view, &back.view));
  EXPECT_EQ(back.Byte(0, 0, 0), 9);
  for (int c = 1; c < 4; ++c) EXPECT_EQ(back.Byte(0, 0, c), 200);
}

}  // namespace
