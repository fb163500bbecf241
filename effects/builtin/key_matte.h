#pragma once
// The matte work the keyers share after their per-pixel key: an optional shrink of the
// alpha by elliptical erosion, then the soften passes of the 3 x 3 low-pass with the
// border rebuilt after each, on one-channel work images of the frame's size.

#include <cstdint>

#include "framework/image_buffer.h"
#include "imageops/image_copies.h"
#include "imageops/pixel_formats.h"

namespace builtin {

// The work area of a key kernel: the common size of both views; false when it is empty or
// a view does not hold four samples of sample_bytes per pixel in usable rows.
bool KeyWorkArea(const ImageBuffer& source, const ImageBuffer& destination, int sample_bytes,
                 imageops::Area* area);

// trunc(soften x 0.0003 x height x height) in single precision, in that order.
int32_t SoftenPasses(float soften, int32_t height);

// The alpha channel of destination's first width x height pixels through the erosion
// (when erode_height > 0) and passes soften passes. False when memory for a step runs
// out; the alpha is then left part-way.
bool ShrinkAndSoftenAlpha(ImageBuffer* destination, int32_t width, int32_t height,
                          int32_t erode_width, int32_t erode_height, int32_t passes,
                          MemoryAllocator* allocator);

// The matte work after a key: the erosion's size (none when erode_height is 0) and the
// soften passes.
struct MatteWork {
  int32_t erode_width = 0, erode_height = 0, passes = 0;
  bool Any() const { return erode_height > 0 || passes > 0; }
};

// A key kernel's pixels with the matte work, so that a step that fails leaves the
// destination as the host gave it: key(target) writes the keyed pixels of the area into
// target, which is the destination when no matte work follows, else a work copy that
// goes to the destination once its alpha is done. False when memory runs out.
template <class Key>
bool KeyWithMatte(ImageBuffer* destination, const imageops::Area& area, const MatteWork& work,
                  MemoryAllocator* allocator, Key key) {
  if (!work.Any()) {
    key(*destination);
    return true;
  }
  ImageBuffer keyed;
  if (!keyed.Allocate(area.width, area.height, destination->bytes_per_pixel, allocator,
                      destination->format, destination->top_down)) {
    return false;
  }
  key(keyed);
  return ShrinkAndSoftenAlpha(&keyed, area.width, area.height, work.erode_width, work.erode_height,
                              work.passes, allocator) &&
         CopyImage(&keyed, destination);
}

// The mask view of a keyed frame: every channel inverted, the alpha copied into the colour
// channels and the alpha made opaque: keyed-out areas white, kept areas black.
void ShowMask(ImageBuffer* destination);

}  // namespace builtin
