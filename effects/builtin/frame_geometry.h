#pragma once
// What the built-in effects read off a frame to size their work: the pixel aspect, the
// field test of the effects that blur or grow further across the lines of a field frame,
// and a truncation to whole pixels that stays defined for whatever the host sent.

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "framework/effect_contract.h"

namespace builtin {

// The frame's pixel aspect when the host marks it valid, else 1. An aspect no picture can
// have (zero, negative, not a number, infinite) counts as 1 too.
inline float FrameAspect(const FrameInfo* info) {
  if (info == nullptr || (info->flags & kFramePixelAspectValid) == 0) return 1.0f;
  const float aspect = static_cast<float>(info->pixel_aspect);
  return std::isfinite(aspect) && aspect > 0.0f ? aspect : 1.0f;
}

// Field-based: flag 0x20 with a field code below 3; a frame without information is
// progressive.
inline bool IsFieldFrame(const FrameInfo* info) {
  return info != nullptr && (info->flags & kFrameFieldBased) != 0 && info->field_code < 3;
}

// trunc(value) held to low..high; a NaN gives low.
inline int32_t TruncWithin(double value, int32_t low, int32_t high) {
  if (!(value > static_cast<double>(low))) return low;
  if (value >= static_cast<double>(high)) return high;
  return static_cast<int32_t>(value);
}

}  // namespace builtin
