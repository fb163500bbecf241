#pragma once
// "Auto Pan": a pan-and-scan move over the length of the clip. A virtual camera moves
// from a start view to an end view of the source frame (each a position, a turn and a
// zoom), easing along one of four curves with a hold at either end; each end's zoom is
// raised until the shifted and turned frame covers the whole output. "Set Up View" shows
// the whole source instead, with the area of the start view tinted blue and that of the
// end view red.

#include <cstdint>

#include "effects/motion/pan_view.h"
#include "effects/shell/effect_shell.h"
#include "gpu/pixel_aspect.h"

// The parameters by index (the host reads them by index; names repeat between the views).
enum AutoPanParam : uint32_t {
  kSetUpView,
  kStartGroup,
  kStartPosition,
  kStartRotate,
  kStartZoom,
  kStartGroupEnd,
  kEndGroup,
  kEndPosition,
  kEndRotate,
  kEndZoom,
  kEndGroupEnd,
  kAnimationGroup,
  kVelocity,
  kStartHold,
  kEndHold,
  kAnimationGroupEnd,
  kAutoPanParams,
};

class CPanNScan : public EffectShell<CPanNScan> {
  EFFECT_SHELL_MEMBERS(CPanNScan);

  // The move for a frame of these sizes, from the host's parameter values: both ends
  // fitted to cover the output.
  static PanMove ReadMove(IVideoHost* host, const PanFrame& frame);
  // Whether the host asks for the overview.
  static bool ReadSetUpView(IVideoHost* host);
  // The pixel aspect of the last frame, refreshed from its FrameInfo (fields doubled); an
  // aspect no picture can have counts as square pixels.
  float RefreshAspect(const FrameInfo* info);

 private:
  PixelAspect pixel_aspect_{1.0f, 1.0f, 1.0f, 0, 1, 1024};
};

// The overview's tints, 0xAARRGGBB, and the same tints as the GPU draws them (red, green,
// blue, alpha; blended by their alpha).
inline constexpr uint32_t kStartViewTint = 0x4F0F0F4Fu;
inline constexpr uint32_t kEndViewTint = 0x4F4F0F0Fu;
inline constexpr float kStartViewTintGPU[4] = {0.162f, 0.162f, 0.837f, 0.31f};
inline constexpr float kEndViewTintGPU[4] = {0.837f, 0.162f, 0.162f, 0.31f};
