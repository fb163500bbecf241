/*
 * Draws a soft, single-colour silhouette of the source's alpha: the alpha is pulled out, dilated,
 * blurred and scaled by opacity, then becomes the alpha of a destination filled with the colour.
 * Two gray images of the source's sample type carry the matte between steps.
 */
#include "imageops/outline.h"

#include <algorithm>
#include <cstdint>

#include "imageops/channel_arithmetic.h"
#include "imageops/convolution_filters.h"
#include "imageops/frame_shape.h"
#include "imageops/image_copies.h"
#include "imageops/morphology.h"
#include "imageops/pixel_formats.h"

bool BuildOutline(const ImageBuffer* src, ImageBuffer* dst, const FrameInfo* info,
                  MemoryAllocator* allocator, uint32_t colour, float width, float softness,
                  float opacity) {
  if (src == nullptr || dst == nullptr) return false;
  const imageops::FrameShape shape = imageops::FrameShapeOf(info);
  // The pixel aspect in 1/1024 units, for the integer product that gives the element's width.
  const int32_t q = imageops::TruncSaturated(shape.aspect * 1024.0f);
  const imageops::Area area = imageops::CommonArea(*src, *dst);
  const float w = static_cast<float>(area.width);
  // Width and softness count in tenths of the frame width: 1920 pixels, square, with width 0.5
  // grow by 96.
  const float grow = 1.0f / shape.aspect * w * width * 0.1f;
  const float blur = 1.0f / shape.aspect * w * softness * 0.1f;

  uint32_t gray_format;
  int32_t gray_bpp;
  if (imageops::IsFourByteCode(src->format)) {
    gray_format = kFormatGray8;
    gray_bpp = 1;
  } else if (imageops::IsFourFloatCode(src->format)) {
    gray_format = kFormatGrayF;
    gray_bpp = 4;
  } else {
    return false;
  }
  ImageBuffer alpha, grown;
  if (!alpha.Allocate(area.width, area.height, gray_bpp, allocator, gray_format, src->top_down) ||
      !grown.Allocate(area.width, area.height, gray_bpp, allocator, gray_format, src->top_down) ||
      !CopyChannel(src, &alpha, src->AlphaIndex(), 0))
    return false;

  // The dilation keeps only the cells of the element that can reach a pixel, so an
  // element far wider than the frame costs no more than one of the frame's size.
  const int32_t g = imageops::TruncSaturated(grow);
  // At least one cell, since the dilation refuses less; field-based frames take half the height.
  const int64_t element_h = std::clamp<int64_t>(
      shape.field_based ? imageops::TruncSaturated(grow * 0.5f) : g, 1, INT32_MAX);
  // Multiplying by the aspect undoes the division in grow: aspect 2 halves 96 to 48, and 2048 x 48
  // >> 10 is 96 again.
  const int64_t element_w = std::clamp<int64_t>((int64_t{q} * g) >> 10, 1, INT32_MAX);
  const float opacities[4] = {opacity, opacity, opacity, opacity};
  // FillImage takes 0xAARRGGBB: the colour's red and blue bytes change places.
  const uint32_t fill = ((colour & 0xFF) << 16) | (colour & 0xFF00) | ((colour >> 16) & 0xFF);
  // The blur writes back into alpha, which is free once grown is made. The fill sets every channel
  // of dst, so the matte must be copied in after it.
  return DilateElliptic(&alpha, &grown, static_cast<int32_t>(element_w),
                        static_cast<int32_t>(element_h), allocator) &&
         TentBlur(&grown, &alpha, shape.aspect * blur, shape.field_based ? blur * 0.5f : blur,
                  allocator, true) &&
         MultiplyByColor(&alpha, opacities) && FillImage(dst, fill) &&
         CopyChannel(&alpha, dst, 0, src->AlphaIndex());
}
