#pragma once
// A frame in the host's memory: the pixels of one picture in one of the host's pixel
// formats, with its rows stored top-down or bottom-up, and the HostFrame records that
// describe it to an effect.

#include <cstdint>
#include <memory>

#include "framework/effect_contract.h"

namespace host {

enum class RowOrder { kTopDown, kBottomUp };

// Bytes per pixel of the formats the host hands to effects (0, 1, 3, 4); 0 for others.
int32_t HostBytesPerPixel(uint32_t format);

// Row y of the picture, counted from its top, of any HostFrame: a negative stride and
// the top-down flag are both taken into account. The frame must have rows.
const uint8_t* HostFramePictureRow(const HostFrame& frame, int32_t y);

// The FrameInfo of one still frame: progressive (field code 3), square pixels (pixel
// aspect valid, 1.0), at time 0 of an effect without duration.
FrameInfo StillFrameInfo();

class Frame {
 public:
  // Zero-filled pixels of width x height in format (0, 1, 3 or 4). False, with the
  // frame left empty, for another format, a size below 1 or a frame too large for a
  // 32-bit stride and offsets.
  bool Allocate(int32_t width, int32_t height, uint32_t format, RowOrder order);

  // The frame as an effect sees it. With negative_stride the same memory is described
  // from its highest row downwards, as some hosts do.
  HostFrame ToHostFrame(bool negative_stride = false) const;

  // Row y of the picture, counted from its top.
  uint8_t* PictureRow(int32_t y) const;

  int32_t width() const { return width_; }
  int32_t height() const { return height_; }
  int32_t stride() const { return stride_; }
  int32_t bytes_per_pixel() const { return bytes_per_pixel_; }
  uint32_t format() const { return format_; }
  RowOrder order() const { return order_; }
  bool empty() const { return pixels_ == nullptr; }

 private:
  struct FreeAligned {
    void operator()(uint8_t* pixels) const;
  };

  std::unique_ptr<uint8_t, FreeAligned> pixels_;
  int32_t width_ = 0;
  int32_t height_ = 0;
  int32_t stride_ = 0;
  int32_t bytes_per_pixel_ = 0;
  uint32_t format_ = 0;
  RowOrder order_ = RowOrder::kTopDown;
};

}  // namespace host
