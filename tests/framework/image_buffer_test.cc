/*
 * Exercises ImageBuffer both as the owner of its pixels and as a view of pixels held elsewhere.
 * Allocate takes memory through a MemoryAllocator and sets owned, while the Attach family and its
 * copies leave owned at 0 and name no allocator. The tests pin down how a negative stride is
 * normalised, how rows are padded, how sub-rectangles address their parent, and which fields a
 * refused call leaves behind.
 */
#include "framework/image_buffer.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(ImageBuffer, NegativeStrideTurnsIntoBottomUpView) {
  std::vector<uint8_t> memory(100 * 4096);
  HostFrame frame{};
  // The host points at its first row, the highest in memory, and steps down by 4096. The view
  // starts at the lowest row instead: 99 * 4096 - 99 * 4096 = 0, with a positive stride and
  // top_down flipped from 0 to 1.
  frame.pixels = memory.data() + 99 * 4096;
  frame.width = 1024;
  frame.height = 100;
  frame.stride = -4096;
  frame.bytes_per_pixel = 4;
  frame.format = kFormatBGRA8;
  frame.top_down = 0;

  ImageBuffer view;
  ASSERT_TRUE(view.AttachHostFrame(&frame));
  EXPECT_EQ(view.data, memory.data());
  EXPECT_EQ(view.stride, 4096);
  EXPECT_EQ(view.top_down, 1);
  EXPECT_EQ(view.owned, 0);

  // The way back gives the normalised description, not the negative stride that the host passed
  // in.
  HostFrame back{};
  view.ToHostFrame(&back);
  EXPECT_EQ(back.pixels, memory.data());
  EXPECT_EQ(back.stride, 4096);
  EXPECT_EQ(back.top_down, 1);
}

TEST(ImageBuffer, AllocateWithoutHostPadsRowsTo32Bytes) {
  struct Case {
    int32_t bytes_per_pixel;
    uint32_t format;
    int32_t stride;
    int32_t pixels_per_row;
    uint32_t view_format;
  };
  // 100 pixels of 4 bytes take 400 bytes, rounded up to 13 * 32 = 416, which is room for 104
  // pixels. 1600 is already a multiple of 32. One byte per pixel gives a grey view whatever format
  // was asked for.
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
    // An aligned start together with a stride that is a multiple of 32 puts every row on a 32-byte
    // boundary.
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
  // 32768 * 32768 * 4 is 2^32 bytes, which would wrap to 0 in 32-bit arithmetic.
  EXPECT_FALSE(image.Allocate(32768, 32768, 4, &holder, kFormatBGRA8, 0));
  EXPECT_EQ(image.data, nullptr);
}

TEST(ImageBuffer, AttachFollowsTheStrideSign) {
  alignas(16) static uint8_t memory[10 * 256];
  uint8_t* const lowest = memory;
  uint8_t* const highest = memory + 9 * 256;
  struct Case {
    uint8_t* pixels;
    int32_t stride;
    int32_t bytes_per_pixel;
    uint8_t top_down;
    uint8_t* data;
    int32_t view_stride;
    int32_t pixels_per_row;
    uint8_t view_top_down;
  };
  // pixels_per_row is the size of the stride over bytes_per_pixel, so 256 / 4 = 64 and 256 / 16 =
  // 16, and it is 0 when bytes_per_pixel is 0. A negative stride moves data from highest to lowest
  // and inverts top_down in both directions.
  const Case cases[] = {
      {lowest, 256, 4, 0, lowest, 256, 64, 0},   {lowest, 256, 4, 1, lowest, 256, 64, 1},
      {highest, -256, 4, 0, lowest, 256, 64, 1}, {highest, -256, 4, 1, lowest, 256, 64, 0},
      {lowest, 256, 16, 0, lowest, 256, 16, 0},  {lowest, 256, 1, 0, lowest, 256, 256, 0},
      {lowest, 256, 0, 0, lowest, 256, 0, 0},
  };
  for (const Case& c : cases) {
    ImageBuffer view;
    EXPECT_TRUE(
        view.Attach(c.pixels, 50, 10, c.stride, c.bytes_per_pixel, kFormatBGRA8, c.top_down));
    EXPECT_EQ(view.data, c.data) << c.stride << " " << int{c.top_down};
    EXPECT_EQ(view.stride, c.view_stride);
    EXPECT_EQ(view.pixels_per_row, c.pixels_per_row);
    EXPECT_EQ(view.top_down, c.view_top_down);
    EXPECT_EQ(view.owned, 0);
    EXPECT_EQ(view.allocator, nullptr);
  }
}

TEST(ImageBuffer, SubRectIsAViewIntoItsParent) {
  // An 8 x 6 frame whose pixel (x, y) holds the bytes x, y, 0, 255.
  constexpr int32_t kStride = 40;  // 8 pixels and 8 bytes of padding
  uint8_t memory[6 * kStride] = {};
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 8; ++x) {
      uint8_t* pixel = memory + y * kStride + x * 4;
      pixel[0] = static_cast<uint8_t>(x);
      pixel[1] = static_cast<uint8_t>(y);
      pixel[3] = 255;
    }
  ImageBuffer frame;
  frame.Attach(memory, 8, 6, kStride, 4, kFormatARGB8, 1);

  ImageBuffer part;
  // Stride and format come from the parent, but top_down comes from the last argument, here 0
  // although the parent has 1.
  part.AttachSubRect(frame, 2, 1, 3, 4, 0);
  EXPECT_EQ(part.width, 3);
  EXPECT_EQ(part.height, 4);
  EXPECT_EQ(part.stride, kStride);
  // 40 / 4 = 10: the count spans the parent's whole row with its padding, not the 3 pixels of the
  // part.
  EXPECT_EQ(part.pixels_per_row, 10);
  EXPECT_EQ(part.format, kFormatARGB8);
  EXPECT_EQ(part.top_down, 0);
  EXPECT_EQ(part.owned, 0);
  for (int y = 0; y < part.height; ++y)
    for (int x = 0; x < part.width; ++x) {
      const uint8_t* pixel = part.Row(y) + x * 4;
      EXPECT_EQ(pixel[0], 2 + x);
      EXPECT_EQ(pixel[1], 1 + y);
    }

  // A sub-rectangle of a sub-rectangle, and one of a view without pixels.
  ImageBuffer corner;
  // Offsets add up: (2, 1) in the frame plus (2, 3) in the part is pixel (4, 4) of the frame.
  corner.AttachSubRect(part, 2, 3, 1, 1, 1);
  EXPECT_EQ(corner.data, memory + 4 * kStride + 4 * 4);
  EXPECT_EQ(corner.top_down, 1);
  ImageBuffer empty;
  // The part still points into memory from before, so this also shows that attaching to an empty
  // view clears the old pointer.
  part.AttachSubRect(empty, 1, 1, 2, 2, 0);
  EXPECT_EQ(part.data, nullptr);
}

TEST(ImageBuffer, CopiesAndHostFramesNeverOwnPixels) {
  MemoryAllocator holder;
  ImageBuffer owner;
  ASSERT_TRUE(owner.Allocate(16, 4, 4, &holder, kFormatBGRA8, 1));
  EXPECT_EQ(owner.owned, 1);
  EXPECT_EQ(owner.allocator, &holder);

  ImageBuffer copy;
  copy.AttachCopy(owner);
  EXPECT_EQ(copy.data, owner.data);
  EXPECT_EQ(copy.stride, owner.stride);
  EXPECT_EQ(copy.pixels_per_row, owner.pixels_per_row);
  EXPECT_EQ(copy.top_down, 1);
  EXPECT_EQ(copy.owned, 0);
  EXPECT_EQ(copy.allocator, nullptr);
  copy.Release();  // frees nothing: the owner still frees once, checked by the sanitizers

  HostFrame frame{};
  owner.ToHostFrame(&frame);
  ImageBuffer by_value;
  by_value.AttachHostFrameCopy(frame);
  EXPECT_EQ(by_value.data, owner.data);
  EXPECT_EQ(by_value.owned, 0);
  // A null destination comes back as null, with nothing written.
  EXPECT_EQ(owner.ToHostFrame(nullptr), nullptr);

  ImageBuffer view;
  EXPECT_FALSE(view.AttachHostFrame(nullptr));
  EXPECT_EQ(view.data, nullptr);
  EXPECT_EQ(view.width, 0);
}

TEST(ImageBuffer, FailedAllocationKeepsSizesAndFreesNothing) {
  MemoryAllocator holder;
  ImageBuffer image;
  EXPECT_FALSE(image.Allocate(100, 10, 5, &holder, kFormatBGRA8, 0));
  EXPECT_EQ(image.data, nullptr);
  // The refused call has already recorded the requested size, so a non-zero width does not mean
  // that there are pixels; data does. Release clears the size too.
  EXPECT_EQ(image.width, 100);
  EXPECT_EQ(image.height, 10);
  EXPECT_EQ(image.stride, 0);
  image.Release();
  EXPECT_EQ(image.width, 0);
}

TEST(ImageBuffer, AlphaIndexFollowsFormat) {
  ImageBuffer image;
  // No pixels are attached, as the answer depends on the format field alone.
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
