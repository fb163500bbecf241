#pragma once
// The GPU programs of the overlay filter and its two render effects: the mask mix (the
// source and the processed picture mixed by the mask's alpha), the mask view (the mask's
// alpha as grey), the overlay (the overlay picture over the source with straight alpha)
// and the filter's channel-order pass (a plain copy between orders). Each reads its
// textures in the alpha-last order, undoing the swapped order of a texture whose
// "SwapChannels..." flag is 1, and writes in the target's order ("SwapChannelsDst").

#include "gpu/gpu_helper.h"

namespace render_programs {

// The value of a "SwapChannels..." flag for a texture or target.
inline int32_t SwapFlag(const GPUFrame* frame) {
  return IsSwappedFormat(frame->format) ? 1 : 0;
}

// Stages 0, 1 and 2 mapped onto their regions.
ProgramDescriptor ThreeStageVertex();
// Stages 0 (source), 1 (processed) and 2 (mask): source x (1 - m) + processed x m on every
// channel, m the mask's alpha.
ProgramDescriptor MaskMixFragment();
// Stage 0 (mask): (m, m, m, 1).
ProgramDescriptor MaskViewFragment();
// Stages 0 (overlay o) and 1 (source s): k = s.a x (1 - o.a), colour o x o.a + s x k,
// alpha min(1, o.a + k).
ProgramDescriptor OverlayFragment();
// Stage 0 copied, read in the swapped order when "SwapChannelsSrc" is 1 and written in it
// when "SwapChannelsDst" is 1.
ProgramDescriptor ChannelOrderFragment();

}  // namespace render_programs
