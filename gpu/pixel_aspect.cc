#include "gpu/pixel_aspect.h"

#include <cmath>

void ComputePixelAspect(PixelAspect* out, const FrameInfo* info, bool field_doubling) {
  if (out == nullptr) return;
  const bool aspect_valid = info != nullptr && (info->flags & kFramePixelAspectValid) != 0;
  out->aspect = aspect_valid ? static_cast<float>(info->pixel_aspect) : 1.0f;
  out->has_aspect = aspect_valid ? 1 : 0;
  if (field_doubling && info != nullptr && info->field_code != 3) {
    out->aspect *= 2.0f;
    out->has_aspect = 1;
  }
  out->x_scale = 1.0f;
  out->y_scale = 1.0f;
  out->set = 1;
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
  out->aspect_1024 = static_cast<int32_t>(out->aspect * 1024.0f);
}
