/*
 * Supplies the steps around a keyer's per-pixel work: checking that two views can be keyed
 * together, turning a soften setting into a pass count, shrinking and smoothing the alpha, and
 * drawing the mask view. The alpha is taken out into a one-channel image, worked on between two
 * such images and put back, so the colour stays as keyed. ShowMask belongs after all of this,
 * since it overwrites the colour.
 */
#include "effects/builtin/key_matte.h"

#include <algorithm>
#include <limits>

#include "imageops/channel_arithmetic.h"
#include "imageops/image_copies.h"
#include "imageops/morphology.h"
#include "kit/low_pass.h"

namespace builtin {

bool KeyWorkArea(const ImageBuffer& source, const ImageBuffer& destination, int sample_bytes,
                 imageops::Area* area) {
  *area = imageops::CommonArea(source, destination);
  const int32_t pixel_bytes = 4 * sample_bytes;
  return !area->IsEmpty() && source.bytes_per_pixel == pixel_bytes &&
         destination.bytes_per_pixel == pixel_bytes && source.IsUsable() &&
         destination.IsUsable() && imageops::RowsUsable(source, sample_bytes) &&
         imageops::RowsUsable(destination, sample_bytes);
}

int32_t SoftenPasses(float soften, int32_t height) {
  const float passes = soften * 0.0003f * static_cast<float>(height) * static_cast<float>(height);
  // The negated test also sends a NaN to 0. With soften 0.38 and 1080 lines the product is about
  // 132.97, giving 132 passes.
  if (!(passes > 0.0f)) return 0;
  // The limit rounds up to 2^31 as a float, so >= keeps out every value the cast could not hold.
  if (passes >= static_cast<float>(std::numeric_limits<int32_t>::max()))
    return std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(passes);
}

bool ShrinkAndSoftenAlpha(ImageBuffer* destination, int32_t width, int32_t height,
                          int32_t erode_width, int32_t erode_height, int32_t passes,
                          MemoryAllocator* allocator) {
  // Without erosion or passes the alpha would only be copied out and back.
  if (erode_height <= 0 && passes <= 0) return true;
  const bool is_float = destination->format == kFormatBGRAF || destination->format == kFormatARGBF;
  const uint32_t gray = is_float ? kFormatGrayF : kFormatGray8;
  const int32_t sample = is_float ? 4 : 1;
  ImageBuffer p, q;
  if (!p.Allocate(width, height, sample, allocator, gray, 0) ||
      !q.Allocate(width, height, sample, allocator, gray, 0)) {
    return false;
  }
  const int32_t alpha = destination->AlphaIndex();
  // Both branches leave the input of the low-pass in p, with q free as its second buffer.
  if (erode_height > 0) {
    CopyChannel(destination, &q, alpha, 0);
    if (!ErodeElliptic(&q, &p, erode_width, erode_height, allocator)) return false;
  } else {
    CopyChannel(destination, &p, alpha, 0);
  }
  const kit::Status status =
      is_float
          ? kit::RepeatedLowPass3x3_32f(reinterpret_cast<float*>(p.data), p.stride,
                                        reinterpret_cast<float*>(q.data), q.stride, width, height,
                                        passes)
          : kit::RepeatedLowPass3x3_8u(p.data, p.stride, q.data, q.stride, width, height, passes);
  if (status != kit::kOk) return false;
  CopyChannel(&p, destination, 0, alpha);
  return true;
}

void ShowMask(ImageBuffer* destination) {
  const uint32_t format = destination->format;
  if (format != kFormatBGRA8 && format != kFormatARGB8 && format != kFormatBGRAF &&
      format != kFormatARGBF) {
    return;
  }
  const int alpha = AlphaChannelOf(format);
  // Inverting first makes the alpha the mask: an 8-bit 64 becomes 191, which the loop spreads to
  // the colours before the alpha is overwritten.
  InvertImage(destination, destination);
  for (int channel = 0; channel < 4; ++channel) {
    if (channel != alpha) CopyChannel(destination, destination, alpha, channel);
  }
  SetChannel(destination, alpha, 255);
}

}  // namespace builtin
