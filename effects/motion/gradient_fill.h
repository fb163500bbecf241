#pragma once
// "Gradient Fill Pro": tints a frame with two linear two-colour gradients. The solid
// layer covers the opaque parts of the source and is blended with the source picture
// through a blending mode; the transparent layer fills its transparent parts. Either can
// cast a drop shadow onto the background or onto the other layer.

#include <cstdint>

#include "effects/motion/gradient_kernels.h"
#include "effects/shell/effect_shell.h"
#include "gpu/pixel_aspect.h"

namespace gradient_fill {

// The parameters by index (the host reads them by index; names repeat between groups).
enum Param : uint32_t {
  kSolidBegin,
  kSolidFirstBegin,
  kSolidFirstColour,
  kSolidFirstPosition,
  kSolidFirstOpacity,
  kSolidFirstBlend,
  kSolidFirstEnd,
  kSolidSecondBegin,
  kSolidSecondColour,
  kSolidSecondPosition,
  kSolidSecondOpacity,
  kSolidSecondBlend,
  kSolidSecondDisable,
  kSolidSecondEnd,
  kBlendingMode,
  kSolidEnd,
  kTransparentBegin,
  kTransparentFirstBegin,
  kTransparentFirstColour,
  kTransparentFirstPosition,
  kTransparentFirstOpacity,
  kTransparentFirstEnd,
  kTransparentSecondBegin,
  kTransparentSecondColour,
  kTransparentSecondPosition,
  kTransparentSecondOpacity,
  kTransparentSecondDisable,
  kTransparentSecondEnd,
  kTransparentEnd,
  kShadowBegin,
  kShadowColour,
  kShadowOffset,
  kShadowAngle,
  kShadowBlur,
  kShadowOpacity,
  kShadowTarget,
  kShadowEnd,
  kParamCount,
};
static_assert(kParamCount == 37);

// The "Target" choices.
enum Target : int32_t {
  kOpaqueToBackground,
  kTransparentToBackground,
  kOpaqueToTransparent,
  kTransparentToOpaque,
};

// The "Blending Mode" choices: Normal, Hue, then the eight modes of BlendImages in order.
inline constexpr int32_t kNormal = 0;
inline constexpr int32_t kHue = 1;
inline constexpr int32_t kFirstImageBlend = 2;
inline constexpr int32_t kLastImageBlend = 9;

struct Shadow {
  uint32_t colour;
  float offset, angle, blur, opacity;
  int32_t target;
};

// Every value of one frame, positions still in 0..1 of the frame.
struct Settings {
  GradientEnd solid_first, solid_second;
  int32_t blending_mode;
  bool solid_second_disabled;
  GradientEnd transparent_first, transparent_second;
  bool transparent_second_disabled;
  Shadow shadow;
};

// The values of one frame from the host, in the order the host expects to be asked.
Settings ReadSettings(IVideoHost* host);

// The four positions in pixels of a frame of width x height: y counted from the first
// row in memory (from the bottom when top_down is clear) and scaled by the pixel aspect.
void PlacePositions(Settings& settings, int32_t width, int32_t height, bool top_down, float aspect);

// The CPU and the GPU draw the shadow above different thresholds of its opacity.
inline constexpr float kShadowOnCPU = 0.001f;
inline constexpr float kShadowOnGPU = 0.0001f;

}  // namespace gradient_fill

class CGradientFillMonster : public EffectShell<CGradientFillMonster> {
  EFFECT_SHELL_MEMBERS(CGradientFillMonster);

  // The pixel aspect of the frame, refreshed from its FrameInfo (fields doubled); an
  // aspect no picture can have counts as square pixels.
  float RefreshAspect(const FrameInfo* info);

 private:
  // The passes of the GPU path, each into its own target (bound by the pass); false when a
  // program, a uniform, a target or a draw is refused.
  //
  // One tinted layer from the source: the gradient between first and second (points in
  // pixels as PlacePositions gives them, rows scaled by aspect), blended with the source by
  // mode, holding as alpha its contribution where the source is opaque (alpha_mode 0) or
  // transparent (1).
  bool RenderTintLayerGPU(GPUFrame* target, const GPUFrame* source, const GradientEnd& first,
                          const GradientEnd& second, float aspect, int32_t mode, bool disable,
                          bool blend, bool opacity, int32_t alpha_mode);
  // The two layers' contributions merged; the colour only with process_colour.
  bool CombineTintLayersGPU(GPUFrame* target, const GPUFrame* solid, const GPUFrame* transparent,
                            bool process_colour);
  // The shadow that layer casts, into out, through scratch (a texture of out's size).
  bool BuildDropShadowGPU(const GPUFrame* layer, GPUFrame* out, const FrameInfo* info,
                          const gradient_fill::Shadow& shadow, GPUFrame* scratch);
  // The layers and the shadow stacked by mode (a ShadowStack) into combined, which holds
  // the merged alpha on entry; scratch is a free texture of the same size.
  bool ComposeShadowTargetGPU(GPUFrame* combined, const GPUFrame* solid, GPUFrame* transparent,
                              GPUFrame* shadow, int32_t mode, GPUFrame* scratch);

  PixelAspect pixel_aspect_{1.0f, 1.0f, 1.0f, 0, 1, 1024};
};
