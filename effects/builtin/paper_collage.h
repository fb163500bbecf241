#pragma once
// "Paper Collage": the frame as a stack of flat paper cut-outs. The smoothed brightness
// is sliced into 2 to 8 levels; each level becomes a layer of one flat colour (its mean
// source colour mixed with a foreground-to-background ramp), the colours are pushed apart
// by a contrast step, and the layers are stacked from the darkest up, each casting a
// shifted, softened shadow onto those below. The destination keeps the source's alpha.

#include <cstdint>

#include "effects/builtin/builtin_effect.h"
#include "effects/builtin/paper_layers.h"

class CEmbossedPaper : public BuiltinEffect<CEmbossedPaper> {
  BUILTIN_EFFECT_MEMBERS(CEmbossedPaper);
};

namespace paper {

// The eleven values of one frame, read in the order the effect has always read them.
struct Settings {
  float balance, rounding, layers;
  uint32_t foreground, background;
  float distance;
  uint32_t shadow_colour;
  float blend, angle, shadow_strength, contrast;
};
Settings ReadSettings(IVideoHost* host);

// The tent blur of a grey plane into smoothed, as it blurs each channel of a grey image:
// in one sweep, or in place over bordered work images for frames too small for it. False
// when memory for the blur runs out.
bool SmoothGreyPlane(const ImageBuffer& plane, ImageBuffer& smoothed, float taps_x, float taps_y,
                     MemoryAllocator* allocator);

// 1 when the frame is one field of an interlaced picture.
uint8_t FieldFlagOf(const FrameInfo* info);

// The angle of the shadow in radians: 2 x ((1 - Angle) x 3.1415925).
float ShadowAngleOf(float angle);

// trunc(lines x value x factor x times) in single precision, in that order; 0 for
// anything below 1.
int32_t LinesOf(float lines, float value, float factor, float times);

}  // namespace paper

// The GPU half: the grey image drawn and blurred on the GPU, the layer statistics read
// back and computed on the CPU, the layers drawn as passes.
bool PreparePaperTextureGPU(CEmbossedPaper* effect, const GPUFrame* source, GPUFrame* target);
void RenderPaperLayersGPU(CEmbossedPaper* effect, const GPUFrame* source, GPUFrame* A,
                          GPUFrame* destination, float balance, int32_t n, int32_t d,
                          uint32_t shadow_colour, uint32_t foreground, uint32_t background,
                          float blend, float theta, float contrast, float shadow_weight,
                          const FrameInfo* info);
bool ReadBackLayerStats(CEmbossedPaper* effect, const GPUFrame* source, const GPUFrame* grey,
                        int32_t n, const uint8_t T[256], const uint8_t V[],
                        paper::LayerStats* stats);
