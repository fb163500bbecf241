#include "framework/image_buffer.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(ImageBuffer, NegativeStrideTurnsIntoBottomUpView) {
  std::vector<uint8_t> memory(100 * 4096);
  HostFrame frame{};
  frame.pixels = memory.data() + 99 * 4096;
  frame.width = 1024;
  frame.height = 100;
  frame.stride = -4096;
  frame.bytes_per_pixel = 4;
  frame.format = kFormatBGRA8;
  frame.bottom_up = 0;

  ImageBuffer view;
  ASSERT_TRUE(view.AttachHostFrame(&frame));
  EXPECT_EQ(view.data, memory.data());
  EXPECT_EQ(view.stride, 4096);
  EXPECT_EQ(view.bottom_up, 1);
  EXPECT_EQ(view.owned, 0);

  HostFrame back{};
  view.ToHostFrame(&back);
  EXPECT_EQ(back.pixels, memory.data());
  EXPECT_EQ(back.stride, 4096);
  EXPECT_EQ(back.bottom_up, 1);
}

TEST(ImageBuffer, AllocateWithoutHostPadsRowsTo32Bytes) {
  struct Case {
    int32_t bytes_per_pixel;
    uint32_t format;
    int32_t stride;
    int32_t pixels_per_row;
    uint32_t view_format;
  };
  const Case cases[] = {
      {4, kFormatBGRA8, 416, 104, kFormatBGRA8},
      {16, kFormatBGRAF, 1600, 100, kFormatBGRAF},
      {1, kFormatBGRA8, 128, 128, kFormatGray8},
  };
  MemoryAllocator holder;
  for (const Case& c : cases) {
    ImageBuffer image;
    ASSERT_TRUE(image.Allocate(100, 10, c.bytes_per_pixel, &holder, c.format, 0));
    EXPECT_EQ(image.stride, c.stride);
    EXPECT_EQ(image.pixels_per_row, c.pixels_per_row);
    EXPECT_EQ(image.format, c.view_format);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(image.data) % 32, 0u);
  }
}

TEST(ImageBuffer, AllocateRefusesUnsupportedOrHugeImages) {
  MemoryAllocator holder;
  ImageBuffer image;
  EXPECT_FALSE(image.Allocate(100, 10, 5, &holder, kFormatBGRA8, 0));
  EXPECT_FALSE(image.Allocate(100, 10, 0, &holder, kFormatBGRA8, 0));
  EXPECT_EQ(image.pixels_per_row, 0);
  EXPECT_FALSE(image.Allocate(0, 10, 4, &holder, kFormatBGRA8, 0));
  EXPECT_FALSE(image.Allocate(10, -1, 4, &holder, kFormatBGRA8, 0));
  EXPECT_FALSE(image.Allocate(32768, 32768, 4, &holder, kFormatBGRA8, 0));
  EXPECT_EQ(image.data, nullptr);
}

TEST(ImageBuffer, AlphaIndexFollowsFormat) {
  ImageBuffer image;
  for (uint32_t format : {0u, 3u, 8u}) {
    image.format = format;
    EXPECT_EQ(image.AlphaIndex(), 3) << format;
  }
  for (uint32_t format : {1u, 4u, 6u, 7u, 9u}) {
    image.format = format;
    EXPECT_EQ(image.AlphaIndex(), 0) << format;
  }
}

}  // namespace
