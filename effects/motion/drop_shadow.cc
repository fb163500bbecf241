/*
 * Shifts, blurs and scales a picture's alpha on the CPU and puts it under a single colour.
 * PlaceDropShadow turns the slider values into a shift and a blur length, and BuildDropShadow
 * carries them out through one-channel work images. The shadow image first serves as scratch for
 * the shifted copy, so its colour and final alpha are written last.
 */
#include "effects/motion/drop_shadow.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "framework/matrix3.h"
#include "imageops/channel_arithmetic.h"
#include "imageops/convolution_filters.h"
#include "imageops/image_copies.h"

namespace {

constexpr float kPi = 3.1415927f;

// trunc(value) held to the 32-bit range, a NaN giving 0: the pixel aspect is the host's.
int32_t TruncToInt(double value) {
  // std::clamp lets a NaN through, and casting one to an integer is undefined, so it is caught
  // first.
  if (std::isnan(value)) return 0;
  return static_cast<int32_t>(std::clamp<double>(value, std::numeric_limits<int32_t>::min(),
                                                 std::numeric_limits<int32_t>::max()));
}

// An aspect no picture can have (zero, negative, not finite) counts as square pixels.
float AspectOf(const FrameInfo* info) {
  if (info == nullptr || (info->flags & kFramePixelAspectValid) == 0) return 1.0f;
  const float aspect = static_cast<float>(info->pixel_aspect);
  return std::isfinite(aspect) && aspect > 0.0f ? aspect : 1.0f;
}

}  // namespace

DropShadowPlacement PlaceDropShadow(const FrameInfo* info, int32_t width, bool top_down,
                                    float offset, float angle, float blur) {
  DropShadowPlacement p;
  p.aspect = AspectOf(info);
  p.field = info != nullptr && (info->flags & kFrameFieldBased) != 0 && info->field_code != 3;
  // Angle 0 gives -pi/2, up in a top-down image, and 0.25 gives 0, to the right. Bottom-up rows
  // count the other way, hence the change of sign below.
  float theta = 2.0f * kPi * angle - kPi / 2.0f;
  if (!top_down) theta = -theta;
  const float w = static_cast<float>(width);
  // The aspect cancels out of dx but stays in dy: width 1000, offset 0.5 and aspect 2 give a
  // distance of 50, so about 100 columns sideways or 50 rows down.
  const float distance = (1.0f / p.aspect) * w * offset * 0.2f;
  p.radius = (1.0f / p.aspect) * w * blur * 0.1f;
  p.dy = TruncToInt(FastSin(theta) * distance);
  p.dx = TruncToInt(p.aspect * (FastCos(theta) * distance));
  // This rounds down, not toward zero: 5 becomes 2, but -5 becomes -3.
  if (p.field) p.dy >>= 1;
  return p;
}

bool BuildDropShadow(const ImageBuffer& src, ImageBuffer& shadow, const FrameInfo* info,
                     MemoryAllocator* alloc, float offset, float angle, float blur, uint32_t colour,
                     float opacity) {
  const int32_t w = std::min(src.width, shadow.width);
  const int32_t h = std::min(src.height, shadow.height);
  if (w < 1 || h < 1) return false;
  const int32_t alpha = src.AlphaIndex();
  const DropShadowPlacement place =
      PlaceDropShadow(info, w, src.top_down != 0, offset, angle, blur);
  const float aspect = place.aspect, radius = place.radius;
  const int32_t dx = place.dx, dy = place.dy;
  const bool field = place.field;

  uint32_t work_format;
  int32_t work_bytes;
  if (src.format == kFormatBGRA8 || src.format == kFormatARGB8) {
    work_format = kFormatGray8;
    work_bytes = 1;
  } else if (src.format == kFormatBGRAF || src.format == kFormatARGBF) {
    work_format = kFormatGrayF;
    work_bytes = 4;
  } else {
    return false;
  }
  ImageBuffer coverage, blurred;
  if (!coverage.Allocate(w, h, work_bytes, alloc, work_format, src.top_down) ||
      !blurred.Allocate(w, h, work_bytes, alloc, work_format, src.top_down)) {
    return false;
  }
  if (!FillImage(&shadow, 0)) return false;
  // Both origins are at least 0 and the copy is clipped to both images, so a shift of
  // any size reads and writes inside them.
  const int64_t copy_w = int64_t{w} - std::abs(int64_t{dx});
  const int64_t copy_h = int64_t{h} - std::abs(int64_t{dy});
  // Testing the sizes first means -dx and -dy are only taken of shifts smaller than the image.
  // With w 100 and dx -30, 70 columns go from source column 30 to column 0.
  if (copy_w > 0 && copy_h > 0 &&
      !CopyImageRect(&src, std::max(-dx, 0), std::max(-dy, 0), static_cast<int32_t>(copy_w),
                     static_cast<int32_t>(copy_h), &shadow, std::max(dx, 0), std::max(dy, 0))) {
    return false;
  }
  const float vertical = field ? radius / 2.0f : radius;
  if (!CopyChannel(&shadow, &coverage, alpha, 0) ||
      !TentBlur(&coverage, &blurred, aspect * radius, vertical, alloc, true)) {
    return false;
  }
  const float factors[4] = {opacity, opacity, opacity, opacity};
  const uint32_t rgb = ((colour & 0xFF) << 16) | (colour & 0xFF00) | ((colour >> 16) & 0xFF);
  // The fill sets the alpha to 0 as well, so the blurred coverage has to be copied in after it.
  return MultiplyByColor(&blurred, factors) && FillImage(&shadow, rgb) &&
         CopyChannel(&blurred, &shadow, 0, alpha);
}
