#include "imageops/shape_drawing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <random>
#include <set>
#include <utility>
#include <vector>

#include "tests/imageops/test_image.h"

namespace {

using Cells = std::set<std::pair<int, int>>;

// The pixels of a gray image that hold 255.
Cells SetPixels(TestImage& img, int w, int h) {
  Cells out;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (img.Byte(x, y) == 255) out.insert({x, y});
  return out;
}

TEST(DrawLine, SetsTheRunsOfEachRow) {
  struct Case {
    int x0, y0, x1, y1;
    Cells expected;
  };
  const Case cases[] = {
      {5, 2, 1, 2, {{1, 2}, {2, 2}, {3, 2}, {4, 2}, {5, 2}}},
      {3, 0, 3, 4, {{3, 0}, {3, 1}, {3, 2}, {3, 3}, {3, 4}}},
      // Ends beyond the right and bottom edges land on the last column and row, below
      // zero on the first.
      {4, 1, 40, 1, {{4, 1}, {5, 1}, {6, 1}, {7, 1}}},
      {2, -3, 2, 9, {{2, 0}, {2, 1}, {2, 2}, {2, 3}, {2, 4}, {2, 5}}},
      {9, 9, 9, 9, {{7, 5}}},
      // Slanted: t = r / 2 of dx = 6 gives columns 0, 3, 6, joined row to row.
      {0, 0, 6, 2, {{0, 0}, {0, 1}, {1, 1}, {2, 1}, {3, 1}, {3, 2}, {4, 2}, {5, 2}, {6, 2}}},
      // Upward and leftward: rows 4 to 1 end at columns 6, 4 (of 4.67), 3 (of 3.33), 2.
      {6, 4, 2, 1, {{6, 4}, {4, 3}, {5, 3}, {6, 3}, {3, 2}, {4, 2}, {2, 1}, {3, 1}}},
  };
  for (const Case& c : cases) {
    TestImage img = MakeImage(8, 6, kFormatGray8);
    img.Fill<uint8_t>(0);
    ASSERT_TRUE(DrawLine(&img.view, c.x0, c.y0, c.x1, c.y1, 0xFF));
    EXPECT_EQ(SetPixels(img, 8, 6), c.expected)
        << c.x0 << "," << c.y0 << " " << c.x1 << "," << c.y1;
    EXPECT_TRUE(img.GuardIntact());
  }
}

TEST(DrawLine, WritesTheColourWordInEveryFormat) {
  const uint32_t colour = 0x40302010;  // r 0x10, g 0x20, b 0x30, a 0x40
  struct Case {
    uint32_t format;
    std::vector<uint8_t> bytes;  // byte formats
    std::vector<float> floats;   // float formats
  };
  const float k = 0.003921569f;
  const Case cases[] = {
      {kFormatBGRA8, {0x30, 0x20, 0x10, 0x40}, {}},
      {kFormatARGB8, {0x40, 0x10, 0x20, 0x30}, {}},
      {kFormatGray8, {0x10}, {}},
      {kFormatBGRAF, {}, {48 * k, 32 * k, 16 * k, 64 * k}},
      {kFormatARGBF, {}, {64 * k, 16 * k, 32 * k, 48 * k}},
      {kFormatGrayF, {}, {16 * k}},
  };
  for (const Case& c : cases) {
    TestImage img = MakeImage(3, 2, c.format);
    ASSERT_TRUE(DrawLine(&img.view, 1, 1, 1, 1, colour));
    for (size_t i = 0; i < c.bytes.size(); ++i) EXPECT_EQ(img.Byte(1, 1, int(i)), c.bytes[i]);
    for (size_t i = 0; i < c.floats.size(); ++i) EXPECT_EQ(img.Float(1, 1, int(i)), c.floats[i]);
    EXPECT_TRUE(img.GuardIntact());
  }
}

TEST(DrawLine, RefusesWhatItCannotWriteSafely) {
  for (uint32_t format : {2u, 5u, 8u}) {
    TestImage img(4, 4, format, 4);
    EXPECT_FALSE(DrawLine(&img.view, 0, 0, 3, 3, 0xFFFFFFFF));
    EXPECT_FALSE(FillOutsideOutline(&img.view, 0, 0xFFFFFFFF));
    EXPECT_TRUE(img.GuardIntact());
  }
  // The pixel size follows the format: a float format in a view of 4-byte rows would
  // write past each row.
  TestImage narrow(4, 4, kFormatBGRAF, 4);
  EXPECT_FALSE(DrawLine(&narrow.view, 0, 0, 3, 3, 0xFFFFFFFF));
  EXPECT_FALSE(FillOutsideOutline(&narrow.view, 0, 0xFFFFFFFF));
  EXPECT_TRUE(narrow.GuardIntact());
  ImageBuffer empty;
  EXPECT_FALSE(DrawLine(&empty, 0, 0, 0, 0, 0));
  EXPECT_FALSE(FillOutsideOutline(&empty, 0, 0));
  EXPECT_FALSE(DrawLine(nullptr, 0, 0, 0, 0, 0));
  EXPECT_FALSE(FillOutsideOutline(nullptr, 0, 0));
}

TEST(FillOutsideOutline, FillsEachRowFromBothEnds) {
  TestImage img = MakeImage(10, 3, kFormatGray8);
  img.Fill<uint8_t>(9);
  img.Byte(2, 0) = img.Byte(7, 0) = 200;  // outline at 2 and 7
  img.Byte(4, 2) = 200;                   // a single outline pixel
  ASSERT_TRUE(FillOutsideOutline(&img.view, 200, 50));
  const char* expected[3] = {"FF#AAAA#FF", "FFFFFFFFFF", "FFFF#FFFFF"};
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 10; ++x) {
      const char e = expected[y][x];
      EXPECT_EQ(img.Byte(x, y), e == 'F' ? 50 : e == '#' ? 200 : 9) << x << "," << y;
    }
  EXPECT_TRUE(img.GuardIntact());
}

TEST(FillOutsideOutline, WideRowsInEveryFormat) {
  // Outline pairs on and around the ends and the 32-pixel blocks of the float scan.
  const int pairs[][2] = {{0, 100}, {31, 32}, {32, 63}, {64, 64}, {1, 99}, {5, 95}, {-1, -1}};
  const int w = 101, h = static_cast<int>(std::size(pairs));
  for (const uint32_t format :
       {kFormatBGRA8, kFormatARGB8, kFormatBGRAF, kFormatARGBF, kFormatGray8, kFormatGrayF}) {
    TestImage img = MakeImage(w, h, format);
    for (int y = 0; y < h; ++y) {
      DrawLine(&img.view, 0, y, w - 1, y, 0x11223344);
      for (const int x : pairs[y])
        if (x >= 0) DrawLine(&img.view, x, y, x, y, 0xFFFFFFFF);
    }
    ASSERT_TRUE(FillOutsideOutline(&img.view, 0xFFFFFFFF, 0));
    TestImage inside = MakeImage(1, 1, format), outline = MakeImage(1, 1, format),
              filled = MakeImage(1, 1, format);
    DrawLine(&inside.view, 0, 0, 0, 0, 0x11223344);
    DrawLine(&outline.view, 0, 0, 0, 0, 0xFFFFFFFF);
    DrawLine(&filled.view, 0, 0, 0, 0, 0);
    const int bpp = BytesPerPixel(format);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const int first = pairs[y][0], last = pairs[y][1];
        const TestImage& expected = first < 0 || x < first || x > last ? filled
                                    : x == first || x == last          ? outline
                                                                       : inside;
        ASSERT_EQ(std::memcmp(img.view.Row(y) + x * bpp, expected.view.data, bpp), 0)
            << format << " " << x << "," << y;
      }
    EXPECT_TRUE(img.GuardIntact());
  }
}

TEST(FillOutsideOutline, ComparesWholePixelsExactly) {
  // Four-channel pixels match only when every sample does; floats as numbers.
  TestImage bytes = MakeImage(5, 1, kFormatBGRA8);
  bytes.Fill<uint8_t>(0);
  DrawLine(&bytes.view, 3, 0, 3, 0, 0xFF0000FF);
  bytes.Byte(1, 0, 2) = 0xFF;  // red only: not the outline's pixel
  ASSERT_TRUE(FillOutsideOutline(&bytes.view, 0xFF0000FF, 0x01010101));
  EXPECT_EQ(bytes.Byte(1, 0, 2), 1);
  EXPECT_EQ(bytes.Byte(3, 0, 3), 0xFF);
  EXPECT_EQ(bytes.Byte(4, 0, 0), 1);

  TestImage floats = MakeImage(6, 1, kFormatGrayF);
  floats.Fill<float>(0.5f);
  DrawLine(&floats.view, 1, 0, 1, 0, 0xFF);
  floats.Float(4, 0) = std::nextafter(1.0f, 2.0f);
  ASSERT_TRUE(FillOutsideOutline(&floats.view, 0xFF, 0));
  // Only column 1 holds 1.0 exactly; the fill from the right end runs past column 4.
  const float expected[6] = {0, 1, 0, 0, 0, 0};
  for (int x = 0; x < 6; ++x) EXPECT_EQ(floats.Float(x, 0), expected[x]) << x;
  EXPECT_TRUE(floats.GuardIntact());
}

// The one-pass region against its plain form (rows set to the inside colour, the lines
// drawn, the outside filled) on random lines: chains as outlines are drawn, loose lines,
// ends off the image, in odd widths with padded rows.
TEST(DrawOutlinedRegion, MatchesFillDrawAndFillOutside) {
  const struct { int w, h; } sizes[] = {{1, 1}, {7, 5}, {33, 40}, {101, 9}, {1, 12}};
  const struct {
    uint32_t outline, inside;
  } colours[] = {{0, 0xFFFFFFFF}, {0xFFFFFFFF, 0}, {0xFFFFFFFF, 0x11223344}, {0x80, 0x80}};
  std::mt19937 rng(7);
  for (const uint32_t format :
       {kFormatBGRA8, kFormatARGB8, kFormatBGRAF, kFormatARGBF, kFormatGray8, kFormatGrayF})
    for (const auto& size : sizes)
      for (const auto& colour : colours)
        for (int trial = 0; trial < 4; ++trial) {
          SCOPED_TRACE(testing::Message() << format << " " << size.w << "x" << size.h << " "
                                          << colour.outline << " trial " << trial);
          std::uniform_int_distribution<int32_t> x(-4, size.w + 4), y(-4, size.h + 4);
          std::vector<PixelLine> lines;
          PixelLine chain{x(rng), y(rng), x(rng), y(rng)};
          for (int i = 0; i < 3 + trial * 5; ++i) {
            lines.push_back(chain);
            chain = {chain.x1, chain.y1, x(rng), y(rng)};
            if (i % 4 == 3) lines.push_back({x(rng), y(rng), x(rng), y(rng)});
          }
          TestImage fast = MakeImage(size.w, size.h, format),
                    plain = MakeImage(size.w, size.h, format);
          fast.FillRandom(trial);
          ASSERT_TRUE(DrawOutlinedRegion(&fast.view, lines.data(), lines.size(), colour.outline,
                                         colour.inside));
          for (int r = 0; r < size.h; ++r)
            DrawLine(&plain.view, 0, r, size.w - 1, r, colour.inside);
          for (const PixelLine& l : lines)
            DrawLine(&plain.view, l.x0, l.y0, l.x1, l.y1, colour.outline);
          ASSERT_TRUE(FillOutsideOutline(&plain.view, colour.outline, colour.outline));
          ASSERT_TRUE(fast.SamePixels(plain));
          EXPECT_TRUE(fast.GuardIntact());
        }
  // Without lines every row is outside.
  TestImage none = MakeImage(9, 3, kFormatGray8);
  ASSERT_TRUE(DrawOutlinedRegion(&none.view, nullptr, 0, 0x40, 0xFF));
  for (uint8_t v : none.Pixels()) EXPECT_EQ(v, 0x40);
}

TEST(DrawOutlinedRegion, RefusesWhatTheFillRefuses) {
  const PixelLine line{0, 0, 3, 3};
  for (uint32_t format : {2u, 5u, 8u}) {
    TestImage img(4, 4, format, 4);
    EXPECT_FALSE(DrawOutlinedRegion(&img.view, &line, 1, 0, 0xFFFFFFFF));
    EXPECT_TRUE(img.GuardIntact());
  }
  TestImage narrow(4, 4, kFormatBGRAF, 4);
  EXPECT_FALSE(DrawOutlinedRegion(&narrow.view, &line, 1, 0, 0xFFFFFFFF));
  EXPECT_TRUE(narrow.GuardIntact());
  // Float rows a stride apart that is not whole samples.
  std::vector<float> floats(4 * 5, 0.5f);
  ImageBuffer odd;
  odd.Attach(reinterpret_cast<uint8_t*>(floats.data()), 4, 4, 18, 4, kFormatGrayF, 0);
  EXPECT_FALSE(DrawOutlinedRegion(&odd, &line, 1, 0, 0xFFFFFFFF));
  for (float v : floats) EXPECT_EQ(v, 0.5f);
  TestImage gray = MakeImage(4, 4, kFormatGray8);
  EXPECT_FALSE(DrawOutlinedRegion(&gray.view, nullptr, 1, 0, 0xFFFFFFFF));
  EXPECT_FALSE(DrawOutlinedRegion(nullptr, &line, 1, 0, 0xFFFFFFFF));
}

TEST(QuadraticBezierPoint, ClampsAndInterpolates) {
  const PointF p0{0, 0}, p1{4, 8}, p2{8, 0};
  const struct {
    float t;
    PointF expected;
  } cases[] = {{-1, p0}, {0, p0}, {2, p2}, {1, p2}, {0.5f, {4, 4}}, {0.25f, {2, 3}}, {NAN, p0}};
  for (const auto& c : cases) {
    const PointF p = QuadraticBezierPoint(p0, p1, p2, c.t);
    EXPECT_EQ(p.x, c.expected.x) << c.t;
    EXPECT_EQ(p.y, c.expected.y) << c.t;
  }
}

}  // namespace
