#pragma once
// The GPU steps both render effects share: the preparation (their program, their chains,
// the copy and mix passes), their working textures, and the end of a frame drawn straight
// into the destination.

#include <cstdint>
#include <initializer_list>

#include "effects/shell/gpu_scratch.h"
#include "framework/allocators.h"
#include "gpu/gpu_effect_helper.h"

namespace render_gpu {

// Test-compiles the (vertex, fragment) program into caps, prepares each given list in turn
// (the first that fails ends the preparation; null lists are passed over) and checks the
// copy and mix programs. False without GPU services, caps then untouched.
bool Prepare(GPUEffectHelper* owner, IVideoHost* host, GPUCaps* caps, uint32_t option,
             const ProgramDescriptor& vertex, const ProgramDescriptor& fragment,
             std::initializer_list<EffectLinkList*> lists);

// Textures 0 .. count - 1 of work: the source's size, the unswapped twin of its format, its
// orientation. False when one cannot be made.
bool MakeWorkingTextures(effect_shell::GpuScratch& work, int count, const GPUFrame* source);

// The destination, drawn last, takes the source's orientation; the drawing ends and no
// render target stays bound.
void Finish(GPUHelper* helper, const GPUFrame* source, GPUFrame* destination);

}  // namespace render_gpu
