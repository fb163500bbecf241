#pragma once
// The grown and softened alpha layer drawn around a picture, on the GPU. The operations
// run inside an effect's GPU entries and take the effect as its GPUHelper; textures and
// programs they make are released before they return; failure is false.

#include <cstdint>

#include "framework/effect_contract.h"
#include "gpu/gpu_helper.h"
#include "gpu/gpu_pass_helper.h"

// dst = src with its alpha grown (maximum filter) by about radius / 2 texels, half that
// down a field-based frame.
bool GrowAlphaGPU(GPUPassHelper& pass, const GPUFrame* src, GPUFrame* dst, const FrameInfo* info,
                  int32_t radius);

// Channel 1 of dst = src's alpha grown by width and box-blurred by softness (both in
// tenths of the frame's width, corrected for the pixel aspect, the blur halved down a
// field-based frame); dst's other channels keep their values. colour and opacity are the
// caller's to apply. Temporaries of src's size that are not given are made.
bool BuildOutlineGPU(GPUHelper& effect, const GPUFrame* src, GPUFrame* dst, const FrameInfo* info,
                     float width, float softness, uint32_t colour, float opacity,
                     GPUFrame* temporaryA, GPUFrame* temporaryB);
