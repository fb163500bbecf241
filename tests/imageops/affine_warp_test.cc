/*
 * Checks the affine warp against a slow double-precision model written from its definition, and
 * against itself where two routes must agree bit for bit. Destinations are filled with a known
 * value before most warps, because pixels whose preimage falls outside the source must keep what
 * they held. Other tests pin exact shifts, the blended border, the coverage query and the
 * refusals. The matrix builders that set up these maps are tested last, by following single points
 * through them.
 */
#include "imageops/affine_warp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "cubic_reference.h"
#include "imageops/matrix_builders.h"
#include "imageops/pixel_formats.h"
#include "test_image.h"

namespace {

// The two grey formats have one channel; the other formats used here have four.
int Channels(uint32_t format) {
  return format == kFormatGray8 || format == kFormatGrayF ? 1 : 4;
}

// Widens either sample type to double without rescaling, so 8-bit samples stay on the 0 to 255
// scale.
double SampleAt(TestImage& img, int x, int y, int c) {
  return imageops::IsFloatCode(img.view.format) ? img.At<float>(x, y, c) : img.At<uint8_t>(x, y, c);
}

// The warped value of destination pixel (x, y), from the definition: the preimage of the
// pixel's centre sampled from the source with its edges repeated; NaN when the preimage
// lies outside the source.
double Reference(const Matrix3& m, TestImage& src, int x, int y, int c, bool cubic) {
  // The translation sits in elements 6 and 7: x' = a * x + b * y + e and y' = d * x + f * y + g.
  // The lines below solve these two equations for the source point.
  const double a = m.m[0], b = m.m[3], e = m.m[6], d = m.m[1], f = m.m[4], g = m.m[7];
  const double det = a * f - b * d;
  const double cx = x + 0.5 - e, cy = y + 0.5 - g;
  const double u = (f * cx - b * cy) / det, v = (a * cy - d * cx) / det;
  const int w = src.view.width, h = src.view.height;
  // Written as a negated range test so that a NaN coordinate, which fails every comparison, counts
  // as outside. The range is half open: 0 is inside, the full width is not.
  if (!(u >= 0 && u < w && v >= 0 && v < h)) return std::numeric_limits<double>::quiet_NaN();
  // Sample centres lie at half-integers. For u = 2.25, sx is 1.75, so the base column is 1 and the
  // bilinear weights are 0.25 for column 1 and 0.75 for column 2.
  const double sx = u - 0.5, sy = v - 0.5, bx = std::floor(sx), by = std::floor(sy);
  double wx[4], wy[4];
  // The cubic kernel starts one sample before the base and takes four; the bilinear one starts at
  // the base and takes two.
  int first = -1, taps = 4;
  if (cubic) {
    ReferenceCubicWeights(sx - bx, wx);
    ReferenceCubicWeights(sy - by, wy);
  } else {
    first = 0;
    taps = 2;
    wx[0] = 1 - (sx - bx), wx[1] = sx - bx;
    wy[0] = 1 - (sy - by), wy[1] = sy - by;
  }
  // Clamping the indexes repeats the edge samples. The sum itself is not clamped, and cubic
  // weights can carry it outside 0 to 255, so a caller comparing 8-bit pixels has to clamp it.
  double sum = 0;
  for (int j = 0; j < taps; ++j)
    for (int i = 0; i < taps; ++i)
      sum += wx[i] * wy[j] *
             SampleAt(src, std::clamp(int(bx) + first + i, 0, w - 1),
                      std::clamp(int(by) + first + j, 0, h - 1), c);
  return sum;
}

TEST(WarpAffine, MatchesTheDefinition) {
  // Moves the source's middle to the origin, turns and scales it there, then moves it near the
  // destination's middle. The result covers about 21 * 15 * 1.04 = 328 of the 792 destination
  // pixels, so both written and untouched pixels are met.
  Matrix3 m;
  MatrixPostTranslate(&m, -10.0f, -7.0f);
  MatrixPostRotate(&m, 0.4f);
  MatrixPostScale(&m, 1.3f, 0.8f);
  MatrixPostTranslate(&m, 16.0f, 11.0f);
  for (uint32_t format : {kFormatBGRA8, kFormatGray8, kFormatARGBF, kFormatGrayF})
    for (uint32_t how : {kWarpBilinear, kWarpBicubic}) {
      TestImage src = MakeImage(21, 15, format), dst = MakeImage(33, 24, format);
      src.FillRandom(format + how);
      // A byte pattern is used for the float formats too; it need not be a sensible number, only
      // one that can be recognised afterwards.
      dst.Fill<uint8_t>(7);
      ASSERT_TRUE(WarpAffine(&m, &src.view, &dst.view, how));
      const bool is_float = imageops::IsFloatCode(format);
      int written = 0;
      for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 33; ++x)
          for (int c = 0; c < Channels(format); ++c) {
            const double expected = Reference(m, src, x, y, c, how == kWarpBicubic);
            const double got = SampleAt(dst, x, y, c);
            if (std::isnan(expected)) {
              for (int k = 0; k < dst.view.bytes_per_pixel; ++k) ASSERT_EQ(dst.Byte(x, y, k), 7);
              continue;
            }
            ++written;
            // For 8-bit pixels rounding alone may cost 0.5, which leaves 0.01 for the arithmetic.
            if (is_float)
              ASSERT_NEAR(got, expected, 2e-5) << x << "," << y;
            else
              ASSERT_NEAR(got, std::clamp(expected, 0.0, 255.0), 0.51) << x << "," << y;
          }
      // Keeps the test from passing because the model called nearly everything outside.
      EXPECT_GT(written, 200) << format;
      EXPECT_TRUE(dst.GuardIntact());
    }
}

// Four-channel pixels are warped as groups of pixels at once where they can be; every
// channel must still come out as the same channel warped on its own, bit for bit, edge
// pixels and the smooth-edge band included.
TEST(WarpAffine, FourChannelsMatchEachChannelWarpedAlone) {
  Matrix3 m;
  MatrixPostTranslate(&m, -48.0f, -30.0f);
  MatrixPostRotate(&m, 0.3f);
  MatrixPostScale(&m, 1.2f, 0.9f);
  MatrixPostTranslate(&m, 55.0f, 37.0f);
  const struct {
    uint32_t four, one;
  } kFormats[] = {{kFormatBGRA8, kFormatGray8}, {kFormatARGBF, kFormatGrayF}};
  for (const auto& format : kFormats)
    for (uint32_t how : {kWarpBilinear, kWarpBilinear | kWarpSmoothEdges, kWarpBicubic,
                         kWarpBicubic | kWarpSmoothEdges}) {
      TestImage src = MakeImage(97, 61, format.four), dst = MakeImage(113, 77, format.four);
      src.FillRandom(how + 5);
      dst.Fill<uint8_t>(9);
      ASSERT_TRUE(WarpAffine(&m, &src.view, &dst.view, how));
      EXPECT_TRUE(dst.GuardIntact());
      // Bytes in one channel's sample, 1 for the 8-bit pair and 4 for the float pair; the copies
      // and comparisons below work on bytes, so they are exact for both.
      const int sample_bytes = dst.view.bytes_per_pixel / 4;
      for (int c = 0; c < 4; ++c) {
        TestImage plane = MakeImage(97, 61, format.one), out = MakeImage(113, 77, format.one);
        for (int y = 0; y < 61; ++y)
          for (int x = 0; x < 97; ++x)
            for (int k = 0; k < sample_bytes; ++k)
              plane.Byte(x, y, k) = src.Byte(x, y, c * sample_bytes + k);
        // Must be the same fill as the four-channel destination: untouched pixels keep it and the
        // smooth edges blend with it.
        out.Fill<uint8_t>(9);
        ASSERT_TRUE(WarpAffine(&m, &plane.view, &out.view, how));
        for (int y = 0; y < 77; ++y)
          for (int x = 0; x < 113; ++x)
            for (int k = 0; k < sample_bytes; ++k)
              ASSERT_EQ(dst.Byte(x, y, c * sample_bytes + k), out.Byte(x, y, k))
                  << format.four << " " << how << " " << x << "," << y;
      }
    }
}

TEST(WarpAffine, IdentityAndWholePixelShiftsAreExact) {
  for (uint32_t how : {kWarpBilinear, kWarpBicubic, kWarpBicubic | kWarpSmoothEdges}) {
    TestImage src = MakeImage(12, 9, kFormatARGBF), dst = MakeImage(12, 9, kFormatARGBF);
    src.FillRandom(how);
    Matrix3 m;
    ASSERT_TRUE(WarpAffine(&m, &src.view, &dst.view, how & ~kWarpSmoothEdges));
    EXPECT_TRUE(dst.SamePixels(src));

    TestImage shifted = MakeImage(12, 9, kFormatARGBF);
    shifted.Fill(-1.0f);
    // The matrix is still the identity here, so this is a pure shift.
    MatrixPostTranslate(&m, 3.0f, -2.0f);
    ASSERT_TRUE(WarpAffine(&m, &src.view, &shifted.view, how));
    for (int y = 0; y < 9; ++y)
      for (int x = 0; x < 12; ++x)
        for (int c = 0; c < 4; ++c) {
          // Pixel (x, y) reads source (x - 3, y + 2): (3, 6) takes (0, 8), while row 7 would need
          // source row 9, which does not exist. Border centres land half a pixel inside the
          // source, so smooth edges leave them at full weight.
          const bool inside = x >= 3 && y + 2 < 9;
          EXPECT_EQ(shifted.At<float>(x, y, c), inside ? src.At<float>(x - 3, y + 2, c) : -1.0f);
        }
    EXPECT_TRUE(shifted.GuardIntact());
  }
}

TEST(WarpAffine, SmoothEdgesBlendTheBorderWithThePreviousValues) {
  TestImage src = MakeImage(8, 8, kFormatGrayF), dst = MakeImage(8, 8, kFormatGrayF);
  src.Fill(1.0f);
  dst.Fill(0.0f);
  Matrix3 m;
  // Half a pixel right: the first column's centres map onto the source's left edge.
  MatrixPostTranslate(&m, 0.5f, 0.0f);
  ASSERT_TRUE(WarpAffine(&m, &src.view, &dst.view, kWarpBilinear | kWarpSmoothEdges));
  for (int y = 0; y < 8; ++y) {
    // The centre at 0.5 maps to 0, on the edge itself, and gets half the source's 1 and half the
    // earlier 0.
    EXPECT_FLOAT_EQ(dst.At<float>(0, y), 0.5f) << y;
    EXPECT_FLOAT_EQ(dst.At<float>(4, y), 1.0f) << y;
  }
  // Clears the blended column, so the next result owes nothing to the first run.
  dst.Fill(0.0f);
  ASSERT_TRUE(WarpAffine(&m, &src.view, &dst.view, kWarpBilinear));
  // Without smoothing a centre on the edge counts as inside and takes the full source value.
  EXPECT_FLOAT_EQ(dst.At<float>(0, 3), 1.0f);
}

TEST(WarpAffine, CoversTheDestinationWhenEveryPixelCentreMapsHalfAPixelInside) {
  TestImage src = MakeImage(20, 10, kFormatBGRA8), dst = MakeImage(20, 10, kFormatBGRA8);
  TestImage small = MakeImage(10, 10, kFormatBGRA8);
  struct Case {
    float scale, angle, tx, ty;
    const TestImage* destination;
    bool covered;
  };
  // A shift of 0.4 puts the first centre at 0.5 - 0.4 = 0.1, inside the source but less than half
  // a pixel, so it does not count as covered. At scale 1.2 and shift -1 the centres run from 1.5 /
  // 1.2 = 1.25 to 20.5 / 1.2 = 17.08 across, which fits within 0.5 to 19.5. Scale 0 has no inverse
  // and covers nothing.
  const Case cases[] = {
      {1, 0, 0, 0, &dst, true},         {1, 0, 0.4f, 0, &dst, false},
      {1, 0, -1, 0, &dst, false},       {1.2f, 0, -1, -1, &dst, true},
      {1.2f, 0, 0.5f, -1, &dst, false}, {1, 0, -3, 0, &small, true},
      {3, 0.1f, -20, -10, &dst, true},  {1, 0.3f, 0, 0, &dst, false},
      {0, 0, 0, 0, &dst, false},
  };
  for (const Case& c : cases) {
    Matrix3 m;
    // The shift is applied last, so tx and ty are in destination pixels, whatever the scale and
    // angle.
    MatrixPostScaleUniform(&m, c.scale);
    MatrixPostRotate(&m, c.angle);
    MatrixPostTranslate(&m, c.tx, c.ty);
    EXPECT_EQ(WarpCoversDestination(&m, &src.view, &c.destination->view), c.covered)
        << c.scale << " " << c.angle << " " << c.tx << " " << c.ty;
  }
  Matrix3 m;
  EXPECT_FALSE(WarpCoversDestination(nullptr, &src.view, &dst.view));
  EXPECT_FALSE(WarpCoversDestination(&m, &src.view, nullptr));
}

TEST(WarpAffine, RefusalsWriteNothing) {
  TestImage src = MakeImage(6, 6, kFormatBGRA8), dst = MakeImage(6, 6, kFormatBGRA8);
  TestImage code2 = MakeImage(6, 6, 2), wide = MakeImage(6, 6, kFormatBGRAF);
  src.FillRandom(1);
  dst.Fill<uint8_t>(9);
  // One snapshot serves all the calls below, so a write by any of them shows at the end.
  const std::vector<uint8_t> before = dst.Pixels();
  Matrix3 m, nan, flat;
  nan.m[4] = std::numeric_limits<float>::quiet_NaN();
  // With element 4 at zero the determinant is 1 * 0 - 0 * 0 = 0. This matrix is finite, so it is
  // accepted and simply draws nothing, unlike the NaN one, which is refused.
  flat.m[4] = 0.0f;
  EXPECT_FALSE(WarpAffine(nullptr, &src.view, &dst.view, kWarpBilinear));
  EXPECT_FALSE(WarpAffine(&m, nullptr, &dst.view, kWarpBilinear));
  EXPECT_FALSE(WarpAffine(&m, &src.view, nullptr, kWarpBilinear));
  EXPECT_FALSE(WarpAffine(&m, &src.view, &dst.view, 3));
  // Smooth edges only modify a filter; the flag without bilinear or bicubic is refused.
  EXPECT_FALSE(WarpAffine(&m, &src.view, &dst.view, kWarpSmoothEdges));
  EXPECT_FALSE(WarpAffine(&m, &code2.view, &dst.view, kWarpBilinear));
  // Source and destination must share a format, as the warp does not convert.
  EXPECT_FALSE(WarpAffine(&m, &src.view, &wide.view, kWarpBilinear));
  EXPECT_FALSE(WarpAffine(&nan, &src.view, &dst.view, kWarpBicubic));
  // A singular map has no preimages: nothing to write.
  EXPECT_TRUE(WarpAffine(&flat, &src.view, &dst.view, kWarpBicubic | kWarpSmoothEdges));
  EXPECT_EQ(dst.Pixels(), before);
  EXPECT_TRUE(dst.GuardIntact());
}

TEST(MatrixBuilders, PostAppliesAfterWhatIsThere) {
  Matrix3 m;
  // Disturbs the matrix first, so that setting the identity has something to undo.
  m.m[0] = 5.0f;
  MatrixSetIdentity(&m);
  MatrixPostScale(&m, 2.0f, 3.0f);
  MatrixPostTranslate(&m, 5.0f, 7.0f);
  MatrixPostScaleUniform(&m, 0.5f);
  // (1, 1) -> (2, 3) -> (7, 10) -> (3.5, 5)
  EXPECT_FLOAT_EQ(1 * m.m[0] + 1 * m.m[3] + m.m[6], 3.5f);
  // The y result comes from elements 1, 4 and 7, and the x result above from 0, 3 and 6.
  EXPECT_FLOAT_EQ(1 * m.m[1] + 1 * m.m[4] + m.m[7], 5.0f);

  Matrix3 r;
  MatrixPostTranslate(&r, 1.0f, 0.0f);
  // The order matters here: turning first and moving afterwards would leave the origin at (1, 0)
  // instead of (0, 1).
  MatrixPostRotate(&r, 1.5707964f);
  // (0, 0) -> (1, 0) -> (cos, sin) of a quarter turn.
  EXPECT_NEAR(r.m[6], 0.0f, 1e-6);
  // The origin's image is just the translation part, elements 6 and 7.
  EXPECT_NEAR(r.m[7], 1.0f, 1e-6);

  // A null matrix must be ignored; these calls have nothing to compare and pass by returning.
  MatrixSetIdentity(nullptr);
  MatrixPostScale(nullptr, 1.0f, 1.0f);
  MatrixPostRotate(nullptr, 1.0f);
}

}  // namespace
