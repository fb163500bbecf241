#pragma once
// "Region Scope": passes the frame through unchanged, outlines one rectangular region of
// it in green and shows one video scope of that region in a box in a corner of the frame,
// moved to the opposite corner when it would cover or touch the region.

#include <cstdint>

#include "effects/color/region_scope_geometry.h"
#include "effects/color/scope_type.h"
#include "effects/shell/effect_shell.h"
#include "gpu/pixel_aspect.h"

// The parameters by index.
enum RegionScopeParam : uint32_t {
  kRegionGroup,
  kRegionPosition,
  kRegionWidth,
  kRegionHeight,
  kRegionGroupEnd,
  kRegionVideoScope,
  kRegionScopeParams,
};

class CSnifferScope : public EffectShell<CSnifferScope> {
  EFFECT_SHELL_MEMBERS(CSnifferScope);

  // What one frame measures and shows, from the host's values.
  struct Setting {
    RegionRect region;
    ScopeType type;
  };
  // The target region of a width x height frame whose rows start at the top of the
  // picture when top_down, and the scope chosen.
  static Setting ReadSetting(IVideoHost* host, int32_t width, int32_t height, bool top_down);
  // The pixel aspect of this frame from its FrameInfo (fields doubled).
  float RefreshAspect(const FrameInfo* info) {
    ComputePixelAspect(&pixel_aspect_, info, true);
    return UsablePixelAspect(pixel_aspect_.aspect);
  }

 private:
  PixelAspect pixel_aspect_{1.0f, 1.0f, 1.0f, 0, 1, 1024};
};
