#pragma once
// The region of a spotlight: a four-cornered shape with rounded corners and a soft
// border, as a one-channel matte on the CPU and as a gray texture on the GPU.

#include <cstdint>

#include "framework/effect_contract.h"
#include "framework/image_buffer.h"
#include "gpu/gpu_helper.h"
#include "imageops/frame_shape.h"

// The blur size of the soft border: amount x 0.4 of the frame's height, twice that on a
// field-based frame.
inline float SpotlightFeatherSize(int32_t height, float amount, const imageops::FrameShape& shape) {
  const float r = static_cast<float>(height) * amount * 0.4f;
  return shape.field_based ? 2.0f * r : r;
}

// The tent (CPU) or box (GPU) sizes of a feather of blur size r: the aspect widens it,
// a field halves it vertically, and neither falls below 3 pixels.
inline float SpotlightFeatherAcross(float r, const imageops::FrameShape& shape) {
  const float across = shape.aspect * r;
  return across > 3.0f ? across : 3.0f;
}
inline float SpotlightFeatherDown(float r, const imageops::FrameShape& shape) {
  const float down = shape.field_based ? r / 2.0f : r;
  return down > 3.0f ? down : 3.0f;
}

// Builds in mask the matte of src's size (format 6 for 8-bit sources, 7 for float ones,
// src's row order): inside the value 255 (1.0) when inside, else 0, and the opposite
// outside. corners are four (x, y) pairs in 0..1 (top left, top right, bottom left, bottom
// right; y down from the top edge), curve 0..1 rounds the corners, amount softens the
// border (a blur size of amount x 0.4 of the height; above 30 pixels the matte is blurred
// at the size that brings it to 30 and scaled back; frames too small for the blur keep a
// hard edge). False when no matte was made (a source format without a matte format, no
// memory).
bool BuildSpotlightMask(const ImageBuffer* src, ImageBuffer* mask, MemoryAllocator* allocator,
                        const FrameInfo* info, const float corners[8], float curve, float amount,
                        bool inside);

// The same region drawn into target on the GPU as the removal amount of the composite: 0
// inside and 1 outside when inside, the opposite otherwise; a soft border is box-blurred,
// above 30 texels at a third of the size and enlarged with linear filtering. The caller
// has set up a 10 x 10 view. What cannot be made is left out, as the passes leave it.
void DrawSpotlightMaskGPU(GPUHelper& effect, const GPUFrame* source, GPUFrame* target,
                          const FrameInfo* info, const float corners[8], float curve, float amount,
                          bool inside);
