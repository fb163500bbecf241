#pragma once
// The curved four-corner matte on the GPU and the passes that use it. A GPU matte holds
// the removal amount in its colour channels (1 where the frame goes, 0 where it stays,
// fractions along a soft edge); the keep amount is 1 - matte.
//
// The operations run inside an effect's GPU entries and take the effect as its GPUHelper.
// Textures and programs they make are released before they return; failure is false.

#include <cstdint>

#include "framework/effect_contract.h"
#include "gpu/gpu_helper.h"
#include "gpu/gpu_pass_helper.h"

// Draws into matte the region with rounded corners of corners (four (x, y) pairs in 0..1:
// top left, top right, bottom left, bottom right, y down from the top edge), curve 0..1 and
// a soft edge over feather x 0.4 of the frame's height; removal 0 inside when keepInside,
// 1 inside otherwise. The caller has set up a 10 x 10 view. scratch (null: one is made)
// receives the hard-edged region.
bool DrawMatteGPU(GPUHelper& effect, GPUFrame* matte, const FrameInfo* info, const float corners[8],
                  float curve, float feather, bool keepInside, GPUFrame* scratch);

// The hard-edged region of DrawMatteGPU alone: target cleared to the outside's removal
// amount, then the region filled with the inside's; the arcs sampled for target's width and
// the corners flipped when target's rows run bottom up. The caller has set up a 10 x 10 view.
bool DrawRegionGPU(GPUHelper& effect, GPUFrame* target, const float corners[8], float curve,
                   bool keepInside);

// Box blur of rx texels along the rows and ry down the columns (columns first, through
// temporary; null: one is made), reading the removal amount of the frame's outside (1 when
// keepInside) beyond the region. src, dst and temporary of one size and kind.
bool MatteBlurPass(GPUPassHelper& pass, const GPUFrame* src, GPUFrame* dst, int32_t rx, int32_t ry,
                   GPUFrame* temporary, bool keepInside);
bool CheckMatteBlurPrograms(GPUPassHelper& pass);

// target = source alpha last with its alpha multiplied by the keep amount of matte.
bool MatteCompositePass(GPUHelper& effect, const GPUFrame* source, const GPUFrame* matte,
                        GPUFrame* target);
// target = source where matte keeps it over the source's negative dimmed to 0.3 where it
// removes it, opaque.
bool MatteCompositeInvertedPass(GPUHelper& effect, const GPUFrame* source, const GPUFrame* matte,
                                GPUFrame* target);
// The copy and matte blur programs can be made.
bool CheckGarbageMattePrograms(GPUHelper& effect);
