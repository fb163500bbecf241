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

// Separable tent blur of kernelWidth x kernelHeight taps (each truncated and capped at
// 1000) over the common area of src and dst; a size below one tap copies src.
bool TentBlur(const ImageBuffer* src, ImageBuffer* dst, float kernelWidth, float kernelHeight,
              MemoryAllocator* allocator, bool blurAlpha);
