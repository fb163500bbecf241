// The spotlight's region mask: a table of quadrilaterals, curves and feathers on small
// frames, the degenerate shapes, the row order, and the two feather sizes around the
// 30-pixel limit.

#include "effects/motion/spotlight_mask.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "framework/allocators.h"
#include "imageops/convolution_filters.h"
#include "imageops/curved_quad_mask.h"
#include "imageops/resize.h"

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

struct Source {
  Source(int32_t w, int32_t h, uint32_t format = kFormatBGRA8, bool top_down = true)
      : pixels(static_cast<size_t>(w) * h * 16) {
    const int32_t bpp = format == kFormatBGRAF || format == kFormatARGBF ? 16 : 4;
    view.Attach(pixels.data(), w, h, w * bpp, bpp, format, top_down ? 1 : 0);
  }
  std::vector<uint8_t> pixels;
  ImageBuffer view;
};

// The mask value at pixel (x, y) of memory row y, 0..255.
float At(const ImageBuffer& mask, int32_t x, int32_t y) {
  const uint8_t* row = mask.data + static_cast<ptrdiff_t>(y) * mask.stride;
  if (mask.format == kFormatGrayF) return reinterpret_cast<const float*>(row)[x] * 255.0f;
  return row[x];
}

struct MaskCase {
  const char* label;
  float corners[8];
  float curve, amount;
  // Pixels and what they hold: 255 inside, 0 outside, -1 strictly between.
  struct Probe {
    int32_t x, y;
    float value;
  };
  std::vector<Probe> probes;
};

constexpr float kDefaultCorners[8] = {0.05f, 0.05f, 0.95f, 0.05f, 0.05f, 0.95f, 0.95f, 0.95f};

// A 100 x 60 frame.
const MaskCase kCases[] = {
    {"straight quad: inside, its outline and beyond are outside",
     {0.05f, 0.05f, 0.95f, 0.05f, 0.05f, 0.95f, 0.95f, 0.95f},
     0,
     0,
     {{50, 30, 255}, {5, 30, 0}, {6, 30, 255}, {2, 2, 0}}},
    {"whole frame: only the first and last rows and columns are outside",
     {0, 0, 1, 0, 0, 1, 1, 1},
     0,
     0,
     {{0, 30, 0}, {99, 30, 0}, {1, 1, 255}, {98, 58, 255}}},
    {"corners beyond the frame are held to its edges",
     {-1, -2, 3, 0, kNaN, 5, 2, 2},
     0,
     0,
     {{0, 30, 0}, {99, 30, 0}, {1, 1, 255}, {98, 58, 255}}},
    {"curve 100: four arcs through the edge midpoints",
     {0, 0, 1, 0, 0, 1, 1, 1},
     1,
     0,
     {{50, 30, 255}, {8, 5, 0}, {50, 1, 255}, {1, 30, 255}}},
    {"all corners equal: nothing inside",
     {0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f},
     0.5f,
     0,
     {{50, 30, 0}, {0, 0, 0}, {99, 59, 0}, {51, 30, 0}}},
    {"self-crossing corners: rows end at the outline, no value but the two",
     {0.9f, 0.1f, 0.1f, 0.1f, 0.1f, 0.9f, 0.9f, 0.9f},
     0,
     0,
     {{50, 0, 0}, {0, 30, 0}}},
    {"a shape in the top half leaves the rows below it outside",
     {0.2f, 0.1f, 0.8f, 0.1f, 0.2f, 0.4f, 0.8f, 0.4f},
     0,
     0,
     {{50, 15, 255}, {50, 40, 0}, {50, 59, 0}, {50, 2, 0}}},
    {"feather softens the border, the centre stays inside",
     {0.2f, 0.2f, 0.8f, 0.2f, 0.2f, 0.8f, 0.8f, 0.8f},
     0,
     0.2f,
     {{50, 30, 255}, {20, 30, -1}, {0, 0, 0}, {50, 12, -1}}},
};

TEST(SpotlightMask, ShapesCurvesAndFeathers) {
  MemoryAllocator allocator(nullptr);
  for (const uint32_t format : {uint32_t{kFormatBGRA8}, uint32_t{kFormatBGRAF}}) {
    for (const MaskCase& c : kCases) {
      Source source(100, 60, format);
      ImageBuffer mask;
      ASSERT_TRUE(BuildSpotlightMask(&source.view, &mask, &allocator, nullptr, c.corners, c.curve,
                                     c.amount, true))
          << c.label;
      ASSERT_EQ(mask.width, 100);
      ASSERT_EQ(mask.height, 60);
      EXPECT_EQ(mask.format, format == kFormatBGRA8 ? uint32_t{kFormatGray8} : kFormatGrayF);
      for (const MaskCase::Probe& p : c.probes) {
        const float v = At(mask, p.x, p.y);
        if (p.value < 0) {
          EXPECT_GT(v, 0.5f) << c.label << " at " << p.x << ", " << p.y;
          EXPECT_LT(v, 254.5f) << c.label << " at " << p.x << ", " << p.y;
        } else {
          EXPECT_NEAR(v, p.value, 1e-3f) << c.label << " at " << p.x << ", " << p.y;
        }
      }
      bool only_two = true;
      for (int32_t y = 0; y < 60 && c.amount == 0; ++y)
        for (int32_t x = 0; x < 100; ++x)
          only_two = only_two && (At(mask, x, y) == 0 || At(mask, x, y) == 255);
      EXPECT_TRUE(only_two) << c.label;

      // Outside set: the same matte the other way round.
      ImageBuffer inverted;
      BuildSpotlightMask(&source.view, &inverted, &allocator, nullptr, c.corners, c.curve, c.amount,
                         false);
      for (const MaskCase::Probe& p : c.probes)
        EXPECT_NEAR(At(inverted, p.x, p.y), 255.0f - At(mask, p.x, p.y), 1.0f) << c.label;
    }
  }
}

TEST(SpotlightMask, BottomUpFramesTurnTheCornersOver) {
  MemoryAllocator allocator(nullptr);
  const float top_half[8] = {0.2f, 0.1f, 0.8f, 0.1f, 0.2f, 0.4f, 0.8f, 0.4f};
  Source source(100, 60, kFormatBGRA8, false);
  ImageBuffer mask;
  ASSERT_TRUE(BuildSpotlightMask(&source.view, &mask, &allocator, nullptr, top_half, 0, 0, true));
  EXPECT_EQ(mask.top_down, 0);
  // The picture's top rows are the last in memory.
  EXPECT_EQ(At(mask, 50, 60 - 1 - 15), 255);
  EXPECT_EQ(At(mask, 50, 15), 0);
}

// The matte blurred at full size up to a blur size of 30 pixels and through the reduced
// size above it: 75 rows at feather amount 1 give exactly 30, 100 rows give 40.
TEST(SpotlightMask, FeatherAtAndAboveThirtyPixels) {
  MemoryAllocator allocator(nullptr);
  const float corners[8] = {0.3f, 0.3f, 0.7f, 0.3f, 0.3f, 0.7f, 0.7f, 0.7f};
  for (const int32_t h : {75, 100}) {
    Source source(120, h);
    ImageBuffer mask, expected, small;
    ASSERT_TRUE(
        BuildSpotlightMask(&source.view, &mask, &allocator, nullptr, corners, 0.4f, 1.0f, true));
    ASSERT_TRUE(DrawCurvedQuadMatte(&source.view, &expected, &allocator, corners, 0.4f, true));
    if (h == 75) {
      ASSERT_TRUE(TentBlur(&expected, &expected, 30, 30, &allocator, true));
    } else {
      const int32_t whole[4] = {0, 0, 120, h}, reduced[4] = {0, 0, 90, 75};
      ASSERT_TRUE(small.Allocate(90, 75, 1, &allocator, kFormatGray8, 1));
      ASSERT_TRUE(ResizeRect(&expected, &small, whole, reduced));
      ASSERT_TRUE(TentBlur(&small, &small, 30, 30, &allocator, true));
      ASSERT_TRUE(ResizeRect(&small, &expected, reduced, whole));
    }
    for (int32_t y = 0; y < h; ++y)
      for (int32_t x = 0; x < 120; ++x) ASSERT_EQ(At(mask, x, y), At(expected, x, y)) << h;
  }
}

// A field doubles the blur size and halves it down the columns; a wide pixel aspect widens
// it across; neither size drops below 3.
TEST(SpotlightMask, FeatherSizes) {
  imageops::FrameShape progressive, field{1.0f, true}, wide{2.0f, false};
  EXPECT_FLOAT_EQ(SpotlightFeatherSize(100, 0.5f, progressive), 20.0f);
  EXPECT_FLOAT_EQ(SpotlightFeatherSize(100, 0.5f, field), 40.0f);
  EXPECT_FLOAT_EQ(SpotlightFeatherDown(40.0f, field), 20.0f);
  EXPECT_FLOAT_EQ(SpotlightFeatherAcross(20.0f, wide), 40.0f);
  EXPECT_FLOAT_EQ(SpotlightFeatherAcross(0.5f, progressive), 3.0f);
  EXPECT_FLOAT_EQ(SpotlightFeatherDown(1.0f, field), 3.0f);
}

// Frames down to one pixel, feather and curve at their limits: a mask of the frame's size
// and nothing else written.
TEST(SpotlightMask, TinyFramesAndLimits) {
  MemoryAllocator allocator(nullptr);
  for (const auto& size : {std::pair{1, 1}, {2, 1}, {1, 2}, {3, 3}, {1, 200}, {200, 1}}) {
    for (const float amount : {0.0f, 0.0002f, 2.0f}) {
      Source source(size.first, size.second);
      ImageBuffer mask;
      ASSERT_TRUE(BuildSpotlightMask(&source.view, &mask, &allocator, nullptr, kDefaultCorners,
                                     1.0f, amount, true));
      EXPECT_EQ(mask.width, size.first);
      EXPECT_EQ(mask.height, size.second);
    }
  }
  Source gray(8, 8, kFormatGray8);
  ImageBuffer mask;
  EXPECT_FALSE(
      BuildSpotlightMask(&gray.view, &mask, &allocator, nullptr, kDefaultCorners, 0, 0, true));
  EXPECT_EQ(mask.data, nullptr);
}

}  // namespace
