#pragma once
// The gray matte of a four-cornered region with rounded corners and a soft edge.

#include "framework/effect_contract.h"
#include "framework/image_buffer.h"
#include "imageops/shape_drawing.h"

// Builds in mask a matte of src's size (one byte per pixel for 8-bit sources, one float
// for float ones, src's row order): full inside the region and empty outside it when
// keepInside, the reverse otherwise. corners are four (x, y) pairs in 0..1, top left, top
// right, bottom left, bottom right, y counted down from the top edge; curve 0..1 rounds the
// corners from none to four arcs between the edge midpoints; feather softens the border
// over feather x 0.4 of the frame's height. True, mask untouched, for a source format
// without a matte format; false when memory for the matte or its feather runs out.
bool BuildCurvedQuadMask(const ImageBuffer* src, ImageBuffer* mask, MemoryAllocator* allocator,
                         const FrameInfo* info, const float corners[8], float curve, float feather,
                         bool keepInside);

// The same matte with a hard edge, drawn in the picture's rows top-down whatever src's row
// order: mask allocated as above (kept when it already has that size, sample type and row
// order), the outline and everything outside it in the outside value. False, mask
// untouched, for a source format without a matte format or no memory. Once the edge is
// softened, TurnMatteToRowOrder puts the rows into the mask's own order.
bool DrawCurvedQuadMatte(const ImageBuffer* src, ImageBuffer* mask, MemoryAllocator* allocator,
                         const float corners[8], float curve, bool keepInside);
// Turns a matte drawn top-down over when its row-order flag says bottom up.
void TurnMatteToRowOrder(ImageBuffer* mask);
