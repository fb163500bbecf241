/*
 * Runs an effect list between two pictures and falls back to a plain copy when the chain reports
 * failure, so callers get no status back.
 */
#include "overlay/render_chain.h"

#include "gpu/gpu_pass_helper.h"
#include "imageops/image_copies.h"
#include "overlay/effect_param_helper.h"

void RunRenderChain(EffectLinkList* list, IVideoHost* host, const ImageBuffer& input,
                    ImageBuffer& output, const FrameInfo* info) {
  HostFrame from, to;
  input.ToHostFrame(&from);
  output.ToHostFrame(&to);
  CEffectParamHelper chain(list);
  if (!chain.RunChainCPU(host, &from, nullptr, &to, info)) CopyImage(&input, &output);
}

void RunRenderChainGPU(EffectLinkList* list, GPUEffectHelper* owner, IVideoHost* host,
                       GPUFrame* input, const GPUFrame* intact, GPUFrame* output,
                       const FrameInfo* info) {
  CEffectParamHelper chain(list);
  // The fallback reads intact rather than input, since a chain that stopped halfway may already
  // have drawn over input.
  if (!chain.RunChainGPU(owner->context(), owner, host, input, nullptr, output, info) &&
      intact != nullptr) {
    owner->SetupView(10.0f, 10.0f);
    GPUPassHelper(owner).Copy(intact, output);
  }
}
