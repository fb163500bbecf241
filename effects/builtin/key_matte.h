#pragma once
// The matte work the keyers share after their per-pixel key: an optional shrink of the
// alpha by elliptical erosion, then the soften passes of the 3 x 3 low-pass with the
// border rebuilt after each, on one-channel work images of the frame's size.

#include <cstdint>

#include "framework/image_buffer.h"
#include "imageops/pixel_formats.h"

namespace builtin {

// The work area of a key kernel: the common size of both views; false when it is empty or
// a view does not hold four samples of sample_bytes per pixel in usable rows.
bool KeyWorkArea(const ImageBuffer& source, const ImageBuffer& destination, int sample_bytes,
                 imageops::Area* area);

// trunc(soften x 0.0003 x height x height) in single precision, in that order.
int32_t SoftenPasses(float soften, int32_t height);

// The alpha channel of destination's first width x height pixels through the erosion
// (when erode_height > 0 and the erosion succeeds; else unshrunk) and passes soften
// passes. When a work image cannot be allocated, the alpha stays as the key left it.
void ShrinkAndSoftenAlpha(ImageBuffer* destination, int32_t width, int32_t height,
                          int32_t erode_width, int32_t erode_height, int32_t passes,
                          MemoryAllocator* allocator);

// The mask view of a keyed frame: every channel inverted, the alpha copied into the colour
// channels and the alpha made opaque: keyed-out areas white, kept areas black.
void ShowMask(ImageBuffer* destination);

}  // namespace builtin
