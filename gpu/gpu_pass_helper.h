#pragma once
// Ready-made GPU passes that effects chain together: copies with a channel-order swap, a
// copy of the source alpha into one channel, a two-pass box blur, a scaled copy with
// linear filtering, and a grow or shrink of the alpha channel.
//
// Every pass creates its program through the host, draws, and releases the program and
// the textures it made before it returns; it reports failure as false and never shows a
// message. A pass leaves the last target it drew into bound and blending disabled.
//
// Channel order: formats 1, 4 and 9 are the swapped order; "SwapChannels" is 1 when exactly
// one of source and destination has it. Work textures use the unswapped twin.

#include <cstdint>

#include "gpu/gpu_helper.h"

class GPUPassHelper {
 public:
  explicit GPUPassHelper(GPUHelper* helper) : helper_(helper) {}

  // Width, height and the textures' storage kinds equal.
  static bool IsSameSizeAndKind(const GPUFrame* a, const GPUFrame* b);
  // Texture present and valid, width and height above 0.
  static bool IsUsable(const GPUFrame* frame);

  bool CheckCopyPrograms();
  // The source region into the destination (which stays the current target).
  bool Copy(const GPUFrame* source, GPUFrame* destination);
  // The copy program drawn from the source into the current target.
  bool DrawCopy(const GPUFrame* source, uint8_t swap);
  // The source alpha into channel (0 to 3, counted in the destination's stored order: for
  // an alpha-last destination 0 red, 1 green, 2 blue, 3 alpha); the destination's other
  // channels keep their values.
  bool CopyAlphaToChannel(const GPUFrame* source, GPUFrame* destination, int32_t unused,
                          int32_t channel);
  bool CheckBlurPrograms();
  // Vertical box blur into the temporary (one is made when null), then horizontal into the
  // destination; all frames of the same size and kind, sizes 0 or more.
  bool BoxBlur(const GPUFrame* source, GPUFrame* destination, int32_t horizontal_size,
               int32_t vertical_size, GPUFrame* temporary);
  // A copy with linear filtering: scales when the sizes differ (first and last texel
  // centres map onto the first and last pixel centres).
  bool ScaledCopy(const GPUFrame* source, GPUFrame* destination);
  bool CheckMorphologyProgram();
  // Alpha dilation (grow) or erosion (shrink) with a reach of about radius / 2 texels
  // (half that vertically for field-based frames); radius 0 copies.
  bool GrowShrinkAlpha(const GPUFrame* source, GPUFrame* destination, int32_t radius,
                       bool field_based, int32_t unused, bool grow, GPUFrame* temporary);

 private:
  // The copy program with the source sampled through filter.
  bool DrawCopyFiltered(const GPUFrame* source, uint8_t swap, uint32_t filter);
  // Binds target, begins the binder's pass on it and makes the binder the bound one.
  bool BeginPassOn(ShaderParamHelper& binder, GPUFrame* target);
  // Creates a program with the common vertex program; false without a helper.
  bool Create(ShaderParamHelper& binder, const ProgramDescriptor& fragment);
  bool CanCreate(const ProgramDescriptor& fragment);

  GPUHelper* helper_;
};
