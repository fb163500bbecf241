#include "imageops/outline.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "tests/imageops/test_image.h"

namespace {

// An opaque 6 x 4 block in the middle of a transparent frame.
void Picture(TestImage& img, uint32_t format, int w, int h) {
  img.Fill<uint8_t>(0);
  const int alpha = format == kFormatBGRA8 ? 3 : 0;
  for (int y = h / 2 - 2; y < h / 2 + 2; ++y)
    for (int x = w / 2 - 3; x < w / 2 + 3; ++x) img.Byte(x, y, alpha) = 255;
}

TEST(BuildOutline, NoWidthOrSoftnessKeepsTheAlphaInTheColour) {
  for (const uint32_t format : {kFormatBGRA8, kFormatARGB8}) {
    TestImage src = MakeImage(20, 10, format), dst = MakeImage(20, 10, format);
    Picture(src, format, 20, 10);
    ASSERT_TRUE(BuildOutline(&src.view, &dst.view, nullptr, nullptr, 0x00302010, 0, 0, 1));
    const int alpha = format == kFormatBGRA8 ? 3 : 0;
    const uint8_t colour[2][4] = {{0x30, 0x20, 0x10, 0}, {0, 0x10, 0x20, 0x30}};
    for (int y = 0; y < 10; ++y)
      for (int x = 0; x < 20; ++x)
        for (int c = 0; c < 4; ++c)
          ASSERT_EQ(dst.Byte(x, y, c),
                    c == alpha ? src.Byte(x, y, c) : colour[format == kFormatARGB8][c]);
    EXPECT_TRUE(dst.GuardIntact());
  }
}

TEST(BuildOutline, GrowsByTheWidthAndScalesByOpacity) {
  // width 1 of a 100-pixel frame: a 10 x 10 ellipse, reaching 5 pixels right and down
  // and 4 left and up (its anchor is cell 5); opacity 0.5 scales 255 by the byte factor 127.
  TestImage src = MakeImage(100, 40, kFormatBGRA8), dst = MakeImage(100, 40, kFormatBGRA8);
  Picture(src, kFormatBGRA8, 100, 40);
  ASSERT_TRUE(BuildOutline(&src.view, &dst.view, nullptr, nullptr, 0xFFFFFF, 1.0f, 0, 0.5f));
  const int right = 100 / 2 + 2;  // last opaque column
  EXPECT_EQ(dst.Byte(right + 5, 20, 3), 127);
  EXPECT_EQ(dst.Byte(right + 6, 20, 3), 0);
  EXPECT_EQ(dst.Byte(50 - 3 - 4, 20, 3), 127);
  EXPECT_EQ(dst.Byte(50 - 3 - 5, 20, 3), 0);
  EXPECT_EQ(dst.Byte(50, 20 - 2 - 4, 3), 127);
  EXPECT_EQ(dst.Byte(50, 20 - 2 - 5, 3), 0);
  EXPECT_EQ(dst.Byte(50, 20 + 1 + 5, 3), 127);
  EXPECT_EQ(dst.Byte(50, 20 + 1 + 6, 3), 0);
  // Field-based frames grow half as far down.
  FrameInfo info{};
  info.flags = kFrameFieldBased;
  info.field_code = 0;
  ASSERT_TRUE(BuildOutline(&src.view, &dst.view, &info, nullptr, 0xFFFFFF, 1.0f, 0, 1));
  EXPECT_EQ(dst.Byte(right + 5, 20, 3), 255);
  EXPECT_EQ(dst.Byte(50, 20 - 2 - 2, 3), 255);
  EXPECT_EQ(dst.Byte(50, 20 - 2 - 3, 3), 0);
  // Softness 1 blurs over about 10 pixels: the grown edge fades instead of stopping.
  ASSERT_TRUE(BuildOutline(&src.view, &dst.view, nullptr, nullptr, 0xFFFFFF, 1.0f, 1.0f, 1));
  EXPECT_GT(dst.Byte(right + 7, 20, 3), 0);
  EXPECT_LT(dst.Byte(right + 4, 20, 3), 255);
}

TEST(BuildOutline, AGrowthWiderThanTheFrameReachesEveryPixel) {
  // width 250 of a 12-pixel frame: a disc 300 across, which covers the whole frame from
  // any one of its pixels, its far corner included.
  TestImage src = MakeImage(12, 8, kFormatBGRA8), dst = MakeImage(12, 8, kFormatBGRA8);
  src.Fill<uint8_t>(0);
  src.Byte(0, 0, 3) = 255;
  ASSERT_TRUE(BuildOutline(&src.view, &dst.view, nullptr, nullptr, 0, 250.0f, 0, 1));
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 12; ++x) ASSERT_EQ(dst.Byte(x, y, 3), 255) << x << "," << y;
  EXPECT_TRUE(dst.GuardIntact());
}

TEST(BuildOutline, HugeSizesAndOtherFormats) {
  TestImage src = MakeImage(12, 8, kFormatBGRA8), dst = MakeImage(12, 8, kFormatBGRA8);
  Picture(src, kFormatBGRA8, 12, 8);
  ASSERT_TRUE(BuildOutline(&src.view, &dst.view, nullptr, nullptr, 0, 1e30f, 1e30f, 1));
  EXPECT_TRUE(dst.GuardIntact());
  TestImage gray = MakeImage(12, 8, kFormatGray8), gray_dst = MakeImage(12, 8, kFormatGray8);
  EXPECT_FALSE(BuildOutline(&gray.view, &gray_dst.view, nullptr, nullptr, 0, 0, 0, 1));
  EXPECT_FALSE(BuildOutline(nullptr, &dst.view, nullptr, nullptr, 0, 0, 0, 1));
}

}  // namespace
