#pragma once
// The CPU drop-shadow layer of the motion and generator effects: the source's alpha,
// shifted, blurred and scaled by the opacity, under a layer of one colour.

#include <cstdint>

#include "framework/allocators.h"
#include "framework/effect_contract.h"
#include "framework/image_buffer.h"

// Where a drop shadow falls and how far it is blurred, the same on the CPU and the GPU.
struct DropShadowPlacement {
  float aspect;  // the frame's pixel aspect, 1 without a usable one
  bool field;    // a field of an interlaced frame: half the vertical shift and blur
  int32_t dx, dy;
  float radius;  // the blur length in pixels, before the aspect and the field
};

// The shift and blur length of the shadow that an image of width w casts; top_down is the
// image's row order. The sliders as BuildDropShadow takes them.
DropShadowPlacement PlaceDropShadow(const FrameInfo* info, int32_t width, bool top_down,
                                    float offset, float angle, float blur);

// Writes into shadow (four channels, normally of src's size and format) the drop shadow
// that src casts: every colour channel the shadow colour (0x00BBGGRR), the alpha the
// shadow's coverage, not premultiplied. offset, angle and blur are slider values 0..1:
// the shadow moves W x offset x 0.2 pixels (W the smaller width, over the pixel aspect)
// in the direction angle, a full turn from the top of the picture clockwise, and is
// blurred over W x blur x 0.1 pixels; on a field frame the vertical shift and blur are
// halved. info may be null (square pixels, whole frames). False at the first step that
// fails, shadow then holding what the steps before it left.
bool BuildDropShadow(const ImageBuffer& src, ImageBuffer& shadow, const FrameInfo* info,
                     MemoryAllocator* alloc, float offset, float angle, float blur, uint32_t colour,
                     float opacity);
