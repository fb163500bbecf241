#pragma once
// The video scopes of the colour effects on the GPU. The picture to measure is read back
// into memory, its dots or counts are made on the CPU with the CPU scope's kernels (the
// vectorscope's positions are encoded per pixel on the GPU first), and the result is
// uploaded and composed on the GPU with a background texture made from the CPU panels'
// bitmaps.
//
// Calling contract: the helper is attached to the host's context and GPU services and its
// view set up (GPUHelper::SetupView); the scope texture has the size of the scope box;
// the source's channels are in the unswapped order, its format (0 and 1 8-bit, 3 and 4
// float) tells how it is read back. Each function leaves the scope texture bound as the
// render target and releases every texture, program and image it made on every way out.

#include <cstdint>

#include "effects/color/scope_type.h"
#include "framework/allocators.h"
#include "framework/effect_contract.h"
#include "gpu/gpu_helper.h"

// RgbParade draws the parade, any other type the luma waveform; marks are levels 0..255
// drawn as yellow lines under the dots, negative values none.
void RenderWaveformScopeGPU(const GPUFrame* source, GPUFrame* scope, GPUHelper* helper,
                            MemoryAllocator* allocator, ScopeType type, int32_t lower_mark,
                            int32_t upper_mark);

// The vectorscope of type 0, 1 or 2 as a square m x m (m the smaller side of the scope
// texture) stretched aspect times as wide, centred on grey; aspect null counts as 1. True
// when all four programs and the background texture were made.
bool RenderVectorScopeGPU(const GPUFrame* source, GPUFrame* scope, GPUHelper* helper,
                          MemoryAllocator* allocator, ScopeType type, const FrameInfo* info,
                          const float* aspect);

void RenderHistogramScopeGPU(const GPUFrame* source, GPUFrame* scope, GPUHelper* helper,
                             MemoryAllocator* allocator);
