// The overlay filter on the GPU: every entry's render effect prepared and run on the GPU,
// the results alternating between the destination and one working texture, and a
// channel-order pass that puts the last result into the destination.

#include <GL/gl.h>

#include "effects/shell/effect_tables.h"
#include "effects/shell/gpu_scratch.h"
#include "gpu/gpu_pass_helper.h"
#include "gpu/pass_programs.h"
#include "overlay/filter_call.h"
#include "overlay/overlay_filter.h"
#include "overlay/render_programs.h"

namespace {

constexpr int kChannelOrder = 0;  // the program of the channel-order pass
constexpr int kWorking = 0;       // the working texture

}  // namespace

bool COverlayFilter::OnInitializeGPU(IVideoHost* host, GPUCaps* caps, uint32_t option) {
  FilterCall call(definition_, host);
  GPUCaps folded{0, 0, 0};
  if (!effect_shell::InitializeGPUPrograms(this, host, &folded,
                                           {render_programs::ChannelOrderFragment()})) {
    return false;
  }
  bool prepared = call.ready();
  call.ForEach([&](CEffectParamHelper& chain) {
    prepared = chain.PrepareChainGPU(host, context(), &folded, option);
    return prepared;
  });
  if (caps != nullptr) *caps = folded;
  return prepared && GPUPassHelper(this).CheckCopyPrograms();
}

bool COverlayFilter::OnProcessFrameGPU(IVideoHost* host, const GPUFrame* source, const GPUFrame*,
                                       GPUFrame* destination, const FrameInfo* info) {
  if (source == nullptr || destination == nullptr) return false;
  FilterCall call(definition_, host);
  effect_shell::GpuScratch work(this);
  if (!work.MakeTexture(kWorking, source->width, source->height, UnswappedFormat(source->format)) ||
      !work.MakeProgram(kChannelOrder, pass_programs::CommonVertex(),
                        render_programs::ChannelOrderFragment())) {
    return true;
  }
  GPUFrame* T = work.texture(kWorking);
  T->orientation = source->orientation;
  SetupView(10.0f, 10.0f);

  // Each entry that succeeds renders from the last result into the other texture: the
  // source into the destination first, then the destination and T by turns. The source
  // record is a copy, as the chains take theirs writable; a chain of one entry never
  // writes its source.
  GPUFrame source_copy = *source;
  GPUFrame* in = &source_copy;
  GPUFrame* out = destination;
  uint32_t turns = 0;
  call.ForEach([&](CEffectParamHelper& chain) {
    if (chain.RunChainGPU(context(), this, host, in, nullptr, out, info)) {
      GPUFrame* next_out = turns == 0 ? T : in;
      in = out;
      out = next_out;
      ++turns;
    }
    return true;
  });

  // The last result into the other buffer in that buffer's channel order and row order:
  // straight into the destination after an even number of turns (the result then lies in
  // the source or T), else into T, which the output copy brings into the destination.
  ShaderParamHelper& program = work.BeginPass(kChannelOrder, out);
  program.SetInt("SwapChannelsSrc", render_programs::SwapFlag(in));
  program.SetInt("SwapChannelsDst", render_programs::SwapFlag(out));
  in->texture->SetFilter(GL_NEAREST);
  DrawQuad(in, in->orientation != out->orientation);
  work.EndPass();
  if (IGLContext* gl = context(); gl != nullptr) gl->EndDrawing(0);
  SetRenderTarget(nullptr);
  if (out == T) OutputCopy(T, destination);
  return true;
}
