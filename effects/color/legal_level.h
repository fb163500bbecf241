#pragma once
// "Legal Level": keeps video levels inside broadcast-legal limits. The levels of every pixel
// are remapped between a black and a white level, each colour channel is tested against a
// black and a white limit, and offending channels are either clamped to the nearer limit
// or their pixels shown in a warning colour with a warning icon for each side crossed. A
// ragged frame edge can be cropped by repeating the pixels just inside it, and a waveform
// ("Calibration Scope") shows the two levels marked.

#include <cstdint>

#include "effects/color/legal_limits.h"
#include "effects/color/region_scope_geometry.h"
#include "effects/shell/effect_shell.h"
#include "gpu/pixel_aspect.h"

// The parameters by index.
enum LegalLevelParam : uint32_t {
  kDetectionGroup,
  kWhiteLimit,
  kBlackLimit,
  kEnableDetection,
  kDetectionGroupEnd,
  kCorrectionGroup,
  kWhiteLevel,
  kBlackLevel,
  kClampToLimits,
  kCalibrationScope,
  kCorrectionGroupEnd,
  kEdgeCropGroup,
  kEdgePixels,
  kEdgeCropGroupEnd,
  kLegalLevelParams,
};

class CVideoCalibrate : public EffectShell<CVideoCalibrate> {
  EFFECT_SHELL_MEMBERS(CVideoCalibrate);

  // What one frame does, from the host's values.
  struct Setting {
    LegalLevels levels;
    LegalTest test;
    int32_t crop;  // p: the outer p - 1 rows and columns repeat the ones inside
    bool scope;
  };
  static Setting ReadSetting(IVideoHost* host);
  // One CPU frame up to its edge crop, into frame (the destination at the common size of
  // source and destination): the kernel of the source's format, the calibration waveform
  // of the corrected picture, the warning layer and icons of the sides crossed, then the
  // waveform's box over the picture.
  static void ApplyLegalLimits(const ImageBuffer& source, ImageBuffer& frame,
                               const Setting& setting, float aspect, MemoryAllocator* allocator,
                               const FrameInfo* info);
  // The pixel aspect of this frame from its FrameInfo (fields doubled).
  float RefreshAspect(const FrameInfo* info) {
    ComputePixelAspect(&pixel_aspect_, info, true);
    return UsablePixelAspect(pixel_aspect_.aspect);
  }

 private:
  PixelAspect pixel_aspect_{1.0f, 1.0f, 1.0f, 0, 1, 1024};
};

// Reads the flag texture of the GPU path back and scans it: a non-zero green byte (byte
// 1) sets the over flag, a non-zero red byte (byte 2) the under flag; the scan stops once
// both are set. False when it cannot be read.
bool ScanLegalFlags(GPUHelper& helper, const GPUFrame& flags, LegalFlags* out,
                    MemoryAllocator* allocator);

// The warning icon's place in a frame of width x height centred at the fractions (fx, fy) of
// the picture (rows from the first in memory, turned for a top-down frame): a tenth of the
// width wide, as high as the pixel aspect makes it, rounded down to an even height.
RegionRect WarningIconPlace(int32_t width, int32_t height, bool top_down, float fx, float fy,
                            float aspect);
