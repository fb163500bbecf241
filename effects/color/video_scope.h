#pragma once
// The video scopes of the colour effects on the CPU: a vectorscope, an RGB parade, a luma
// waveform or a four-band histogram of a source image, composed over its graticule and
// drawn into the whole of a target image (usually a view into a corner of the frame).
//
// Sources may have format 0, 1, 3 or 4 (others: the vectorscopes and waveforms draw
// nothing, the histogram its empty bands); targets format 0, 1, 3 or 4, either row order,
// any size (others are not written). Only the field code of the FrameInfo is read: 3 (or
// no FrameInfo) is a whole frame, any other code a field, whose scope fills every second
// row before scaling.
// Temporaries come from the caller's allocator (null: the library's own) and are released
// before return; nothing reports failure.

#include <cstdint>

#include "effects/color/scope_type.h"
#include "framework/allocators.h"
#include "framework/effect_contract.h"
#include "framework/image_buffer.h"

// Dispatches on the type: vectorscopes (below RgbParade), parade and waveform without marks,
// histogram; Off and above draw nothing.
void DrawScope(const ImageBuffer& source, ImageBuffer& target, MemoryAllocator* allocator,
               ScopeType type, const FrameInfo* info);

// VectorClassic: white dots; VectorColor: dots in the brightest colour that lands on them;
// VectorSat: dots placed by hue angle and saturation radius, coloured likewise.
void DrawVectorScope(const ImageBuffer& source, ImageBuffer& target, MemoryAllocator* allocator,
                     ScopeType type, const FrameInfo* info);

// RgbParade draws the parade, any other type the luma waveform; mark levels 0..255 are
// drawn as yellow lines across the plot under the dots, negative levels not at all.
void DrawWaveform(const ImageBuffer& source, ImageBuffer& target, MemoryAllocator* allocator,
                  const FrameInfo* info, ScopeType type, int32_t lower_mark, int32_t upper_mark);

void DrawHistogram(const ImageBuffer& source, ImageBuffer& target, MemoryAllocator* allocator,
                   const FrameInfo* info);
