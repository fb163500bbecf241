/*
 * Derives a frame's pixel aspect, its unit-length split onto the axes and a fixed-point copy from
 * the host's frame information, falling back to an aspect of 1.
 */
#include "gpu/pixel_aspect.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace {

// Truncation toward zero that stays defined for whatever the host sent: NaN gives 0, and
// values beyond the 32-bit range give its ends.
int32_t TruncateToInt32(float value) {
  // NaN must be caught first: it fails both comparisons below and would reach the cast, which is
  // undefined for it.
  if (std::isnan(value)) return 0;
  if (value >= 2147483648.0f) return std::numeric_limits<int32_t>::max();
  if (value <= -2147483648.0f) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(value);
}

}  // namespace

void ComputePixelAspect(PixelAspect* out, const FrameInfo* info, bool field_doubling) {
  if (out == nullptr) return;
  const bool aspect_valid = info != nullptr && (info->flags & kFramePixelAspectValid) != 0;
  out->aspect = aspect_valid ? static_cast<float>(info->pixel_aspect) : 1.0f;
  out->has_aspect = aspect_valid ? 1 : 0;
  // Doubling marks the aspect as present even if the host gave none.
  if (field_doubling && info != nullptr && info->field_code != 3) {
    out->aspect *= 2.0f;
    out->has_aspect = 1;
  }
  out->x_scale = 1.0f;
  out->y_scale = 1.0f;
  out->set = 1;
  // The axis with the larger factor is stretched and the other stays 1: aspect 2 gives (2, 1),
  // about (0.894, 0.447) once normalised, and 0.5 gives the reverse.
  if (out->aspect > 1.0f) {
    out->x_scale = out->aspect;
  } else if (aspect_valid) {
    out->y_scale = 1.0f / out->aspect;
  }
  const float length = std::sqrt(out->x_scale * out->x_scale + out->y_scale * out->y_scale);
  if (length > 0.0f) {
    out->x_scale /= length;
    out->y_scale /= length;
  }
  out->aspect_1024 = TruncateToInt32(out->aspect * 1024.0f);
}
