/*
 * Checks that both views have the same supported pixel size, chooses which source rectangle to
 * copy, and passes it with the offsets to the kit, whose status becomes the bool result.
 */
#include "imageops/replicate_border.h"

#include "kit/replicate_border.h"

bool CopyReplicateBorder(const ImageBuffer* src, ImageBuffer* dst, int32_t left, int32_t top) {
  if (src == nullptr || dst == nullptr || src->data == nullptr || dst->data == nullptr)
    return false;
  const int32_t bpp = src->bytes_per_pixel;
  if (bpp != dst->bytes_per_pixel) return false;
  const bool is_float =
      src->format == kFormatBGRAF || src->format == kFormatARGBF || src->format == kFormatGrayF;
  const bool is_byte =
      !is_float && (src->format == kFormatBGRA8 || src->format == kFormatARGB8 || bpp == 1);
  if (is_float ? (bpp != 16 && bpp != 4) : !is_byte || (bpp != 4 && bpp != 1)) return false;

  if (left < 0 || top < 0) return false;
  const uint8_t* from = src->data;
  // 64-bit, so that doubling a large left or top below cannot overflow.
  int64_t width = src->width;
  int64_t height = src->height;
  // With two 100x80 views, left 4 and top 2, the copied area starts at column 4, row 2 and
  // measures 92x76; otherwise the whole source is copied.
  if (src->data == dst->data || (src->width == dst->width && src->height == dst->height)) {
    from += static_cast<int64_t>(top) * src->stride + static_cast<int64_t>(left) * bpp;
    width -= 2 * static_cast<int64_t>(left);
    height -= 2 * static_cast<int64_t>(top);
  }
  if (width < 1 || height < 1) return false;
  return kit::CopyReplicateBorder(from, src->stride, static_cast<int>(width),
                                  static_cast<int>(height), dst->data, dst->stride, dst->width,
                                  dst->height, left, top, bpp) == kit::kOk;
}
