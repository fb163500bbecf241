#pragma once
// The sub-effect chains of the render effects, run from a picture into a working image or
// texture through a chain host over an effect list.

#include "framework/allocators.h"
#include "framework/image_buffer.h"
#include "gpu/gpu_effect_helper.h"

// Runs the list from input into output. A chain that fails leaves output a copy of input,
// so that no unwritten pixels go on.
void RunRenderChain(EffectLinkList* list, IVideoHost* host, const ImageBuffer& input,
                    ImageBuffer& output, const FrameInfo* info);

// The same on the GPU inside owner's frame; input may be overwritten. A chain that fails
// leaves output a copy of intact when one is given (a picture the chain did not touch).
void RunRenderChainGPU(EffectLinkList* list, GPUEffectHelper* owner, IVideoHost* host,
                       GPUFrame* input, const GPUFrame* intact, GPUFrame* output,
                       const FrameInfo* info);
