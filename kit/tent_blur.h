#pragma once
// Separable tent blur of an interleaved image of 1 or 4 channels in one sweep, with the
// border formed from the pixels `inset` in from each edge.
//
// With P(x, y) = src(clamp(x, inset, width - 1 - inset), clamp(y, inset, height - 1 - inset)),
// the columns are filtered first and the rows then:
//   I(x, y)   = sum over i < ny of Ty[i] P(x, y + ny / 2 - i) / sum(Ty)
//   dst(x, y) = sum over i < nx of Tx[i] I(cx(x + nx / 2 - i), cy(y)) / sum(Tx)
// where Tn is the tent kernel of n taps (kit/tent_kernel.h, the float one already divided)
// and cx, cy clamp to the same inner rectangle. 8-bit: I and dst are rounded as the kit's
// 8-bit filters round; float: as the kit's float filters sum. The results are those of
// FilterColumn and FilterRow run over bordered copies of the image, bit for bit (but for
// the last bits of float images holding a sample too large to carry sums over, which
// the columns sum directly only from the first row whose window holds one); only three
// rows of work memory are needed. reverse stores the channels of every pixel in
// the opposite order; skip_channel (-1 for none) names a channel of dst left as it was.
// src and dst must not overlap; the image must be wider and higher than 2 * inset.

#include <cstdint>

#include "kit/status.h"

namespace kit {

Status TentBlur8u(const uint8_t* src, int src_stride, uint8_t* dst, int dst_stride, int width,
                  int height, int channels, int nx, int ny, int inset, bool reverse,
                  int skip_channel);
Status TentBlur32f(const float* src, int src_stride, float* dst, int dst_stride, int width,
                   int height, int channels, int nx, int ny, int inset, bool reverse,
                   int skip_channel);

// The same blur handed over a row at a time instead of stored, for a caller that uses each
// row once: every row of dst (width * channels samples, channels in src's order) is
// written to row (on a sample boundary, as images are) and then passed to
// sink(context, y, row), for y = 0 .. height - 1 in order. The sink may keep nothing of
// row past its call and must not write over src.
using TentRowSink = void (*)(void* context, int y, const void* row);

Status TentBlurRows8u(const uint8_t* src, int src_stride, int width, int height, int channels,
                      int nx, int ny, int inset, uint8_t* row, TentRowSink sink, void* context);
Status TentBlurRows32f(const float* src, int src_stride, int width, int height, int channels,
                       int nx, int ny, int inset, float* row, TentRowSink sink, void* context);

}  // namespace kit
