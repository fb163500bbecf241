#pragma once
// The per-pixel work of "Gradient Fill Pro": the linear two-colour gradient with its
// opacity and blend masks, the mix of a tinted picture with the source through those
// masks, the merge of the solid and the transparent layer by the source's alpha, and the
// recomposition of the frame with a drop shadow between the layers. Each works on frames
// of codes 0, 1, 3 and 4 (the variant chosen by the code of the image it names first)
// with masks of code 6 beside 8-bit frames and 7 beside float ones; any other code, or
// images whose codes do not match, is not processed (false, nothing written). Every
// operation stays within the area that all of its images share.

#include <cstdint>

#include "framework/image_buffer.h"

// One end of a gradient: its point in pixels (y counted down from the top and scaled by
// the pixel aspect), its colour 0x00BBGGRR, opacity and blend 0..1.
struct GradientEnd {
  float x = 0.0f;
  float y = 0.0f;
  uint32_t colour = 0;
  float opacity = 1.0f;
  float blend = 1.0f;
};

// Two values of a group differ by more than this: only then do they need a mask.
inline constexpr float kGradientEndsDiffer = 1e-6f;
bool GradientValuesDiffer(float a, float b);

// The gradient from first to second at full alpha into layer; rows measured as row index
// x aspect. The opacity mask is written only when the two opacities differ, the blend
// mask only when the two blends differ (either may be null).
bool BuildGradientLayer(float aspect, ImageBuffer* layer, ImageBuffer* opacity_mask,
                        ImageBuffer* blend_mask, const GradientEnd& first,
                        const GradientEnd& second);

// In place on picture: with use_blend each colour channel becomes the blend mask's mix of
// picture and source; with use_opacity alpha becomes the opacity mask's value.
bool BlendTintLayer(ImageBuffer* picture, const ImageBuffer* source,
                    const ImageBuffer* opacity_mask, const ImageBuffer* blend_mask,
                    bool use_opacity, bool use_blend);

// The destination's alpha (and its colour when write_colour) from the solid layer where
// the source is opaque and the transparent layer where it is transparent; each layer's
// alpha then holds its own contribution. On 8-bit frames the contributions are whole steps,
// the alpha is their sum and the colour the mean of the layers' colours they weight.
bool CombineTintLayers(const ImageBuffer* source, ImageBuffer* destination, ImageBuffer* solid,
                       ImageBuffer* transparent, bool write_colour);

// How ComposeShadowTarget stacks the layers and the shadow.
enum ShadowStack : int32_t {
  kSolidOverTransparent = 0,  // alpha kept as the combine left it
  kSolidOverShadowOverTransparent = 1,
  kTransparentOverShadowOverSolid = 2,
  kLayersOverShadow = 3,
};

// Recomposes destination from the layers (holding their contributions) and the shadow;
// every stack but the first keeps at least the alpha the combine left.
bool ComposeShadowTarget(ImageBuffer* destination, const ImageBuffer* solid,
                         const ImageBuffer* transparent, const ImageBuffer* shadow, int32_t mode);
