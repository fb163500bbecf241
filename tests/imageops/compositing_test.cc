/*
 * Recomputes the results of the alpha compositing, premultiply and crossfade calls sample by
 * sample and demands exact equality, so the order of multiplications and truncations is part of
 * what is tested. A typical test fills small images, passes their views to the call and walks the
 * pixels that inputs and output share. Some outputs are a row or column larger, and samples there
 * must keep their earlier value. Formats a call cannot handle make it return false, except for
 * single-channel layering, which succeeds and writes nothing.
 */
#include "imageops/compositing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "tests/imageops/test_image.h"

namespace {

// Divides by 255 without a division. For 0 to 65025, the range of a product of two bytes, the
// result equals x / 255 rounded down: 65025 gives (65025 + 254 + 1) >> 8 = 255, and 254 gives 255
// >> 8 = 0.
int D(int x) {
  return (x + (x >> 8) + 1) >> 8;
}

// Top, bottom pairs of every alpha against a spread of colours.
void TopAndBottom(TestImage& top, TestImage& bottom, int alpha) {
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x)
      for (int c = 0; c < 4; ++c) {
        // Top alpha steps through 0, 17 .. 255 with x and bottom alpha with y, so the 256 pixels
        // hold every pair of 16 levels. Colours ignore alpha and can exceed it, which lets
        // premultiplied sums pass 255. The cast wraps large bottom colours: with alpha first, x =
        // 15 and c = 3 give 285, stored as 29.
        top.Byte(x, y, c) = static_cast<uint8_t>(c == alpha ? 17 * x : 255 - 13 * c - 7 * y);
        bottom.Byte(x, y, c) = static_cast<uint8_t>(c == alpha ? 17 * y : 11 * x + 40 * c);
      }
}

TEST(AlphaComposite, BlueFirstBytesUseTheKitRounding) {
  for (uint8_t pre : {0, 1}) {
    TestImage top = MakeImage(16, 16, kFormatBGRA8), bottom = MakeImage(16, 16, kFormatBGRA8),
              out = MakeImage(16, 16, kFormatBGRA8);
    TopAndBottom(top, bottom, 3);
    ASSERT_TRUE(AlphaCompositeImages(&top.view, &bottom.view, &out.view, pre));
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) {
        const int aa = top.Byte(x, y, 3), ab = bottom.Byte(x, y, 3);
        for (int c = 0; c < 3; ++c) {
          const int ct = top.Byte(x, y, c), cb = bottom.Byte(x, y, c);
          // With pre set the top colour is added unscaled, so the sum needs the limit: aa 51, ct
          // 255 and cb 33 give 26 + 255, stored as 255. Without it the two terms cannot pass aa
          // and 255 - aa, so no limit is needed.
          const int expected = pre ? std::min(255, D((255 - aa) * cb) + ct)
                                   : D(ct * aa) + D((255 - aa) * D(cb * ab));
          ASSERT_EQ(out.Byte(x, y, c), expected) << x << " " << y << " " << c;
        }
        ASSERT_EQ(out.Byte(x, y, 3), D((255 - aa) * ab) + aa);
      }
    EXPECT_TRUE(out.GuardIntact());
  }
}

TEST(AlphaComposite, AlphaFirstBytesTruncate) {
  for (uint8_t pre : {0, 1}) {
    TestImage top = MakeImage(16, 16, kFormatARGB8), bottom = MakeImage(16, 16, kFormatARGB8),
              out = MakeImage(16, 16, kFormatARGB8);
    TopAndBottom(top, bottom, 0);
    ASSERT_TRUE(AlphaCompositeImages(&top.view, &bottom.view, &out.view, pre));
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) {
        const int aa = top.Byte(x, y, 0), ab = bottom.Byte(x, y, 0);
        // The bottom layer's share is truncated once and reused for alpha and straight colours,
        // and the straight sum is divided in one step. At x = 3, y = 5, c = 2 this gives (194 * 51
        // + 113 * 68) / 255 = 68, where the separate truncations of the alpha-last format give 38
        // + 29 = 67 from the same samples.
        const int k = ab * (255 - aa) / 255;
        for (int c = 1; c < 4; ++c) {
          const int ct = top.Byte(x, y, c), cb = bottom.Byte(x, y, c);
          const int expected = pre ? std::min(255, cb * (255 - aa) / 255 + ct)
                                   : std::min(255, (ct * aa + cb * k) / 255);
          ASSERT_EQ(out.Byte(x, y, c), expected) << x << " " << y << " " << c;
        }
        ASSERT_EQ(out.Byte(x, y, 0), std::min(255, aa + k));
        if (aa == 0 && !pre) {
          ASSERT_EQ(out.Byte(x, y, 0), ab);
        }
      }
  }
}

TEST(AlphaComposite, FloatsWithoutClamping) {
  for (uint32_t format : {kFormatBGRAF, kFormatARGBF}) {
    const int alpha = format == kFormatBGRAF ? 3 : 0;
    // Only the 3 x 2 area common to the three images is composited; the third output row must stay
    // as it was.
    TestImage top = MakeImage(3, 2, format), bottom = MakeImage(4, 2, format),
              out = MakeImage(3, 3, format);
    top.FloatPattern(3);
    bottom.FloatPattern(9);
    for (uint8_t pre : {0, 1}) {
      ASSERT_TRUE(AlphaCompositeImages(&top.view, &bottom.view, &out.view, pre));
      for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) {
          const float at = top.Float(x, y, alpha), ab = bottom.Float(x, y, alpha);
          const float k = (1 - at) * ab;
          for (int c = 0; c < 4; ++c) {
            const float ct = top.Float(x, y, c), cb = bottom.Float(x, y, c);
            const float expected = c == alpha ? at + k
                                   : pre      ? (1 - at) * cb + ct
                                              : ct * at + k * cb;
            EXPECT_EQ(out.Float(x, y, c), expected);
          }
        }
      EXPECT_EQ(out.Byte(0, 2), TestImage::kGuard);
    }
  }
}

TEST(AlphaComposite, RefusedRecords) {
  TestImage img = MakeImage(2, 2, kFormatBGRA8), mask = MakeImage(2, 2, kFormatGray8);
  HostFrame frame, bad, gray;
  img.view.ToHostFrame(&frame);
  img.view.ToHostFrame(&bad);
  mask.view.ToHostFrame(&gray);
  bad.bytes_per_pixel = 0;
  EXPECT_FALSE(AlphaComposite(&bad, &frame, &frame, 0));
  EXPECT_FALSE(AlphaComposite(&frame, &frame, &bad, 0));
  EXPECT_FALSE(AlphaComposite(&gray, &gray, &gray, 0));
  EXPECT_FALSE(AlphaComposite(nullptr, &frame, &frame, 0));
}

TEST(Premultiply, EveryCodeAndInPlaceKeepsAlpha) {
  for (uint32_t format : {kFormatBGRA8, kFormatARGB8, kFormatBGRAF, kFormatARGBF}) {
    SCOPED_TRACE(format);
    const bool floats = format == kFormatBGRAF || format == kFormatARGBF;
    const int alpha = format == kFormatBGRA8 || format == kFormatBGRAF ? 3 : 0;
    TestImage src = MakeImage(5, 3, format), dst = MakeImage(4, 4, format);
    if (floats)
      src.FloatPattern();
    else
      src.Pattern();
    dst.Fill<uint8_t>(3);
    // The second call below overwrites src, so the expected values are computed from this copy.
    TestImage before = MakeImage(5, 3, format);
    for (int y = 0; y < 3; ++y)
      std::copy(src.view.Row(y), src.view.Row(y) + 5 * BytesPerPixel(format), before.view.Row(y));
    // The call into dst comes first, while src still holds its original samples. dst is a column
    // narrower and a row taller, so 4 x 3 pixels are written.
    ASSERT_TRUE(Premultiply(&src.view, &dst.view));
    ASSERT_TRUE(Premultiply(&src.view, &src.view));
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 4; ++x)
        for (int c = 0; c < 4; ++c) {
          if (floats) {
            const float a = before.Float(x, y, alpha);
            const float expected = c == alpha ? a : before.Float(x, y, c) * a;
            EXPECT_EQ(src.Float(x, y, c), expected);
            if (c != alpha) {
              EXPECT_EQ(dst.Float(x, y, c), expected);
            }
          } else {
            const int a = before.Byte(x, y, alpha), s = before.Byte(x, y, c);
            const int expected = c == alpha ? a : format == kFormatBGRA8 ? D(s * a) : s * a / 255;
            EXPECT_EQ(src.Byte(x, y, c), expected);
            if (c != alpha) {
              EXPECT_EQ(dst.Byte(x, y, c), expected);
            }
          }
        }
    // Alpha of dst: the source's for the kit's code 0, its own otherwise.
    EXPECT_EQ(dst.Byte(1, 1, alpha * (floats ? 4 : 1)),
              format == kFormatBGRA8 ? before.Byte(1, 1, alpha) : 3);
    EXPECT_EQ(dst.Byte(0, 3), 3);
    EXPECT_TRUE(dst.GuardIntact() && src.GuardIntact());
  }
  TestImage mask = MakeImage(2, 2, kFormatGray8);
  EXPECT_FALSE(Premultiply(&mask.view, &mask.view));
}

TEST(Crossfade, WeightsClampedAndSumsLimited) {
  // The pairs cover a sum above 255 from rounding alone (0.5 becomes 128 twice, giving 256), a
  // weight above one, weights adding up to more than one, a negative weight and NaN.
  const struct {
    float wa, wb;
  } weights[] = {{0.5f, 0.5f}, {1.2f, 0.0f}, {0.7f, 0.6f}, {-1.0f, 0.3f}, {NAN, 0.25f}};
  for (uint32_t format : {kFormatBGRA8, kFormatARGB8, kFormatGray8}) {
    for (const auto& w : weights) {
      SCOPED_TRACE(testing::Message() << format << " " << w.wa << " " << w.wb);
      TestImage a = MakeImage(5, 2, format), b = MakeImage(5, 3, format),
                out = MakeImage(6, 2, format);
      a.Pattern(1);
      b.Pattern(2);
      ASSERT_TRUE(Crossfade(&a.view, &b.view, &out.view, w.wa, w.wb));
      const auto weight = [](float f) {
        // NaN is handled first because converting it to int is undefined. Other weights are
        // rounded and limited: 0.25 gives 63.75 + 0.5, so 64; 1.2 gives 306, limited to 255; -1
        // gives 0.
        return std::isnan(f) ? 0 : std::clamp(static_cast<int>(std::trunc(f * 255 + 0.5f)), 0, 255);
      };
      const int i1 = weight(w.wa), i2 = weight(w.wb);
      const int channels = format == kFormatGray8 ? 1 : 4;
      for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 5; ++x)
          for (int c = 0; c < channels; ++c) {
            int expected = (a.Byte(x, y, c) * i1 + b.Byte(x, y, c) * i2) / 255;
            if (i1 + i2 > 255) expected = std::min(expected, 255);
            ASSERT_EQ(out.Byte(x, y, c), expected);
          }
      EXPECT_EQ(out.Byte(5, 0), TestImage::kGuard);
      EXPECT_TRUE(out.GuardIntact());
    }
  }
  for (uint32_t format : {kFormatBGRAF, kFormatGrayF}) {
    TestImage a = MakeImage(3, 1, format), b = MakeImage(3, 1, format),
              out = MakeImage(3, 1, format);
    a.Fill(0.9f);
    b.Fill(0.8f);
    // 0.45 + 1.6 passes one and is limited to 1; the second call gives 0.45 + 0.2 and is stored as
    // it is.
    ASSERT_TRUE(Crossfade(&a.view, &b.view, &out.view, 0.5f, 2.0f));
    EXPECT_EQ(out.Float(2, 0), 1.0f);
    ASSERT_TRUE(Crossfade(&a.view, &b.view, &out.view, 0.5f, 0.25f));
    EXPECT_EQ(out.Float(2, 0), 0.5f * 0.9f + 0.25f * 0.8f);
  }
  TestImage other(2, 2, 2, 4);
  EXPECT_FALSE(Crossfade(&other.view, &other.view, &other.view, 0.5f, 0.5f));
}

TEST(CompositeOver, StraightAlphaLayering) {
  // Float alpha last: (fg alpha, bg alpha) cases.
  TestImage fg = MakeImage(4, 1, kFormatBGRAF), bg = MakeImage(4, 1, kFormatBGRAF),
            out = MakeImage(4, 1, kFormatBGRAF);
  // Four pixels: both layers clear, an opaque foreground, half over half, and a NaN foreground
  // alpha. Unlike in AlphaComposite, the colour is divided by the result alpha and so stays
  // straight.
  const float fa[4] = {0.0f, 1.0f, 0.5f, NAN}, ba[4] = {0.0f, 0.3f, 0.5f, 1.0f};
  for (int x = 0; x < 4; ++x)
    for (int c = 0; c < 3; ++c) {
      fg.Float(x, 0, c) = 0.8f;
      bg.Float(x, 0, c) = 0.2f;
      fg.Float(x, 0, 3) = fa[x];
      bg.Float(x, 0, 3) = ba[x];
    }
  ASSERT_TRUE(CompositeOver(&fg.view, &bg.view, &out.view));
  EXPECT_EQ(out.Float(0, 0, 0), 0.0f);
  EXPECT_EQ(out.Float(0, 0, 3), 0.0f);
  EXPECT_EQ(out.Float(1, 0, 0), 0.8f);
  EXPECT_EQ(out.Float(1, 0, 3), 1.0f);
  EXPECT_EQ(out.Float(2, 0, 3), 0.75f);
  // Alpha is 0.5 + 0.5 * 0.5 = 0.75, so the layers weigh 1/3 and 2/3 and the colour is close to
  // 0.6. The reciprocal is multiplied in, as a direct division could round differently.
  const float inverse = 1.0f / 0.75f;
  EXPECT_EQ(out.Float(2, 0, 1), (0.25f * inverse) * 0.2f + (0.5f * inverse) * 0.8f);
  EXPECT_EQ(out.Float(3, 0, 3), 0.0f);  // NaN alpha
  EXPECT_EQ(out.Float(3, 0, 2), 0.0f);

  // Bytes alpha first, against the statement.
  TestImage f8 = MakeImage(16, 16, kFormatARGB8), b8 = MakeImage(16, 16, kFormatARGB8),
            o8 = MakeImage(16, 16, kFormatARGB8);
  TopAndBottom(f8, b8, 0);
  ASSERT_TRUE(CompositeOver(&f8.view, &b8.view, &o8.view));
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      const int af = f8.Byte(x, y, 0), ab = b8.Byte(x, y, 0);
      // The shift divides by 256, not 255, so a clear foreground over alpha 255 yields 254.
      const int k = (ab * (255 - af)) >> 8;
      // The weights are each layer's share of the result alpha, scaled to 255. With af 51 and ab
      // 85, k is 67, alpha 118, wf 110 and wb 144. For alpha 0 both stay 0 and the colours come
      // out black.
      int alpha = af + k, wf = 0, wb = 0;
      if (alpha > 255)
        alpha = 255, wf = af, wb = k;
      else if (alpha > 0)
        wf = std::min(255, af * 255 / alpha), wb = std::min(255, k * 255 / alpha);
      ASSERT_EQ(o8.Byte(x, y, 0), alpha);
      for (int c = 1; c < 4; ++c)
        ASSERT_EQ(o8.Byte(x, y, c), (b8.Byte(x, y, c) * wb + f8.Byte(x, y, c) * wf) >> 8);
    }

  TestImage other = MakeImage(2, 2, kFormatBGRA8);
  EXPECT_FALSE(CompositeOver(&f8.view, &other.view, &o8.view));
  TestImage m1 = MakeImage(2, 2, kFormatGray8), m2 = MakeImage(2, 2, kFormatGray8);
  EXPECT_TRUE(CompositeOver(&m1.view, &m1.view, &m2.view));
  EXPECT_EQ(m2.Byte(0, 0), TestImage::kGuard);
}

}  // namespace
