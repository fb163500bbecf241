#pragma once
// Separable convolution, tent kernels and the tent blur.

#include <cstdint>

#include "framework/image_buffer.h"

// Convolves every row (FilterRows) or every column (FilterColumns) of src into dst with a
// kernel of n taps: float taps for float images, unsigned 32-bit taps and a divisor for
// 8-bit ones. The source is read around the filtered region, so src must hold the
// border the kernel reaches into; a kernel that would read outside src is refused.
// Without filterAlpha the alpha channel is not blurred.
bool FilterRows(const ImageBuffer* src, ImageBuffer* dst, const void* kernel, int32_t n,
                int32_t anchor, int32_t rowMargin, int32_t divisor, bool filterAlpha);
bool FilterColumns(const ImageBuffer* src, ImageBuffer* dst, const void* kernel, int32_t n,
                   int32_t columnMargin, int32_t anchor, int32_t divisor, bool filterAlpha);

// The tent kernel of n taps (1, 2, ..., m, ..., 2, 1 with m = (n + 1) >> 1); the float
// one is normalised to sum 1. Both return the integer tent's sum (0 for n below 1).
float MakeTentKernel(float* kernel, int32_t n);
int32_t MakeTentKernelInt(uint32_t* kernel, int32_t n);

// Whether TentBlur and TentBlurRows take an image of width x height: more than 4 pixels
// across and down. Smaller ones they refuse (false), whatever the memory.
bool TentBlurTakes(int32_t width, int32_t height);

// Separable tent blur of kernelWidth x kernelHeight taps (each truncated and capped at
// 1000) over the common area of src and dst; a size below one tap copies src.
bool TentBlur(const ImageBuffer* src, ImageBuffer* dst, float kernelWidth, float kernelHeight,
              MemoryAllocator* allocator, bool blurAlpha);

// Whether the pixels of two views share memory.
bool ImagesOverlap(const ImageBuffer& a, const ImageBuffer& b);

// TentBlur of src with blurAlpha into an image of src's size and format, handed over a row
// at a time instead of stored: each row of that image is written to row (src->width
// pixels) and then passed to sink(context, y, row), for y = 0 .. height - 1 in memory
// order. The sink may keep nothing of row past its call and must not write over src. False
// (and no row passed) for what the sweep of TentBlur does not take: sizes below one tap,
// images of 4 pixels or fewer across or down, formats other than four bytes or floats and
// gray, no memory.
using TentBlurRowSink = void (*)(void* context, int32_t y, const void* row);
bool TentBlurRows(const ImageBuffer* src, float kernelWidth, float kernelHeight, void* row,
                  TentBlurRowSink sink, void* context);
