#pragma once
// Copy of an image into a larger one with the border filled from the nearest edge pixels.

#include "kit/status.h"

namespace kit {

// Copies the width x height pixels of src (pixel_bytes each) into dst at (left, top) and
// gives every other pixel of the dst_width x dst_height image the value of the nearest
// copied pixel. src may be the very pixels at (left, top) of dst, making this a border
// fill in place. The copied area must lie inside dst.
Status CopyReplicateBorder(const void* src, int src_stride, int width, int height, void* dst,
                           int dst_stride, int dst_width, int dst_height, int left, int top,
                           int pixel_bytes);

}  // namespace kit
