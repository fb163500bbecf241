#pragma once
// Copy into a larger image with replicated edges.

#include <cstdint>

#include "framework/image_buffer.h"

// Copies src into dst at (left, top) and fills the rest of dst from the nearest copied
// pixels. When both views share their pixels or have the same size, the copied area is
// src's inner rectangle inset by left and top on every side, so that the call rebuilds
// the outer left and top rows and columns of an image from its inside.
bool CopyReplicateBorder(const ImageBuffer* src, ImageBuffer* dst, int32_t left, int32_t top);
