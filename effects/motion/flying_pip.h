#pragma once
// "Flying PiP": the source frame as a picture-in-picture layer. The source, optionally
// cropped to a narrower or flatter shape, is scaled, turned and placed on an otherwise
// transparent output, moving over the clip from a start placement to an end placement
// with easing and holds; an outline, a drop shadow and a motion blur along its path can
// be drawn with it. Everything outside the picture is transparent black.

#include <cstdint>

#include "effects/motion/flying_pip_placement.h"
#include "effects/shell/effect_shell.h"
#include "gpu/pixel_aspect.h"

// The parameters by index (the host reads them by index; names repeat between groups).
enum FlyingPiPParam : uint32_t {
  kPipDisableAnimation,
  kPipStartGroup,
  kPipStartPosition,
  kPipStartRotation,
  kPipStartZoom,
  kPipStartGroupEnd,
  kPipEndGroup,
  kPipEndPosition,
  kPipEndRotation,
  kPipEndZoom,
  kPipVelocity,
  kPipEndGroupEnd,
  kPipStartHold,
  kPipEndHold,
  kPipMotionBlur,
  kPipAspectRatio,
  kPipOutlineGroup,
  kPipOutlineColour,
  kPipOutlineWidth,
  kPipOutlineSoften,
  kPipOutlineOpacity,
  kPipOutlineGroupEnd,
  kPipShadowGroup,
  kPipShadowColour,
  kPipShadowOffset,
  kPipShadowAngle,
  kPipShadowBlur,
  kPipShadowOpacity,
  kPipShadowGroupEnd,
  kFlyingPiPParams,
};

class CFlyingPiP : public EffectShell<CFlyingPiP> {
  EFFECT_SHELL_MEMBERS(CFlyingPiP);

 public:
  // The parameter values of one frame, read from the host.
  static PipSettings ReadSettings(IVideoHost* host);
  // The pixel aspect of the frame, refreshed from its FrameInfo (fields doubled); an
  // aspect no picture can have counts as square pixels.
  float RefreshAspect(const FrameInfo* info);

  // The layer smeared along angle (radians, the direction of the move) into dst: the
  // forward and the backward half each n doubling shift-and-merge passes, 2^n copies
  // spread over just under half of width x amount x 0.5 pixels. dst doubles as the
  // scratch of the passes; nothing is written when the work images cannot be made.
  void ApplyMotionBlur(const ImageBuffer& src, ImageBuffer& dst, float angle, float amount,
                       MemoryAllocator* alloc, int width);

  // The GPU twins of the shadow coverage (written into channel 2 of masks) and of the
  // motion blur (src serves as scratch and does not survive).
  bool BuildShadowMaskGPU(const GPUFrame& layer, const GPUFrame& masks, const FrameInfo* info,
                          float offset, float angle, float blur, GPUFrame& scratch, GPUFrame& temp);
  void DrawMotionBlurGPU(GPUFrame& src, GPUFrame& dst, float angle, float amount, int width,
                         GPUFrame& t3, GPUFrame& t4);

 private:
  // The aspect of the last frame, square pixels for one no picture can have.
  float aspect() const;

  PixelAspect pixel_aspect_{1.0f, 1.0f, 1.0f, 0, 1, 1024};
};
