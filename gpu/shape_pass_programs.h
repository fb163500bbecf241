#pragma once
// The program texts of the matte and gradient passes (plain GLSL 1.20 text). Mattes hold
// the removal amount in their colour channels: 1 where the frame goes, 0 where it stays.

#include "gpu/gpu_helper.h"

namespace shape_pass_programs {

// Mean over 2 x "blurSize" + "isOdd" texels along the rows (columns) of stage 0, placed
// as the pass library's box blur places it; texels beyond the region read "colorBorder".
ProgramDescriptor MatteBlurRowsFragment();
ProgramDescriptor MatteBlurColumnsFragment();
// Stage 0 alpha last ("SwapChannelsSrc0"), its alpha times the keep amount 1 - stage 1.
ProgramDescriptor MatteCompositeFragment();
// Stage 0 where stage 1 keeps it, over the negative of stage 0 dimmed to 0.3 where it
// removes it ("bUseInputAsInvertedBackground" 1; 0 puts black there); opaque.
ProgramDescriptor MatteCompositeInvertedFragment();
// Stage 0 over stage 1 with straight alpha and straight output.
ProgramDescriptor GradientCombineFragment();

}  // namespace shape_pass_programs
