#include "host/frame.h"

#include <cstdlib>
#include <cstring>
#include <limits>

namespace host {
namespace {

// Rows start on cache-line boundaries, with padding an effect must not rely on.
constexpr int64_t kRowAlignment = 64;

}  // namespace

int32_t HostBytesPerPixel(uint32_t format) {
  return FourChannelPixelBytes(format);
}

const uint8_t* HostFramePictureRow(const HostFrame& frame, int32_t y) {
  // Memory row r lies at pixels + r * stride, whatever the sign of the stride; it is
  // the picture's top row when the row at pixels is the top row.
  const int32_t memory_row = frame.top_down ? y : frame.height - 1 - y;
  return frame.pixels + int64_t{memory_row} * frame.stride;
}

FrameInfo StillFrameInfo() {
  FrameInfo info{};
  info.flags = kFramePixelAspectValid;
  info.pixel_aspect = 1.0;
  info.field_code = 3;
  return info;
}

void Frame::FreeAligned::operator()(uint8_t* pixels) const {
  std::free(pixels);
}

bool Frame::Allocate(int32_t width, int32_t height, uint32_t format, RowOrder order) {
  *this = Frame();
  const int32_t bytes_per_pixel = HostBytesPerPixel(format);
  if (bytes_per_pixel == 0 || width < 1 || height < 1) return false;
  const int64_t row = int64_t{width} * bytes_per_pixel;
  const int64_t stride = (row + kRowAlignment - 1) / kRowAlignment * kRowAlignment;
  if (stride > std::numeric_limits<int32_t>::max() / height) return false;
  const size_t size = static_cast<size_t>(stride * height);
  void* pixels = std::aligned_alloc(kRowAlignment, size);
  if (pixels == nullptr) return false;
  std::memset(pixels, 0, size);
  pixels_.reset(static_cast<uint8_t*>(pixels));
  width_ = width;
  height_ = height;
  stride_ = static_cast<int32_t>(stride);
  bytes_per_pixel_ = bytes_per_pixel;
  format_ = format;
  order_ = order;
  return true;
}

uint8_t* Frame::PictureRow(int32_t y) const {
  const int32_t memory_row = order_ == RowOrder::kTopDown ? y : height_ - 1 - y;
  return pixels_.get() + int64_t{memory_row} * stride_;
}

HostFrame Frame::ToHostFrame(bool negative_stride) const {
  HostFrame frame{};
  const bool top_down = order_ == RowOrder::kTopDown;
  frame.pixels = pixels_.get();
  frame.stride = stride_;
  frame.top_down = top_down ? 1 : 0;
  if (negative_stride && pixels_ != nullptr) {
    frame.pixels += int64_t{height_ - 1} * stride_;
    frame.stride = -stride_;
    frame.top_down = top_down ? 0 : 1;
  }
  frame.width = width_;
  frame.height = height_;
  frame.bytes_per_pixel = bytes_per_pixel_;
  frame.format = format_;
  return frame;
}

}  // namespace host
