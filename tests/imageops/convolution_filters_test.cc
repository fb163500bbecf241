/*
 * Tests the tent kernel builders, the single row and column filter passes, the two-way tent blur
 * with its row-by-row variant, and the border-replicating copy. The passes are called alone with
 * hand-made kernels, while the blur is compared with a slow double-precision reference, with its
 * own stored output, or with the result of its other code path. The destination's size decides
 * which path runs, so the tests choose it to reach one or the other. Guard checks after the calls
 * catch writes outside the destination pixels.
 */
#include "imageops/convolution_filters.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "imageops/pixel_formats.h"
#include "imageops/replicate_border.h"
#include "test_image.h"

namespace {

// The kernel rises from 1 to the middle and falls back, and the return value is its sum before any
// scaling: 1 + 2 + 2 + 1 = 6 for four taps. The integer kernel keeps these weights for use with a
// divisor, the float one is scaled to add up to 1. Zero taps return 0 and write nothing. For 1001
// taps the peak is 501 and the sum 501 * 501 = 251001, which a float still holds exactly.
TEST(TentKernel, Values) {
  uint32_t k[8] = {};
  EXPECT_EQ(MakeTentKernelInt(k, 5), 9);
  EXPECT_EQ(std::vector<uint32_t>(k, k + 5), (std::vector<uint32_t>{1, 2, 3, 2, 1}));
  EXPECT_EQ(MakeTentKernelInt(k, 4), 6);
  EXPECT_EQ(std::vector<uint32_t>(k, k + 4), (std::vector<uint32_t>{1, 2, 2, 1}));
  uint32_t untouched[2] = {7, 7};
  EXPECT_EQ(MakeTentKernelInt(untouched, 0), 0);
  EXPECT_EQ(untouched[0], 7u);

  float f[4];
  EXPECT_EQ(MakeTentKernel(f, 4), 6.0f);
  EXPECT_FLOAT_EQ(f[0], 1.0f / 6);
  EXPECT_FLOAT_EQ(f[1], 2.0f / 6);
  EXPECT_FLOAT_EQ(f[2], 2.0f / 6);
  EXPECT_FLOAT_EQ(f[3], 1.0f / 6);
  float g[1001];
  EXPECT_EQ(MakeTentKernel(g, 1001), 251001.0f);
}

TEST(FilterColumns, OddKernelLeavesTheLastRow) {
  TestImage src(6, 12, kFormatGray8, 1), dst(6, 8, kFormatGray8, 1);
  // Row values step by 10, so a five-row mean is exact: rows 0 to 4 give 100 / 5 = 20 in output
  // row 0. The preset 1 in dst cannot be mistaken for a result.
  for (int y = 0; y < 12; ++y)
    for (int x = 0; x < 6; ++x) src.At<uint8_t>(x, y) = static_cast<uint8_t>(10 * y);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 6; ++x) dst.At<uint8_t>(x, y) = 1;
  const uint32_t k[5] = {1, 1, 1, 1, 1};
  // The numbers after the kernel are 5 taps, anchor 0, margin 2 and divisor 5. Trimming 2 rows at
  // top and bottom leaves 8 of 12, and with an odd kernel the last of them is not written.
  ASSERT_TRUE(FilterColumns(&src.view, &dst.view, k, 5, 0, 2, 5, true));
  // Output row y is the mean of source rows y + 0 .. y + 4 (the region starts at row 2).
  for (int y = 0; y < 7; ++y) EXPECT_EQ(dst.At<uint8_t>(3, y), 10 * (y + 2)) << y;
  EXPECT_EQ(dst.At<uint8_t>(3, 7), 1);
  EXPECT_TRUE(dst.GuardIntact());
}

TEST(FilterRows, RefusesBadCalls) {
  TestImage src(16, 4, kFormatBGRA8, 4), dst(16, 4, kFormatBGRA8, 4), wide(16, 4, kFormatBGRAF, 16);
  TestImage odd(16, 4, 2, 4);
  const uint32_t k[5] = {1, 2, 3, 2, 1};
  // This call is accepted; the ones below spoil it in an argument or an image. The divisor 9 is
  // the kernel's sum, and anchor 2 centres the five taps, while 0 and 4 push them over one end of
  // the row.
  EXPECT_TRUE(FilterRows(&src.view, &dst.view, k, 5, 2, 0, 9, true));
  EXPECT_FALSE(FilterRows(&src.view, &dst.view, k, 5, 5, 0, 9, true));   // anchor past n
  EXPECT_FALSE(FilterRows(&src.view, &dst.view, k, 5, 0, 0, 9, true));   // reads left of src
  EXPECT_FALSE(FilterRows(&src.view, &dst.view, k, 5, 4, 0, 9, true));   // reads right of src
  EXPECT_FALSE(FilterRows(&src.view, &dst.view, k, 5, 2, 0, 0, true));   // divisor 0
  EXPECT_FALSE(FilterRows(&src.view, &dst.view, k, 5, 2, 2, 9, true));   // no rows left
  EXPECT_FALSE(FilterRows(&src.view, &dst.view, k, 5, 2, -1, 9, true));  // negative margin
  EXPECT_FALSE(FilterRows(&odd.view, &dst.view, k, 5, 2, 0, 9, true));   // format 2
  EXPECT_FALSE(FilterRows(&src.view, &wide.view, k, 5, 2, 0, 9, true));  // pixel sizes differ
  EXPECT_FALSE(FilterRows(&src.view, &dst.view, nullptr, 5, 2, 0, 9, true));
  EXPECT_FALSE(FilterColumns(&src.view, &dst.view, k, 5, 0, 2, 9, true));  // 4 rows < 5 taps
  EXPECT_TRUE(dst.GuardIntact() && wide.GuardIntact());
}

TEST(FilterRows, AlphaFirstImagesGetTheirAlphaBack) {
  TestImage src(9, 2, kFormatARGB8, 4), dst(9, 2, kFormatARGB8, 4);
  src.FillRandom(5);
  const uint32_t k[3] = {1, 2, 1};
  // The last argument false leaves alpha out of the filter and takes it from the source instead,
  // here for the whole 9-pixel width and not just the 7 filtered columns.
  ASSERT_TRUE(FilterRows(&src.view, &dst.view, k, 3, 1, 0, 4, false));
  for (int x = 0; x < 9; ++x) EXPECT_EQ(dst.At<uint8_t>(x, 1, 0), src.At<uint8_t>(x, 1, 0));
  // The output region is 7 wide, starting at column 0: the last columns are not written.
  EXPECT_EQ(dst.At<uint8_t>(8, 0, 1), TestImage::kGuard);
  const int expected =
      (src.At<uint8_t>(0, 0, 2) + 2 * src.At<uint8_t>(1, 0, 2) + src.At<uint8_t>(2, 0, 2) + 2) / 4;
  EXPECT_NEAR(dst.At<uint8_t>(0, 0, 2), expected, 1);
}

// The blur of one pixel, computed from its definition on the clamped source.
template <typename S>
double ReferenceBlur(TestImage& src, int nx, int ny, int x, int y, int c) {
  const int w = src.view.width, h = src.view.height;
  auto clamp = [](int v, int lo, int hi) { return v < lo ? lo : v > hi ? hi : v; };
  // The two outermost rows and columns are replaced by the third before each pass.
  auto source = [&](int sx, int sy) {
    return static_cast<double>(src.At<S>(clamp(sx, 2, w - 3), clamp(sy, 2, h - 3), c));
  };
  const int hx = nx >> 1, hy = ny >> 1;
  auto column = [&](int cx, int cy) {
    double sum = 0, weights = 0;
    for (int i = 0; i < ny; ++i) {
      const double wgt = i < (ny + 1) / 2 ? i + 1 : ny - i;
      // The taps run from the far end back: with 4 taps hy is 2 and the offsets are +2, +1, 0 and
      // -1, so an even window reaches one row further down than up.
      sum += wgt * source(cx, cy + hy - i);
      weights += wgt;
    }
    return sum / weights;
  };
  double sum = 0, weights = 0;
  for (int i = 0; i < nx; ++i) {
    const double wgt = i < (nx + 1) / 2 ? i + 1 : nx - i;
    // The row is clamped before the window is applied, so output rows 0 and 1 equal row 2. Columns
    // are clamped tap by tap instead, so the outer output columns still have windows of their own.
    const int cx = clamp(x + hx - i, 2, w - 3), cy = clamp(y, 2, h - 3);
    sum += wgt * column(cx, cy);
    weights += wgt;
  }
  return sum / weights;
}

TEST(TentBlur, FloatMatchesItsDefinition) {
  for (int n : {1, 4, 5, 30}) {
    TestImage src(23, 17, kFormatBGRAF, 16), dst(23, 17, kFormatBGRAF, 16);
    src.FillRandom(n);
    // Fractional sizes are cut to whole taps, so n + 0.5 means n. 30 and 32 taps exceed the 23 x
    // 17 image, which makes the replicated border supply much of the window.
    ASSERT_TRUE(TentBlur(&src.view, &dst.view, n + 0.5f, n + 2.0f, nullptr, true));
    for (int y = 0; y < 17; y += 3)
      for (int x = 0; x < 23; x += 2)
        for (int c = 0; c < 4; ++c)
          ASSERT_NEAR(dst.At<float>(x, y, c), ReferenceBlur<float>(src, n, n + 2, x, y, c), 2e-6)
              << n << " " << x << "," << y;
    EXPECT_TRUE(dst.GuardIntact());
  }
}

TEST(TentBlur, UniformImagesStayUniform) {
  TestImage b(40, 30, kFormatBGRA8, 4), bd(40, 30, kFormatBGRA8, 4);
  TestImage f(40, 30, kFormatBGRAF, 16), fd(40, 30, kFormatBGRAF, 16);
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 40; ++x)
      for (int c = 0; c < 4; ++c) {
        b.At<uint8_t>(x, y, c) = static_cast<uint8_t>(50 + 60 * c);
        f.At<float>(x, y, c) = 0.1f + 0.3f * c;
      }
  for (float size : {3.0f, 20.0f, 77.0f}) {
    ASSERT_TRUE(TentBlur(&b.view, &bd.view, size, size * 0.7f, nullptr, true));
    ASSERT_TRUE(TentBlur(&f.view, &fd.view, size, size, nullptr, true));
    // Equality is exact: a kernel whose weights did not add up to its divisor, or an error
    // building up in a running sum, would shift the flat value.
    EXPECT_TRUE(b.SamePixels(bd)) << size;
    EXPECT_TRUE(f.SamePixels(fd)) << size;
  }
}

TEST(TentBlur, KernelSizes) {
  TestImage src(60, 20, kFormatGray8, 1), dst(60, 20, kFormatGray8, 1),
      cap(60, 20, kFormatGray8, 1);
  src.FillRandom(3);
  // Below one tap: a copy.
  ASSERT_TRUE(TentBlur(&src.view, &dst.view, 0.9f, 5.0f, nullptr, true));
  // One direction below a tap is enough: the 5 taps down are not applied either.
  EXPECT_TRUE(src.SamePixels(dst));
  // Beyond 1000 taps: 1000.
  ASSERT_TRUE(TentBlur(&src.view, &dst.view, 2500.0f, 3.0f, nullptr, true));
  ASSERT_TRUE(TentBlur(&src.view, &cap.view, 1000.0f, 3.0f, nullptr, true));
  EXPECT_TRUE(cap.SamePixels(dst));
  // 999 taps still change the picture, so the match above shows the limit and not kernels too long
  // to differ.
  ASSERT_TRUE(TentBlur(&src.view, &cap.view, 999.0f, 3.0f, nullptr, true));
  EXPECT_FALSE(cap.SamePixels(dst));
  EXPECT_TRUE(dst.GuardIntact() && cap.GuardIntact());
}

TEST(TentBlur, KeepsTheSourceAlpha) {
  struct Case {
    uint32_t src_format, dst_format;
    int bpp;
  };
  for (const Case& c : {Case{kFormatBGRA8, kFormatBGRA8, 4}, Case{kFormatARGB8, kFormatBGRA8, 4},
                        Case{kFormatARGB8, kFormatARGB8, 4}, Case{kFormatARGBF, kFormatBGRAF, 16},
                        Case{kFormatBGRAF, kFormatBGRAF, 16}}) {
    TestImage src(21, 13, c.src_format, c.bpp), dst(21, 13, c.dst_format, c.bpp);
    src.FillRandom(c.src_format);
    ASSERT_TRUE(TentBlur(&src.view, &dst.view, 7, 7, nullptr, false));
    const int sa = src.view.AlphaIndex(), da = dst.view.AlphaIndex();
    for (int y = 0; y < 13; ++y)
      for (int x = 0; x < 21; ++x) {
        if (c.bpp == 4)
          ASSERT_EQ(dst.At<uint8_t>(x, y, da), src.At<uint8_t>(x, y, sa));
        else
          ASSERT_EQ(dst.At<float>(x, y, da), src.At<float>(x, y, sa));
      }
    // Colour channels are reordered into the destination's order: red is channel 2 of
    // code 0 and channel 1 of code 1.
    if (c.src_format == kFormatARGB8 && c.dst_format == kFormatBGRA8) {
      const double red = ReferenceBlur<uint8_t>(src, 7, 7, 10, 6, 1);
      EXPECT_NEAR(dst.At<uint8_t>(10, 6, 2), red, 0.51);
    }
    EXPECT_TRUE(dst.GuardIntact());
  }
}

// Same-size views are blurred in one sweep; a destination one pixel larger each way
// takes the passes over bordered work images and receives the same W x H result at its
// top-left corner. The two must agree bit for bit.
TEST(TentBlur, SweepMatchesThePassesOverWorkImages) {
  struct Case {
    uint32_t src_format, dst_format;
    int bpp;
  };
  const Case cases[] = {{kFormatBGRA8, kFormatBGRA8, 4},  {kFormatARGB8, kFormatBGRA8, 4},
                        {kFormatBGRA8, kFormatARGB8, 4},  {kFormatGray8, kFormatGray8, 1},
                        {kFormatARGBF, kFormatARGBF, 16}, {kFormatARGBF, kFormatBGRAF, 16},
                        {kFormatGrayF, kFormatGrayF, 4}};
  // Every short tent (summed directly) each way, and longer ones (carried sums); rows
  // of 37 pixels and of 6, shorter than one vector block of the direct sums.
  const int sizes[][2] = {{1, 1},   {2, 5},   {3, 16},    {4, 7},     {6, 8},  {9, 10},
                          {11, 12}, {13, 14}, {15, 15},   {16, 17},   {17, 2}, {40, 41},
                          {101, 7}, {5, 101}, {1000, 30}, {999, 1000}};
  // The seed also selects the case: the width uses it before the increment, the planted sample
  // after it. One image in four is 6 pixels wide, and float images with a seed divisible by 3 get
  // the huge sample.
  int seed = 0;
  for (const Case& c : cases)
    for (const auto& n : sizes)
      for (bool blur_alpha : {true, false}) {
        const int width = seed % 4 == 3 ? 6 : 37;
        TestImage src(width, 29, c.src_format, c.bpp), fast(width, 29, c.dst_format, c.bpp),
            passes(width + 1, 30, c.dst_format, c.bpp);
        src.FillRandom(++seed);
        // Neighbouring floats are 256 apart at 3e9, so adding this sample to a running sum and
        // subtracting it later would lose the small values next to it.
        if (imageops::IsFloatCode(c.src_format) && seed % 3 == 0)
          src.At<float>(seed % width, 11, 0) = 3e9f;
        ASSERT_TRUE(TentBlur(&src.view, &fast.view, n[0] + 0.5f, float(n[1]), nullptr, blur_alpha));
        ASSERT_TRUE(
            TentBlur(&src.view, &passes.view, n[0] + 0.5f, float(n[1]), nullptr, blur_alpha));
        // Float results may differ in the last bits near a sample too large to carry sums
        // over, and where the passes leave a skipped alpha of a work image unwritten (its
        // samples then decide how the other channels of a row are summed).
        const bool huge = imageops::IsFloatCode(c.src_format) && (seed % 3 == 0 || !blur_alpha);
        for (int y = 0; y < 29; ++y) {
          const auto what = [&] {
            return ::testing::Message()
                   << c.src_format << "->" << c.dst_format << " " << n[0] << "x" << n[1]
                   << " width " << width << " row " << y << (blur_alpha ? "" : " alpha kept");
          };
          if (!huge) {
            ASSERT_EQ(std::memcmp(fast.view.Row(y), passes.view.Row(y), width * c.bpp), 0)
                << what();
            continue;
          }
          // Counts floats, not pixels, so a pixel of 16 bytes takes four steps. The tolerance is
          // 1e-5 for values up to 1 and relative above that.
          for (int i = 0; i < width * c.bpp / 4; ++i) {
            const float a = reinterpret_cast<const float*>(fast.view.Row(y))[i];
            const float b = reinterpret_cast<const float*>(passes.view.Row(y))[i];
            ASSERT_NEAR(a, b, 1e-5 * std::max(1.0f, std::fabs(b))) << what();
          }
        }
        EXPECT_TRUE(fast.GuardIntact());
      }
}

// A sample too large to carry sums over, far down the frame, touches only the rows whose
// window holds it: the rows above and below stay the blur of the flat rest.
TEST(TentBlur, HugeFloatsStayInTheirNeighbourhood) {
  TestImage src(20, 60, kFormatGrayF, 4), dst(20, 60, kFormatGrayF, 4);
  src.Fill(0.5f);
  // Half of 21 taps is 10, so the infinity at row 45 reaches rows 35 to 55, and 34 and 56 are the
  // nearest rows outside. Were it added to a running sum, removing it would leave inf - inf = NaN
  // in the rows below, which 56 and 59 would show.
  src.Float(7, 45) = INFINITY;
  ASSERT_TRUE(TentBlur(&src.view, &dst.view, 5, 21, nullptr, true));
  for (int y : {0, 30, 34, 56, 59})
    for (int x = 0; x < 20; ++x) ASSERT_NEAR(dst.Float(x, y), 0.5f, 1e-6) << x << "," << y;
  EXPECT_TRUE(std::isinf(dst.Float(7, 45)));
}

// Handed over row by row, the blur is the stored one, every row once and in order; what
// the sweep does not take is refused before any row is passed.
TEST(TentBlur, RowsAreTheStoredBlur) {
  struct Case {
    uint32_t format;
    int bpp;
  };
  struct Rows {
    const TestImage* expected;
    int row_bytes, next = 0;
    bool same = true;
    static void Take(void* context, int32_t y, const void* row) {
      auto* self = static_cast<Rows*>(context);
      // The && stops counting after the first mismatch, so next reaches 23 with same still true
      // only if 23 rows came in order with the expected bytes.
      self->same = self->same && y == self->next++ &&
                   std::memcmp(row, self->expected->view.Row(y), self->row_bytes) == 0;
    }
  };
  int seed = 0;
  for (const Case& c : {Case{kFormatBGRA8, 4}, Case{kFormatARGBF, 16}, Case{kFormatGray8, 1},
                        Case{kFormatGrayF, 4}})
    for (const auto& n : {std::pair{5.0f, 3.0f}, {40.5f, 17.0f}}) {
      TestImage src(37, 23, c.format, c.bpp), stored(37, 23, c.format, c.bpp);
      src.FillRandom(++seed);
      ASSERT_TRUE(TentBlur(&src.view, &stored.view, n.first, n.second, nullptr, true));
      std::vector<uint8_t> row(37 * c.bpp);
      Rows rows{&stored, 37 * c.bpp};
      ASSERT_TRUE(TentBlurRows(&src.view, n.first, n.second, row.data(), &Rows::Take, &rows));
      EXPECT_TRUE(rows.same && rows.next == 23) << c.format << " " << n.first;
    }
  TestImage low(30, 4, kFormatBGRAF, 16), code2(30, 30, 2, 4);
  std::vector<uint8_t> row(30 * 16);
  // No row may be delivered here, so the checker's row size of 0 is not used and next must still
  // be 0 at the end. A size below one tap is refused, where TentBlur would copy.
  Rows none{&low, 0};
  EXPECT_FALSE(TentBlurRows(&low.view, 3, 3, row.data(), &Rows::Take, &none));
  EXPECT_FALSE(TentBlurRows(&code2.view, 3, 3, row.data(), &Rows::Take, &none));
  EXPECT_FALSE(TentBlurRows(&low.view, 0.5f, 3, row.data(), &Rows::Take, &none));
  EXPECT_EQ(none.next, 0);
}

TEST(TentBlur, RefusesSmallImagesAndBadFormats) {
  // The blur replaces the two outer rows and columns by the third. With 4 pixels the third from
  // one side is index 2 and from the other index 1, so no inner range is left to copy from.
  TestImage narrow(4, 30, kFormatBGRA8, 4), low(30, 4, kFormatBGRA8, 4);
  TestImage ok(30, 30, kFormatBGRA8, 4), out(30, 30, kFormatBGRA8, 4);
  TestImage gray(30, 30, kFormatGray8, 1), code2(30, 30, 2, 4);
  EXPECT_FALSE(TentBlur(&narrow.view, &out.view, 3, 3, nullptr, true));
  EXPECT_FALSE(TentBlur(&low.view, &out.view, 3, 3, nullptr, true));
  // Destinations of the source's own size are tried as well, so that the single sweep is also
  // shown to refuse.
  TestImage narrow_out(4, 30, kFormatBGRA8, 4), low_out(30, 4, kFormatBGRA8, 4);
  EXPECT_FALSE(TentBlur(&narrow.view, &narrow_out.view, 3, 3, nullptr, true));
  EXPECT_FALSE(TentBlur(&low.view, &low_out.view, 3, 3, nullptr, true));
  EXPECT_TRUE(narrow_out.GuardIntact() && low_out.GuardIntact());
  EXPECT_FALSE(TentBlur(&ok.view, &gray.view, 3, 3, nullptr, true));
  EXPECT_FALSE(TentBlur(&code2.view, &out.view, 3, 3, nullptr, true));
  EXPECT_FALSE(TentBlur(nullptr, &out.view, 3, 3, nullptr, true));
  EXPECT_TRUE(TentBlur(&ok.view, &out.view, 5, 5, nullptr, true));
  EXPECT_TRUE(out.GuardIntact() && gray.GuardIntact());
}

TEST(CopyReplicateBorder, SmallImageIntoLarger) {
  TestImage src(2, 2, kFormatGray8, 1), dst(6, 6, kFormatGray8, 1);
  const uint8_t values[4] = {1, 2, 3, 4};
  for (int i = 0; i < 4; ++i) src.At<uint8_t>(i % 2, i / 2) = values[i];
  // Output x takes source column x - 2, limited to 0 and 1: column 3 of row 0 gives source (1, 0),
  // which is 2.
  ASSERT_TRUE(CopyReplicateBorder(&src.view, &dst.view, 2, 2));
  const uint8_t expected[6][6] = {{1, 1, 1, 2, 2, 2}, {1, 1, 1, 2, 2, 2}, {1, 1, 1, 2, 2, 2},
                                  {3, 3, 3, 4, 4, 4}, {3, 3, 3, 4, 4, 4}, {3, 3, 3, 4, 4, 4}};
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 6; ++x) EXPECT_EQ(dst.At<uint8_t>(x, y), expected[y][x]);
  EXPECT_TRUE(dst.GuardIntact());
}

TEST(CopyReplicateBorder, InPlaceRebuildsTheOuterBand) {
  TestImage img(8, 7, kFormatARGBF, 16);
  img.FillRandom(9);
  TestImage before(8, 7, kFormatARGBF, 16);
  ASSERT_TRUE(CopyReplicateBorder(&img.view, &before.view, 0, 0));
  ASSERT_TRUE(CopyReplicateBorder(&img.view, &img.view, 2, 1));
  for (int y = 0; y < 7; ++y)
    for (int x = 0; x < 8; ++x) {
      // A margin of 2 keeps columns 2 to 5 of 8, and a margin of 1 keeps rows 1 to 5 of 7; the
      // band outside repeats the nearest of these.
      const int sx = x < 2 ? 2 : x > 5 ? 5 : x, sy = y < 1 ? 1 : y > 5 ? 5 : y;
      EXPECT_EQ(img.At<float>(x, y, 3), before.At<float>(sx, sy, 3));
    }
  EXPECT_TRUE(img.GuardIntact());
}

TEST(CopyReplicateBorder, RefusesWhatDoesNotFit) {
  TestImage src(4, 4, kFormatBGRA8, 4), dst(6, 6, kFormatBGRA8, 4), f(6, 6, kFormatBGRAF, 16);
  TestImage gray4(4, 4, kFormatGray8, 4), code2(4, 4, 2, 4);
  // Two columns of margin plus 4 of source just fill the 6 available, as in the accepted call
  // below; 3 would need 7.
  EXPECT_FALSE(CopyReplicateBorder(&src.view, &dst.view, 3, 1));
  EXPECT_FALSE(CopyReplicateBorder(&src.view, &dst.view, -1, 1));
  EXPECT_FALSE(CopyReplicateBorder(&src.view, &src.view, 2, 0));  // nothing left inside
  EXPECT_FALSE(CopyReplicateBorder(&src.view, &f.view, 1, 1));
  // gray4 and code2 have the 4 bytes per pixel of dst, so a matching pixel size alone is not
  // enough.
  EXPECT_FALSE(CopyReplicateBorder(&gray4.view, &dst.view, 1, 1));
  EXPECT_FALSE(CopyReplicateBorder(&code2.view, &dst.view, 1, 1));
  EXPECT_FALSE(CopyReplicateBorder(nullptr, &dst.view, 1, 1));
  EXPECT_TRUE(CopyReplicateBorder(&src.view, &dst.view, 2, 1));
  EXPECT_TRUE(dst.GuardIntact() && f.GuardIntact());
}

}  // namespace
