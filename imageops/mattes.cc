#include "imageops/mattes.h"

#include "imageops/channel_arithmetic.h"
#include "imageops/compositing.h"
#include "imageops/image_copies.h"
#include "imageops/pixel_formats.h"
#include "kit/mask_multiply.h"

bool ApplyMask(const ImageBuffer* src, const ImageBuffer* mask, ImageBuffer* dst,
               MemoryAllocator* /*allocator*/) {
  if (src == nullptr || mask == nullptr || dst == nullptr || src->format != dst->format)
    return false;
  const bool is_float = imageops::IsFourFloatCode(src->format);
  if (!is_float && !imageops::IsFourByteCode(src->format)) return false;
  const int sample = is_float ? 4 : 1;
  if (src->bytes_per_pixel != 4 * sample || dst->bytes_per_pixel != 4 * sample) return false;
  // The matte's channel: a one-channel matte's only one, or the alpha of a four-channel
  // one, of the source's sample type.
  int step;
  if (mask->bytes_per_pixel == sample && (!is_float || mask->format == kFormatGrayF))
    step = 1;
  else if (mask->bytes_per_pixel == 4 * sample && imageops::IsFloatCode(mask->format) == is_float)
    step = 4;
  else
    return false;
  if (mask->data == nullptr) return false;
  // The colour factors are full white and the alpha factor the matte, so the product is
  // taken in one pass. Only where the matte has pixels: beyond it there is no factor.
  const imageops::Area area = imageops::CommonArea(*src, *mask, *dst);
  const int alpha = src->AlphaIndex();
  const uint8_t* m = mask->data + (step == 4 ? mask->AlphaIndex() * sample : 0);
  if (is_float)
    return kit::MultiplyByMask32fx4(reinterpret_cast<const float*>(src->data), src->stride,
                                    reinterpret_cast<const float*>(m), mask->stride, step,
                                    reinterpret_cast<float*>(dst->data), dst->stride, area.width,
                                    area.height, alpha) == kit::kOk;
  return kit::MultiplyByMask8x4(src->data, src->stride, m, mask->stride, step, dst->data,
                                dst->stride, area.width, area.height, alpha) == kit::kOk;
}

bool ShowMaskView(const ImageBuffer* src, const ImageBuffer* mask, ImageBuffer* dst,
                  MemoryAllocator* allocator) {
  if (src == nullptr || mask == nullptr || dst == nullptr) return false;
  const int32_t alpha = dst->AlphaIndex();
  ImageBuffer negative, frame;
  const float dim[4] = {0.3f, 0.3f, 0.3f, 0.3f};
  return negative.Allocate(src->width, src->height, src->bytes_per_pixel, allocator, src->format,
                           src->top_down) &&
         frame.Allocate(src->width, src->height, src->bytes_per_pixel, allocator, src->format,
                        src->top_down) &&
         InvertImage(src, &negative) && MultiplyByColor(&negative, dim) &&
         SetChannel(&negative, alpha, 255) && CopyImage(src, &frame) &&
         CopyChannel(mask, &frame, mask->AlphaIndex(), alpha) &&
         AlphaCompositeImages(&frame, &negative, dst, 0) && SetChannel(dst, alpha, 255);
}
