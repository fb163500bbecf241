/*
 * Renders one frame through an effect chain and a mask, with a CPU path and a GPU path that follow
 * the same order. ReadSettings first gathers the parameter values into a Settings record and
 * refuses a frame that lacks what it needs. The source chain, the blend and the crossfade then
 * yield the processed picture P; the mask is picked, filtered and inverted apart from it, and a
 * last step joins source, P and mask in the destination. Both paths pass results between a few
 * working images by swapping pointers, so which buffer is free depends on the steps already taken.
 */
#include "overlay/overlay_mask_render_effect.h"

#include "effects/shell/gpu_scratch.h"
#include "gpu/gpu_pass_helper.h"
#include "gpu/pass_programs.h"
#include "imageops/channel_arithmetic.h"
#include "imageops/compositing.h"
#include "imageops/format_conversion.h"
#include "imageops/image_copies.h"
#include "overlay/mask_blend.h"
#include "overlay/render_blend.h"
#include "overlay/render_chain.h"
#include "overlay/render_gpu.h"
#include "overlay/render_media.h"
#include "overlay/render_programs.h"
#include "overlay/render_values.h"

namespace {

// Index 0 of kBlendingModes: the blend step is skipped and the chain's output goes on as it is.
constexpr int32_t kMixing = 0;

// In the order of MaskRenderMaskSource, as the choice is read as an index: "Media" at 2 is
// kMaskFromMedia.
constexpr const char* kMaskSources[] = {"None", "Source", "Media"};
// Entries 1 to 9 match the overlay effect's list, because both effects hand the index to the same
// BlendWithSource; reordering one list alone would make its labels select other blends.
constexpr const char* kBlendingModes[] = {
    "Mixing",  "Hue",    "Pop",         "Screen",     "Multiply",
    "Lighten", "Darken", "Color Dodge", "Color Burn", "Negation",
};

// The rows are addressed by position through MaskRenderParam: row 4, "Mask Effects", is
// kMaskRenderMaskEffects. A row that is moved or inserted needs the same change in the enum.
constexpr EffectParam kParams[] = {
    {kParamEffectList, "Source Effects", render_values::NoBlock(), 0, 0, 0, 0, 0, 198, 60},
    {kParamChoice, "Mask Source", ChoiceValue(kMaskFromSource), 0, 0, 0, 214, 0, 114, 20, 0,
     kMaskSources},
    {kParamWideText, "Media File", render_values::NoBlock(), 0, 0, 0, 214, 50, 114, 20},
    {kParamBool, "Invert", FlagValue(false), 0, 0, 0, 130, 170, 114, 10},
    {kParamEffectList, "Mask Effects", render_values::NoBlock(), 0, 0, 0, 0, 84, 198, 30},
    {kParamFloat, "Mix", SliderValue(1.0f), 0, 100, 1, 214, 100, 66, 30},
    {kParamChoice, "Blending Mode", ChoiceValue(kMixing), 0, 0, 0, 0, 165, 114, 20, 0,
     kBlendingModes},
    {kParamBool, "Show Mask", FlagValue(false), 0, 0, 0, 130, 190, 114, 10},
};

// The values of one frame.
struct Settings {
  ZVUnicodeString path;
  bool has_path = false;
  int32_t mask_source = kMaskFromSource;
  bool invert = false;
  // Borrowed, like mask_effects: Settings frees neither list. After a successful ReadSettings this
  // one has entries, while mask_effects may have none and is tested before it is run.
  EffectLinkList* source_effects = nullptr;
  EffectLinkList* mask_effects = nullptr;
  float mix = 1.0f;
  int32_t mode = kMixing;
  bool show_mask = false;
};

// False when the frame cannot be rendered: a media mask without a path, or no source
// chain to run.
bool ReadSettings(IVideoHost* host, const EffectTables& tables, Settings* out) {
  out->has_path = render_values::ReadMediaPath(host, tables, kMaskRenderMediaFile, &out->path);
  out->mask_source = effect_shell::ReadChoice(host, tables, kMaskRenderMaskSource);
  // A missing path matters only for a media mask; with None or Source the frame still renders.
  if (out->mask_source == kMaskFromMedia && !out->has_path) return false;
  out->invert = effect_shell::ReadFlag(host, tables, kMaskRenderInvert);
  out->source_effects = render_values::ReadEffectList(host, tables, kMaskRenderSourceEffects);
  // An empty source chain refuses the whole frame, even under Show Mask, where the chain's result
  // would not be seen.
  if (!render_values::HasEntries(out->source_effects)) return false;
  out->mask_effects = render_values::ReadEffectList(host, tables, kMaskRenderMaskEffects);
  out->mix = effect_shell::ReadSlider(host, tables, kMaskRenderMix);
  out->mode = render_values::ReadBlendingMode(host, tables, kMaskRenderBlendingMode);
  out->show_mask = effect_shell::ReadFlag(host, tables, kMaskRenderShowMask);
  return true;
}

bool AllocateLike(ImageBuffer* image, const ImageBuffer& like, MemoryAllocator* allocator) {
  return image->Allocate(like.width, like.height, like.bytes_per_pixel, allocator, like.format,
                         like.top_down);
}

}  // namespace

const EffectTables COverlayMaskRenderEffect::kTables = {
    effect_identity::kOverlayMaskRenderEffect, kParams, {}, {}, {},
};

bool COverlayMaskRenderEffect::ProcessFrame(IVideoHost* host, const HostFrame* source,
                                            const HostFrame*, HostFrame* destination,
                                            const FrameInfo* info) {
  if (host == nullptr) return false;
  // Declared before the working images, which take memory from its allocator: locals are destroyed
  // in reverse order, so the images go while the allocator still exists.
  effect_shell::CpuFrame frame(host);
  MemoryAllocator* allocator = &frame.allocator;
  Settings settings;
  if (!ReadSettings(host, kTables, &settings)) return false;
  if (!render_values::AttachFrames(frame, source, destination)) return false;
  ImageBuffer& S = frame.source;
  ImageBuffer& D = frame.destination;

  ImageBuffer M;
  ImageBuffer* media = nullptr;
  if (settings.has_path && settings.mask_source == kMaskFromMedia) {
    media = ReadMediaPicture(settings.path, info, S, allocator, &M);
    if (media == nullptr) return false;
  }

  // The working images are made as the frame needs them: B for a blend, K for a mask
  // chain or an inversion.
  ImageBuffer A, B;
  if (!AllocateLike(&A, S, allocator)) return false;
  RunRenderChain(settings.source_effects, host, S, A, info);

  ImageBuffer* P = &A;
  if (settings.mode != kMixing) {
    if (!AllocateLike(&B, S, allocator) || !BlendWithSource(A, S, B, settings.mode)) return false;
    P = &B;
  }
  // The crossfade lands in A wherever P is. A mix of 0.25 weighs the source 0.75 and P 0.25. After
  // a blend P is B; otherwise P is A itself and the crossfade works in place.
  if (settings.mix < 1.0f) {
    Crossfade(&S, P, &A, 1.0f - settings.mix, settings.mix);
    P = &A;
  }

  ImageBuffer C, K;
  ImageBuffer* mask_source = nullptr;
  const bool chained = render_values::HasEntries(settings.mask_effects);
  if (settings.mask_source == kMaskFromSource) {
    // An 8-bit source that nothing writes to is its own mask: only an inversion after a
    // mask chain writes into the mask source.
    if (S.format == kFormatBGRA8 && !(chained && settings.invert)) {
      C.AttachCopy(S);
    } else {
      // The mask source is 8-bit BGRA, 4 bytes a pixel, whatever the frame's format. A BGRA8 frame
      // gets here only when a mask chain and an inversion are both on.
      if (!C.Allocate(S.width, S.height, 4, allocator, kFormatBGRA8, S.top_down)) return false;
      if (S.format == kFormatBGRA8)
        CopyImage(&S, &C);
      else
        ConvertFormat(&S, &C);
    }
    mask_source = &C;
  } else if (settings.mask_source == kMaskFromMedia) {
    mask_source = media;
  }

  // With None this stays null: neither the mask effects nor Invert run, and the final step writes
  // P whole, or the plain source under Show Mask.
  ImageBuffer* mask = mask_source;
  if (mask_source != nullptr && (chained || settings.invert)) {
    // K follows the mask source, not S, since the two can differ in format once the source has
    // been converted.
    if (!AllocateLike(&K, *mask_source, allocator)) return false;
    // The image the next step may write. With chain and inversion, the chain fills K and the
    // inversion then writes from K back into the mask source; with inversion alone, the mask
    // source is read and K is written, so pixels shared with S stay untouched.
    ImageBuffer* spare = &K;
    if (chained) {
      RunRenderChain(settings.mask_effects, host, *mask_source, K, info);
      mask = &K;
      spare = mask_source;
    }
    if (settings.invert) {
      InvertImage(mask, spare);
      mask = spare;
    }
  }

  if (settings.show_mask) {
    if (mask != nullptr)
      MaskToGray(*mask, D);
    else
      CopyImage(&S, &D);
  } else if (mask != nullptr) {
    MaskBlend(S, *P, D, *mask);
  } else {
    CopyImage(P, &D);
  }
  return true;
}

bool COverlayMaskRenderEffect::OnInitializeGPU(IVideoHost* host, GPUCaps* caps, uint32_t option) {
  // Both chains are read through the host and prepared with the mask-mix program; the mask-view
  // program is not in this call and is requested in OnProcessFrameGPU.
  return render_gpu::Prepare(
      this, host, caps, option, render_programs::ThreeStageVertex(),
      render_programs::MaskMixFragment(),
      {render_values::ReadEffectList(host, kTables, kMaskRenderSourceEffects),
       render_values::ReadEffectList(host, kTables, kMaskRenderMaskEffects)});
}

bool COverlayMaskRenderEffect::OnProcessFrameGPU(IVideoHost* host, const GPUFrame* source,
                                                 const GPUFrame*, GPUFrame* destination,
                                                 const FrameInfo* info) {
  if (source == nullptr || destination == nullptr) return false;
  SetupView(10.0f, 10.0f);
  Settings settings;
  if (!ReadSettings(host, kTables, &settings)) return false;

  enum Program { kMaskMix, kMaskView };
  effect_shell::GpuScratch work(this);
  // The source-mask copy C lives beside the three working textures.
  effect_shell::GpuScratch copies(this);
  if (!render_gpu::MakeWorkingTextures(work, 3, source)) return false;
  if (!work.MakeProgram(kMaskMix, render_programs::ThreeStageVertex(),
                        render_programs::MaskMixFragment()) ||
      !work.MakeProgram(kMaskView, pass_programs::CommonVertex(),
                        render_programs::MaskViewFragment())) {
    return false;
  }
  GPUFrame* T[3] = {work.texture(0), work.texture(1), work.texture(2)};
  GPUPassHelper passes(this);

  // The chain gets a copy because it takes a writable input, and the source must stay intact for
  // the blend, the mix and the mask.
  passes.Copy(source, T[0]);
  RunRenderChainGPU(settings.source_effects, this, host, T[0], source, T[2], info);
  // Index of the texture holding the processed picture: 2 after the chain, 0 after a blend, 1
  // after a mix. The blend can overwrite T[0] because the copy in it has served its purpose.
  int p = 2;
  if (settings.mode != kMixing) {
    BlendWithSourceGPU(passes, T[2], source, T[0], settings.mode);
    p = 0;
  }
  GPUFrame* free_textures[2];
  if (settings.mix < 1.0f) {
    passes.Mix(source, T[p], T[1], settings.mix);
    p = 1;
    free_textures[0] = T[0];
    free_textures[1] = T[2];
  } else {
    // Without a mix T[1] is still unused, and the other free texture is whichever of 0 and 2 does
    // not hold P: p = 2 frees T[0], p = 0 frees T[2].
    free_textures[0] = T[1];
    free_textures[1] = T[2 - p];
  }
  GPUFrame* P = T[p];

  GPUFrame* mask_source = nullptr;
  GPUFrame* spare = nullptr;
  if (settings.has_path && settings.mask_source == kMaskFromMedia) {
    if (!DrawMediaPicture(settings.path, info, passes, free_textures[0])) {
      // The render target is reset before giving up, as the composite carries on with its next
      // entry.
      SetRenderTarget(nullptr);
      return false;
    }
    mask_source = free_textures[0];
    spare = free_textures[1];
  } else if (settings.mask_source == kMaskFromSource) {
    // The mask needs its own copy of the source because the steps below can write into it: with a
    // mask chain and an inversion, the chain goes from C to the spare texture and the inverted
    // mask ends in C.
    if (!render_gpu::MakeWorkingTextures(copies, 1, source)) return false;
    GPUFrame* C = copies.texture(0);
    passes.Copy(source, C);
    mask_source = C;
    spare = free_textures[0];
  }

  GPUFrame* mask = mask_source;
  if (mask_source != nullptr) {
    if (render_values::HasEntries(settings.mask_effects)) {
      RunRenderChainGPU(settings.mask_effects, this, host, mask_source, nullptr, spare, info);
      mask = spare;
      // The chain's input is no longer needed and becomes the target of the inversion, which
      // cannot read and write one texture in the same pass.
      spare = mask_source;
    }
    if (settings.invert) {
      passes.CopyInverted(mask, spare);
      mask = spare;
    }
  }

  if (mask == nullptr) {
    passes.Copy(settings.show_mask ? source : P, destination);
  } else if (settings.show_mask) {
    ShaderParamHelper& program = work.BeginPass(kMaskView, destination);
    program.SetInt("SwapChannelsSrc", render_programs::SwapFlag(mask));
    program.SetInt("SwapChannelsDst", render_programs::SwapFlag(destination));
    DrawQuad(mask);
    work.EndPass();
  } else {
    ShaderParamHelper& program = work.BeginPass(kMaskMix, destination);
    // Textures can differ in channel order, so each has its own flag; Src0, Src1 and Src2 follow
    // the argument order of DrawQuad3.
    program.SetInt("SwapChannelsSrc0", render_programs::SwapFlag(source));
    program.SetInt("SwapChannelsSrc1", render_programs::SwapFlag(P));
    program.SetInt("SwapChannelsSrc2", render_programs::SwapFlag(mask));
    program.SetInt("SwapChannelsDst", render_programs::SwapFlag(destination));
    DrawQuad3(source, P, mask);
    work.EndPass();
  }
  render_gpu::Finish(this, source, destination);
  return true;
}
