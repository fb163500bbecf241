#pragma once
// Ready-made GPU passes that effects chain together: copies with a channel-order swap, a
// copy of the source alpha into one channel, a two-pass box blur, a scaled copy with
// linear filtering, a grow or shrink of the alpha channel, an edge-preserving bilateral
// blur, a rectangle outline, a two-image mix, the blend modes and an inverted copy.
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
  // The same with the rows turned over: the source's first row becomes the last.
  bool FlippedCopy(const GPUFrame* source, GPUFrame* destination);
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

  // Edge-preserving blur of the source into the destination (same size and kind) over a
  // window that follows the source's height and the kernel (0 or more); smoothing values
  // below 0.001, or a window of one row or column, copy.
  bool BilateralBlur(const GPUFrame* source, GPUFrame* destination, float value_smoothing,
                     float position_smoothing, int32_t unused, int32_t kernel);
  // The bilateral window for a source height and a kernel; false when it is one texel
  // wide or high (the blur then copies).
  static bool BilateralWindow(int32_t height, int32_t kernel, int32_t* kx, int32_t* ky);
  // The outline of the rectangle (texels of the target's texture) in colour (0..255).
  bool DrawRegionRect(GPUFrame* target, int32_t left, int32_t top, int32_t width, int32_t height,
                      const int32_t colour[3]);
  bool CheckMixProgram();
  // first x (1 - factor) + second x factor on every channel.
  bool Mix(const GPUFrame* first, const GPUFrame* second, GPUFrame* destination, float factor);
  // Blend mode 0 (hue) to 8 (negation) of a and b; a mode outside draws nothing (true).
  bool Blend(const GPUFrame* a, const GPUFrame* b, GPUFrame* destination, int32_t mode);
  // 1 - x on every channel of the source, alpha included.
  bool CopyInverted(const GPUFrame* source, GPUFrame* destination);

  // Binds target without samples, begins the binder's pass on it and makes the binder the
  // bound one.
  bool BeginPassOn(ShaderParamHelper& binder, GPUFrame* target);
  // Creates a program with the common vertex program; false without a helper.
  bool Create(ShaderParamHelper& binder, const ProgramDescriptor& fragment);
  // Whether the program can be made (it is released at once).
  bool CanCreate(const ProgramDescriptor& fragment);

  GPUHelper* helper() const { return helper_; }

 private:
  // 1 when exactly one of the two has the swapped channel order.
  static uint8_t SwapBetween(const GPUFrame* a, const GPUFrame* b);
  // The copy program with the source sampled through filter, turned over when flip.
  bool DrawCopyFiltered(const GPUFrame* source, uint8_t swap, uint32_t filter, bool flip = false);
  // The two-image passes: the program over the two-stage vertex program, then the three
  // channel-order flags set and the quad drawn by the caller's uniforms in between.
  bool CreateTwoStage(ShaderParamHelper& binder, const ProgramDescriptor& fragment);
  bool SetTwoStageSwaps(ShaderParamHelper& binder, const GPUFrame* first, const GPUFrame* second,
                        const GPUFrame* destination);

  GPUHelper* helper_;
};
