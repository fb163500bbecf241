#pragma once
// The library's view of a pixel buffer. Views over host frames never copy pixels; the
// stride is always positive, and top_down tells whether row 0 in memory is the top row of
// the picture (clear for a bottom-up bitmap, as stored bitmaps and loaded stills are).

#include <cstdint>

#include "framework/allocators.h"
#include "framework/effect_contract.h"

class ImageBuffer {
 public:
  ImageBuffer() = default;
  ~ImageBuffer() { Release(); }
  ImageBuffer(const ImageBuffer&) = delete;
  ImageBuffer& operator=(const ImageBuffer&) = delete;

  // Frees owned pixels and empties the view.
  void Release();

  // A view that is not owned. A negative stride (rows going down in memory, pixels at
  // the highest row) is turned around so that data is the lowest row.
  bool Attach(uint8_t* pixels, int32_t width, int32_t height, int32_t stride,
              int32_t bytes_per_pixel, uint32_t format, uint8_t top_down);
  bool AttachHostFrame(const HostFrame* frame);
  void AttachHostFrameCopy(HostFrame frame);
  HostFrame* ToHostFrame(HostFrame* out) const;

  // A view of the width x height part of source starting at column x of row y.
  void AttachSubRect(const ImageBuffer& source, uint32_t x, uint32_t y, uint32_t width,
                     uint32_t height, uint8_t top_down);
  ImageBuffer& AttachCopy(const ImageBuffer& source);

  // An owned image through the holder (which must outlive the buffer).
  bool Allocate(int32_t width, int32_t height, int32_t bytes_per_pixel, MemoryAllocator* holder,
                uint32_t format, uint8_t top_down);

  int32_t AlphaIndex() const { return AlphaChannelOf(format); }

  // True for a view an image operation can safely work on: pixels present, sizes of at
  // least 1 and a stride that holds a whole row.
  bool IsUsable() const;

  uint8_t* Row(int32_t y) const { return data + static_cast<int64_t>(y) * stride; }

  uint8_t* data = nullptr;
  int32_t width = 0;
  int32_t height = 0;
  int32_t stride = 0;
  int32_t pixels_per_row = 0;
  int32_t bytes_per_pixel = 0;
  uint8_t owned = 0;
  uint8_t top_down = 0;
  uint32_t format = 0;
  MemoryAllocator* allocator = nullptr;
};
