#pragma once
// The per-frame pixel-aspect state that many effects keep, and its computation from the
// host's frame information.

#include <cstdint>

#include "framework/effect_contract.h"

struct PixelAspect {
  // Pixel aspect ratio of the frame (1 when the host gives none), doubled for field-based
  // frames when asked.
  float aspect;
  // The aspect split onto the axes, normalised to unit length.
  float x_scale;
  float y_scale;
  uint8_t has_aspect;   // the aspect came from the frame information or was doubled
  uint8_t set;          // 1 once computed
  int32_t aspect_1024;  // aspect x 1024, truncated toward zero
};
static_assert(sizeof(PixelAspect) == 20);

// info may be null (no aspect, no field doubling).
void ComputePixelAspect(PixelAspect* out, const FrameInfo* info, bool field_doubling);
