#pragma once
// The blend step both render effects share: a processed picture (the layer) blended with
// the untouched source (the base) by a "Blending Mode" choice of 1 "Hue" or 2 "Pop" to 9
// "Negation". The result takes the source's alpha on both paths.

#include <cstdint>

#include "framework/image_buffer.h"
#include "gpu/gpu_pass_helper.h"

// "Hue" moves the layer's hue into the source's, weighted by the layer's alpha; layer is
// overwritten with the source's HSV picture on the way. The per-channel modes leave layer
// alone. False only when a step of "Hue" fails (another failure leaves result as it was).
bool BlendWithSource(ImageBuffer& layer, ImageBuffer& source, ImageBuffer& result, int32_t mode);

// The same on the GPU through the blend pass; false when a pass fails.
bool BlendWithSourceGPU(GPUPassHelper& passes, const GPUFrame* layer, const GPUFrame* source,
                        GPUFrame* result, int32_t mode);
