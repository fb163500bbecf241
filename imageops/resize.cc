/*
 * Scales a rectangle of one image onto a rectangle of another with the kit's cubic resizer.
 * ResizeRect derives sample type and channel count from pixel size and format code, checks both
 * rectangles, then allocates the scratch memory the kit works in. ResizeImage goes the same way
 * with rectangles covering both images.
 */
#include "imageops/resize.h"

#include "kit/cubic_resize.h"
#include "kit/work_buffer.h"

namespace {

// Width and height of a rectangle that lies inside the image, else false.
bool RectInside(const ImageBuffer& image, const int32_t rect[4], int64_t* width, int64_t* height) {
  *width = int64_t{rect[2]} - rect[0];
  *height = int64_t{rect[3]} - rect[1];
  // The differences are taken in 64 bits, so extreme corner values cannot wrap into a plausible
  // size.
  return *width >= 1 && *height >= 1 && rect[0] >= 0 && rect[1] >= 0 && rect[2] <= image.width &&
         rect[3] <= image.height;
}

}  // namespace

bool ResizeRect(const ImageBuffer* src, ImageBuffer* dst, const int32_t srcRect[4],
                const int32_t dstRect[4]) {
  if (src == nullptr || dst == nullptr || srcRect == nullptr || dstRect == nullptr) return false;
  const int32_t bpp = src->bytes_per_pixel;
  if (bpp != dst->bytes_per_pixel) return false;
  const uint32_t code = src->format;
  bool is_float;
  int channels;
  // Four bytes may be one float or four byte channels, so the format code decides; one-byte pixels
  // pass whatever their code.
  if (bpp == 4 && code == kFormatGrayF) {
    is_float = true;
    channels = 1;
  } else if (bpp == 1) {
    is_float = false;
    channels = 1;
  } else if (bpp == 4 && (code == kFormatBGRA8 || code == kFormatARGB8)) {
    is_float = false;
    channels = 4;
  } else if (bpp == 16 && (code == kFormatBGRAF || code == kFormatARGBF)) {
    is_float = true;
    channels = 4;
  } else {
    // Returns before the usability and rectangle checks, so true here does not mean that dst was
    // written.
    return true;
  }
  if (!src->IsUsable() || !dst->IsUsable()) return false;
  int64_t sw, sh, dw, dh;
  // From here on all four sizes are at least 1 and no larger than their images, so the divisions
  // and the casts to int below hold.
  if (!RectInside(*src, srcRect, &sw, &sh) || !RectInside(*dst, dstRect, &dw, &dh)) return false;
  // Destination over source: 100 columns onto 200 give 2.0.
  const double x_factor = static_cast<double>(dw) / static_cast<double>(sw);
  const double y_factor = static_cast<double>(dh) / static_cast<double>(sh);

  std::size_t unit = 0;
  if (kit::CubicResizeBufferUnit(static_cast<int>(dw), channels, &unit) != kit::kOk) return false;
  kit::WorkBuffer<uint8_t> buffer(4 * unit);
  if (!buffer) return false;
  // The kit gets the rectangle's first pixel and size but the whole image's stride, so it steps
  // over the pixels beside the rectangle.
  const uint8_t* from = src->Row(srcRect[1]) + static_cast<int64_t>(srcRect[0]) * bpp;
  uint8_t* to = dst->Row(dstRect[1]) + static_cast<int64_t>(dstRect[0]) * bpp;
  const kit::Status status =
      is_float ? kit::CubicResize32f(reinterpret_cast<const float*>(from), src->stride,
                                     static_cast<int>(sw), static_cast<int>(sh),
                                     reinterpret_cast<float*>(to), dst->stride,
                                     static_cast<int>(dw), static_cast<int>(dh), channels, x_factor,
                                     y_factor, buffer.get(), 4 * unit)
               : kit::CubicResize8u(from, src->stride, static_cast<int>(sw), static_cast<int>(sh),
                                    to, dst->stride, static_cast<int>(dw), static_cast<int>(dh),
                                    channels, x_factor, y_factor, buffer.get(), 4 * unit);
  return status == kit::kOk;
}

bool ResizeImage(const ImageBuffer* src, ImageBuffer* dst) {
  if (src == nullptr || dst == nullptr) return false;
  const int32_t src_rect[4] = {0, 0, src->width, src->height};
  const int32_t dst_rect[4] = {0, 0, dst->width, dst->height};
  return ResizeRect(src, dst, src_rect, dst_rect);
}
