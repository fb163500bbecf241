/*
 * Describes a block of pixels that is either borrowed or owned through an allocator, and turns
 * attached rows with a negative stride around. Filling the buffer first releases what it held, so
 * one object can serve frame after frame. Only an allocated image sets the ownership flag, and
 * that flag decides whether a release frees the pixels.
 */
#include "framework/image_buffer.h"

#include <cstring>

void ImageBuffer::Release() {
  // The free needs data and allocator, so it comes before both are cleared; afterwards a second
  // call finds nothing to free.
  if (owned && data != nullptr) ImageMemoryFree(allocator, data);
  data = nullptr;
  width = height = stride = pixels_per_row = bytes_per_pixel = 0;
  owned = top_down = 0;
  format = 0;
  allocator = nullptr;
}

bool ImageBuffer::Attach(uint8_t* pixels, int32_t width_in, int32_t height_in, int32_t stride_in,
                         int32_t bytes_per_pixel_in, uint32_t format_in, uint8_t top_down_in) {
  Release();
  width = width_in;
  height = height_in;
  bytes_per_pixel = bytes_per_pixel_in;
  format = format_in;
  if (stride_in < 0) {
    // With height 4 and stride -16, pixels moves by 3 * -16 = -48 bytes to the lowest row, the
    // stride becomes 16 and a top_down of 1 becomes 0.
    if (pixels != nullptr && height_in > 0)
      pixels += static_cast<int64_t>(height_in - 1) * stride_in;
    stride = -stride_in;
    top_down = top_down_in ? 0 : 1;
  } else {
    stride = stride_in;
    top_down = top_down_in;
  }
  data = pixels;
  // Padding counts here: a stride of 64 with 4-byte pixels gives 16, even when width is 15.
  pixels_per_row = bytes_per_pixel > 0 ? stride / bytes_per_pixel : 0;
  return true;
}

bool ImageBuffer::AttachHostFrame(const HostFrame* frame) {
  Release();
  if (frame == nullptr) return false;
  return Attach(frame->pixels, frame->width, frame->height, frame->stride, frame->bytes_per_pixel,
                frame->format, frame->top_down);
}

void ImageBuffer::AttachHostFrameCopy(HostFrame frame) {
  Release();
  Attach(frame.pixels, frame.width, frame.height, frame.stride, frame.bytes_per_pixel, frame.format,
         frame.top_down);
}

HostFrame* ImageBuffer::ToHostFrame(HostFrame* out) const {
  if (out == nullptr) return nullptr;
  out->pixels = data;
  out->width = width;
  out->height = height;
  out->stride = stride;
  out->bytes_per_pixel = bytes_per_pixel;
  std::memset(out->reserved, 0, sizeof out->reserved);
  out->format = format;
  out->top_down = top_down;
  return out;
}

void ImageBuffer::AttachSubRect(const ImageBuffer& source, uint32_t x, uint32_t y, uint32_t w,
                                uint32_t h, uint8_t top_down_in) {
  uint8_t* pixels = nullptr;
  if (source.data != nullptr)
    pixels = source.data + static_cast<int64_t>(y) * source.stride +
             static_cast<int64_t>(x) * source.bytes_per_pixel;
  // Attach clears this buffer before it stores anything, so these values are read first in case
  // source is this same borrowed view.
  const int32_t source_stride = source.stride;
  const int32_t source_bpp = source.bytes_per_pixel;
  const uint32_t source_format = source.format;
  Attach(pixels, static_cast<int32_t>(w), static_cast<int32_t>(h), source_stride, source_bpp,
         source_format, top_down_in);
}

ImageBuffer& ImageBuffer::AttachCopy(const ImageBuffer& source) {
  if (&source == this) return *this;
  Release();
  // The owned flag and allocator stay cleared by Release, so source alone frees the pixels and
  // must outlive this view.
  data = source.data;
  width = source.width;
  height = source.height;
  stride = source.stride;
  pixels_per_row = source.pixels_per_row;
  bytes_per_pixel = source.bytes_per_pixel;
  top_down = source.top_down;
  format = source.format;
  return *this;
}

bool ImageBuffer::Allocate(int32_t width_in, int32_t height_in, int32_t bytes_per_pixel_in,
                           MemoryAllocator* holder, uint32_t format_in, uint8_t top_down_in) {
  Release();
  allocator = holder;
  owned = 1;
  width = width_in;
  height = height_in;
  bytes_per_pixel = bytes_per_pixel_in;
  void* block = nullptr;
  // On failure data is null while the sizes and the owned flag stay set; Release tests data, so
  // nothing is freed.
  ImageMemoryAllocate(holder, &block, width, height, bytes_per_pixel, &stride);
  data = static_cast<uint8_t*>(block);
  pixels_per_row = bytes_per_pixel > 0 ? stride / bytes_per_pixel : 0;
  format = bytes_per_pixel == 1 ? kFormatGray8 : format_in;
  top_down = top_down_in;
  return data != nullptr;
}

bool ImageBuffer::IsUsable() const {
  return data != nullptr && width > 0 && height > 0 && bytes_per_pixel > 0 &&
         static_cast<int64_t>(width) * bytes_per_pixel <= stride;
}
