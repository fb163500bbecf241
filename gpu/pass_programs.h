#pragma once
// The program texts of the pass library (plain GLSL 1.20 text). Every pass program reads
// its source through the texture-stage uniforms of stage 0 and draws colour alpha last.

#include <cstdint>

#include "gpu/gpu_helper.h"

namespace pass_programs {

// The vertex program every pass shares: the quad's texture coordinate mapped onto the
// stage-0 region, with that region's texel-centre bounds and texel step for the fragment
// programs that read neighbours.
ProgramDescriptor CommonVertex();
// The source, with the channel order swapped when "SwapChannels" is 1.
ProgramDescriptor CopyFragment();
// The source's channel "srcChannel" (after the optional swap) in every output channel;
// the pass's constant blend keeps all destination channels but "dstChannel".
ProgramDescriptor ChannelInsertFragment();
// Mean over 2 x "blurSize" + "isOdd" texels along one axis, edges replicated.
ProgramDescriptor BoxBlurHorizontalFragment();
ProgramDescriptor BoxBlurVerticalFragment();
// Maximum ("maxFilter" 1) or minimum of the alpha ("alphaOnly" 1) or of every channel
// over the ellipse of "radiusX" by "radiusY" texels.
ProgramDescriptor MorphologyFragment();
// Bilateral filter over an "iKernelSize" window: each texel weighted by
// exp("inPosSigma" x squared distance) x exp("inValSigma" x squared difference), per channel.
ProgramDescriptor BilateralFragment();
// The one-texel outline of "rect" (left, top, width, height in texels of the target) in
// "rectColor" (0..255); every other pixel is discarded.
ProgramDescriptor RegionRectFragment();
// 1 - x on every channel, alpha included.
ProgramDescriptor InvertFragment();

// The vertex program of the two-image passes: stages 0 and 1 mapped onto their regions.
ProgramDescriptor TwoStageVertex();
// The same for the three-image passes: stages 0, 1 and 2.
ProgramDescriptor ThreeStageVertex();
// first x (1 - "vMix") + second x "vMix", per channel.
ProgramDescriptor MixFragment();
// The fragment program of a blend mode (0 hue, 1 pop ... 8 negation); false outside 0..8.
bool BlendFragment(int32_t mode, ProgramDescriptor* out);

}  // namespace pass_programs
