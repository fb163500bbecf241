/*
 * Lays a picture from a media file over one frame, on the CPU or on the GPU. ReadSettings collects
 * the values and refuses a frame without a media path. The picture is then read, run through the
 * optional effect chain, combined with the source by the blending mode and crossfaded with the
 * source by the mix. The CPU path leaves out buffers and steps that a full mix or an empty chain
 * makes needless, while the GPU path ends in a mix pass at any setting.
 */
#include "overlay/overlay_render_effect.h"

#include <utility>

#include "effects/shell/gpu_scratch.h"
#include "gpu/gpu_pass_helper.h"
#include "gpu/pass_programs.h"
#include "imageops/compositing.h"
#include "overlay/render_blend.h"
#include "overlay/render_chain.h"
#include "overlay/render_gpu.h"
#include "overlay/render_media.h"
#include "overlay/render_programs.h"
#include "overlay/render_values.h"

namespace {

// Index 0 of kBlendingModes, composited by the picture's alpha; the other modes go through
// BlendWithSource.
constexpr int32_t kNormal = 0;
// The position of "Screen" in kBlendingModes. It is the default both in the parameter row and in
// Settings, so it has to follow if the list is reordered.
constexpr int32_t kScreen = 3;

constexpr const char* kBlendingModes[] = {
    "Normal",  "Hue",    "Pop",         "Screen",     "Multiply",
    "Lighten", "Darken", "Color Dodge", "Color Burn", "Negation",
};

constexpr EffectParam kParams[] = {
    {kParamWideText, "Media File", render_values::NoBlock(), 0, 0, 0, 0, 0, 114, 20},
    {kParamEffectList, "Effects", render_values::NoBlock(), 0, 0, 0, 0, 50, 246, 30},
    {kParamChoice, "Blending Mode", ChoiceValue(kScreen), 0, 0, 0, 132, 0, 114, 20, 0,
     kBlendingModes},
    {kParamFloat, "Mix", SliderValue(1.0f), 0, 100, 1, 264, 0, 48, 30},
};

// The values of one frame.
struct Settings {
  ZVUnicodeString path;
  // Borrowed, not freed here; it may have no entries, in which case the media picture is used as
  // read.
  EffectLinkList* effects = nullptr;
  int32_t mode = kScreen;
  float mix = 1.0f;
};

// False without a media path.
bool ReadSettings(IVideoHost* host, const EffectTables& tables, Settings* out) {
  if (!render_values::ReadMediaPath(host, tables, kOverlayRenderMediaFile, &out->path))
    return false;
  out->effects = render_values::ReadEffectList(host, tables, kOverlayRenderEffects);
  out->mode = render_values::ReadBlendingMode(host, tables, kOverlayRenderBlendingMode);
  out->mix = effect_shell::ReadSlider(host, tables, kOverlayRenderMix);
  return true;
}

}  // namespace

const EffectTables COverlayRenderEffect::kTables = {
    effect_identity::kOverlayRenderEffect, kParams, {}, {}, {},
};

bool COverlayRenderEffect::ProcessFrame(IVideoHost* host, const HostFrame* source, const HostFrame*,
                                        HostFrame* destination, const FrameInfo* info) {
  if (host == nullptr) return false;
  effect_shell::CpuFrame frame(host);
  MemoryAllocator* allocator = &frame.allocator;
  Settings settings;
  if (!ReadSettings(host, kTables, &settings)) return false;
  if (!render_values::AttachFrames(frame, source, destination)) return false;
  ImageBuffer& S = frame.source;

  ImageBuffer R, X, O;
  // The picture is reached through the returned pointer from here on, not through R or X by name.
  ImageBuffer* picture = ReadMediaPicture(settings.path, info, S, allocator, &R, &X);
  if (picture == nullptr) return false;
  // At full mix the crossfade gives the result exactly: the blend then writes straight
  // into the destination, and O is made only for a chain.
  const bool full = settings.mix >= 1.0f;
  // O is left without memory when there is no chain and the mix is full; result then points at an
  // empty image that is not used.
  const bool chained = render_values::HasEntries(settings.effects);
  if ((chained || !full) &&
      !O.Allocate(S.width, S.height, S.bytes_per_pixel, allocator, S.format, S.top_down)) {
    return false;
  }
  ImageBuffer* result = &O;
  if (chained) {
    RunRenderChain(settings.effects, host, *picture, O, info);
    // The chain's output in O becomes the picture, and the media buffer, now spent, becomes the
    // room for a blend result.
    result = picture;
    picture = &O;
  }

  // At full mix the blend goes into the destination. Below it, the blend goes into O without a
  // chain, or into the old media buffer after one, so that it does not overwrite the picture it
  // reads.
  ImageBuffer* target = full ? &frame.destination : result;
  if (settings.mode == kNormal) {
    AlphaCompositeImages(picture, &S, target, 0);
  } else if (!BlendWithSource(*picture, S, *target, settings.mode)) {
    return false;
  }
  // A mix of 0.25 gives 0.75 of the source and 0.25 of the blend.
  if (!full) Crossfade(&S, result, &frame.destination, 1.0f - settings.mix, settings.mix);
  return true;
}

bool COverlayRenderEffect::OnInitializeGPU(IVideoHost* host, GPUCaps* caps, uint32_t option) {
  return render_gpu::Prepare(this, host, caps, option, pass_programs::TwoStageVertex(),
                             render_programs::OverlayFragment(),
                             {render_values::ReadEffectList(host, kTables, kOverlayRenderEffects)});
}

bool COverlayRenderEffect::OnProcessFrameGPU(IVideoHost* host, const GPUFrame* source,
                                             const GPUFrame*, GPUFrame* destination,
                                             const FrameInfo* info) {
  if (source == nullptr || destination == nullptr) return false;
  SetupView(10.0f, 10.0f);
  Settings settings;
  if (!ReadSettings(host, kTables, &settings)) return false;

  constexpr int kOverlay = 0;
  effect_shell::GpuScratch work(this);
  if (!render_gpu::MakeWorkingTextures(work, 2, source)) return false;
  if (!work.MakeProgram(kOverlay, pass_programs::TwoStageVertex(),
                        render_programs::OverlayFragment())) {
    return false;
  }
  GPUPassHelper passes(this);
  GPUFrame* picture = work.texture(0);
  GPUFrame* result = work.texture(1);
  if (!DrawMediaPicture(settings.path, info, passes, picture)) {
    // Leaves no render target set by the failed draw, as the composite goes on to its next entry.
    SetRenderTarget(nullptr);
    return false;
  }
  if (render_values::HasEntries(settings.effects)) {
    RunRenderChainGPU(settings.effects, this, host, picture, nullptr, result, info);
    // The chain wrote into result, so the names change places: picture is the filtered image
    // again, and the unfiltered one may be overwritten by the blend.
    std::swap(picture, result);
  }

  if (settings.mode == kNormal) {
    ShaderParamHelper& program = work.BeginPass(kOverlay, result);
    // The flags follow the argument order of DrawQuad2: the picture is Src0 and the source Src1.
    program.SetInt("SwapChannelsSrc0", render_programs::SwapFlag(picture));
    program.SetInt("SwapChannelsSrc1", render_programs::SwapFlag(source));
    program.SetInt("SwapChannelsDst", render_programs::SwapFlag(result));
    DrawQuad2(picture, source);
    work.EndPass();
  } else {
    BlendWithSourceGPU(passes, picture, source, result, settings.mode);
  }
  // Runs at full mix too, since the blend lies in a working texture and this pass is what brings
  // it into the destination.
  passes.Mix(source, result, destination, settings.mix);
  render_gpu::Finish(this, source, destination);
  return true;
}
