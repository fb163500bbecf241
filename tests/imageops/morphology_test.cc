/*
 * Checks elliptic dilation and erosion against shapes and extremes worked out in the tests. One
 * test spreads a single pixel to read off the element's outline, and two others recompute the
 * maximum or minimum pixel by pixel, with coordinates clamped to the source edge. InElement
 * supplies membership for the large elements, with separate rules for dilation and erosion. The
 * last test covers arguments that are turned down. The images carry guard bytes around their
 * pixels, which are checked after the calls to catch stray writes.
 */
#include "imageops/morphology.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "test_image.h"

namespace {

// Widths of the element's rows, seen by dilating one lit pixel (the elements are
// symmetric about their anchor for odd sizes).
std::vector<int> RowWidths(bool dilate, int w, int h) {
  // The lit pixel sits at 4 + w / 2 and the element reaches w / 2 to either side, so the shape
  // stays clear of the edges and border replication can't widen it.
  TestImage src(w + 8, h + 8, kFormatGray8, 1), dst(w + 8, h + 8, kFormatGray8, 1);
  // Dilation takes the maximum, so 128 must stand above its background; erosion takes the minimum,
  // so it must stand below. With one background for both, the pixel would vanish in one of them.
  const uint8_t background = dilate ? 0 : 255;
  for (int y = 0; y < h + 8; ++y)
    for (int x = 0; x < w + 8; ++x) src.At<uint8_t>(x, y) = background;
  src.At<uint8_t>(4 + w / 2, 4 + h / 2) = 128;
  EXPECT_TRUE(dilate ? DilateElliptic(&src.view, &dst.view, w, h, nullptr)
                     : ErodeElliptic(&src.view, &dst.view, w, h, nullptr));
  EXPECT_TRUE(dst.GuardIntact());
  std::vector<int> widths;
  for (int y = 0; y < h + 8; ++y) {
    int count = 0;
    for (int x = 0; x < w + 8; ++x) count += dst.At<uint8_t>(x, y) == 128;
    // Rows the shape doesn't touch are dropped, so the list holds the element's own rows from top
    // to bottom.
    if (count) widths.push_back(count);
  }
  return widths;
}

TEST(EllipticElements, RowWidths) {
  struct Case {
    bool dilate;
    int w, h;
    std::vector<int> widths;
  };
  // The same size gives different shapes. At 7x3, one row off centre, dilation has 1 + dx * dx / 9
  // <= 1, so only dx = 0 fits; erosion has dx * dx * 9 / 49 truncated to 0, which holds up to dx =
  // 2 and gives width 5.
  const Case cases[] = {
      {true, 7, 3, {1, 7, 1}},
      {false, 7, 3, {5, 7, 5}},
      {true, 11, 5, {1, 9, 11, 9, 1}},
      {false, 11, 5, {5, 9, 9, 9, 5}},
      {true, 5, 5, {1, 3, 5, 3, 1}},  // the 13-cell disc
      {false, 5, 5, {1, 3, 5, 3, 1}},
      {true, 1, 5, {1, 1, 1, 1, 1}},
      {true, 6, 1, {6}},
      {false, 1, 1, {1}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(RowWidths(c.dilate, c.w, c.h), c.widths)
        << (c.dilate ? "dilate " : "erode ") << c.w << "x" << c.h;
}

TEST(EllipticElements, FourChannelsAndFloats) {
  // The destination is larger than the source, so replication has to follow the source's 20 x 10
  // edge, not the destination's.
  TestImage src(20, 10, kFormatARGBF, 16), dst(24, 12, kFormatARGBF, 16);
  src.FillRandom(4);
  dst.Fill(0.0f);
  ASSERT_TRUE(DilateElliptic(&src.view, &dst.view, 5, 3, nullptr));
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 20; ++x)
      for (int c = 0; c < 4; ++c) {
        float best = src.At<float>(x, y, c);
        // A 5x3 dilation element is a plus: five cells in the middle row and one above and below.
        // Channels are maximised independently.
        for (int dy = -1; dy <= 1; ++dy)
          for (int dx = dy == 0 ? -2 : 0; dx <= (dy == 0 ? 2 : 0); ++dx) {
            const int sx = std::clamp(x + dx, 0, 19), sy = std::clamp(y + dy, 0, 9);
            best = std::max(best, src.At<float>(sx, sy, c));
          }
        ASSERT_EQ(dst.At<float>(x, y, c), best);
      }
  // The destination beyond the source's size is left alone.
  EXPECT_EQ(dst.At<float>(21, 11, 2), 0.0f);
  EXPECT_TRUE(dst.GuardIntact());
}

// The definition, over every cell of the element and the replicated border.
bool InElement(bool dilate, int64_t w, int64_t h, int64_t col, int64_t row) {
  // The anchor is the cell at half the size rounded down, so an even width reaches one cell
  // further left: 300 gives dx from -150 to 149.
  const int64_t rx = w >> 1, ry = h >> 1, dx = col - rx, dy = row - ry;
  if (dilate) {
    const float across = static_cast<float>(dx) * static_cast<float>(dx) /
                         (static_cast<float>(rx) * static_cast<float>(rx));
    const float down = static_cast<float>(dy) * static_cast<float>(dy) /
                       (static_cast<float>(ry) * static_cast<float>(ry));
    // A size of 1 has radius 0, and 0 / 0 is NaN. Counting NaN as inside keeps the whole line; the
    // comparison alone would reject it.
    return std::isnan(across) || std::isnan(down) || across + down <= 1.0f;
  }
  // The division truncates before dy * dy is added, which admits cells an exact ellipse would
  // leave out, so the order of operations matters.
  return static_cast<__int128>(dx * dx) * (h * h) / (w * w) + dy * dy <= ry * ry;
}

TEST(EllipticElements, ElementsLargerThanTheImageKeepTheirShape) {
  struct Case {
    bool dilate;
    int w, h;
  };
  const Case cases[] = {{true, 301, 9},   {true, 9, 301},     {true, 300, 300}, {false, 301, 9},
                        {false, 40, 257}, {false, 100001, 3}, {true, 100001, 3}};
  constexpr int kW = 10, kH = 9;
  TestImage src(kW, kH, kFormatGray8, 1), dst(kW, kH, kFormatGray8, 1);
  src.FillRandom(7);
  for (const Case& c : cases) {
    ASSERT_TRUE(c.dilate ? DilateElliptic(&src.view, &dst.view, c.w, c.h, nullptr)
                         : ErodeElliptic(&src.view, &dst.view, c.w, c.h, nullptr));
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) {
        // Start from the value that loses to every sample, so the first cell inside the element
        // replaces or equals it.
        int best = c.dilate ? 0 : 255;
        for (int row = 0; row < c.h; ++row)
          for (int col = 0; col < c.w; ++col) {
            if (!InElement(c.dilate, c.w, c.h, col, row)) continue;
            // Far cells collapse onto the edge pixel: at x = 0 with width 301, column 0 maps to
            // -150 and reads column 0.
            const int64_t sx = std::clamp<int64_t>(x + col - (c.w >> 1), 0, kW - 1);
            const int64_t sy = std::clamp<int64_t>(y + row - (c.h >> 1), 0, kH - 1);
            const int v = src.At<uint8_t>(static_cast<int>(sx), static_cast<int>(sy));
            best = c.dilate ? std::max(best, v) : std::min(best, v);
          }
        ASSERT_EQ(dst.At<uint8_t>(x, y), best)
            << (c.dilate ? "dilate " : "erode ") << c.w << "x" << c.h << " at " << x << "," << y;
      }
    EXPECT_TRUE(dst.GuardIntact());
  }
}

TEST(EllipticElements, RefusedCalls) {
  TestImage src(10, 10, kFormatBGRA8, 4), dst(10, 10, kFormatBGRA8, 4),
      small(9, 10, kFormatBGRA8, 4);
  TestImage code2(10, 10, 2, 4), mask(10, 10, 2, 1), gray(10, 10, kFormatGray8, 1);
  EXPECT_FALSE(DilateElliptic(&src.view, &dst.view, 0, 3, nullptr));
  EXPECT_FALSE(ErodeElliptic(&src.view, &dst.view, 3, -1, nullptr));
  // The destination is one column narrower than the source.
  EXPECT_FALSE(DilateElliptic(&src.view, &small.view, 3, 3, nullptr));
  EXPECT_FALSE(DilateElliptic(&code2.view, &dst.view, 3, 3, nullptr));
  EXPECT_FALSE(DilateElliptic(&mask.view, &mask.view, 3, 3, nullptr));
  // One-byte format 2 separates the operations: dilation refuses it, while erosion accepts it even
  // with one view as both source and destination.
  EXPECT_TRUE(ErodeElliptic(&mask.view, &mask.view, 3, 3, nullptr));
  EXPECT_FALSE(ErodeElliptic(nullptr, &dst.view, 3, 3, nullptr));
  EXPECT_FALSE(ErodeElliptic(&src.view, &gray.view, 3, 3, nullptr));
  EXPECT_TRUE(dst.GuardIntact() && small.GuardIntact() && gray.GuardIntact());
}

}  // namespace
