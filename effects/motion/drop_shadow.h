#pragma once
// The CPU drop-shadow layer of the motion and generator effects: the source's alpha,
// shifted, blurred and scaled by the opacity, under a layer of one colour.

#include <cstdint>

#include "framework/allocators.h"
#include "framework/effect_contract.h"
#include "framework/image_buffer.h"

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
