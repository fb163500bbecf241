#pragma once
// The steps every CPU scope panel shares: grey plot images and canvases, the plot scaled
// into the canvas under the background's graticule, and the canvas finished into the
// caller's target (field rows, scaling, format and row order). Internal to the scope module.

#include <cstdint>

#include "effects/color/scope_backgrounds.h"
#include "framework/allocators.h"
#include "framework/effect_contract.h"
#include "framework/image_buffer.h"

namespace scope {

// An owned image of width x height, four bytes per pixel, format 0, top-down flag clear,
// filled with the scope grey; false when it cannot be allocated.
bool AllocateGrey(ImageBuffer& image, int32_t width, int32_t height, MemoryAllocator* allocator);

// The plot (null: none) scaled into the area (column, row, width, height) of the canvas,
// then the background composed over the canvas over their common size.
void ComposePanel(const ImageBuffer* plot, ImageBuffer& canvas, const int32_t area[4],
                  const ScopeBackground& background);

// The canvas into the whole target: every second canvas row for a field (a field code other
// than 3), scaled to the target's size, converted to its format and mirrored when its
// rows run the other way. A target whose pixels do not match a format 0, 1, 3 or 4 is not
// written.
void FinishCanvas(const ImageBuffer& canvas, ImageBuffer& target, MemoryAllocator* allocator,
                  int16_t field_code);

}  // namespace scope
