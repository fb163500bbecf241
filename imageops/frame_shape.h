#pragma once
// The pixel aspect and field state that the shape operations read from a frame's
// information, also read by the GPU twins of the mattes.

#include "framework/effect_contract.h"

namespace imageops {

struct FrameShape {
  float aspect = 1.0f;  // pixel width / height
  bool field_based = false;
};

// The aspect when the host marks it valid, else 1; field-based when the field flag is
// set with a field code of 2 or less. Null information is a progressive square-pixel frame.
inline FrameShape FrameShapeOf(const FrameInfo* info) {
  FrameShape shape;
  if (info == nullptr) return shape;
  if (info->flags & kFramePixelAspectValid) shape.aspect = static_cast<float>(info->pixel_aspect);
  shape.field_based = (info->flags & kFrameFieldBased) != 0 && info->field_code <= 2;
  return shape;
}

// trunc(v) for a value that may be out of the int range or NaN: saturated, NaN as 0.
inline int32_t TruncSaturated(float v) {
  if (!(v == v)) return 0;
  if (v >= 2147483520.0f) return INT32_MAX;
  if (v <= -2147483648.0f) return INT32_MIN;
  return static_cast<int32_t>(v);
}

}  // namespace imageops
