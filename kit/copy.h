#pragma once
// Copies of pixel rectangles, of single channels and of channel orders, and the in-place
// vertical mirror.

#include <cstdint>

#include "kit/status.h"

namespace kit {

// Copies width x height pixels of pixel_bytes bytes each. Overlapping images are
// copied as if through a temporary; strides must hold a row when there are several.
Status CopyPixels(const void* src, int src_stride, void* dst, int dst_stride, int width, int height,
                  int pixel_bytes);

// Copies one channel of sample_bytes-wide samples (1 or 4) between interleaved images
// of src_channels and dst_channels samples per pixel (1 or 4 each); the other samples
// are left alone.
Status CopyChannel(const void* src, int src_stride, int src_channels, int src_channel, void* dst,
                   int dst_stride, int dst_channels, int dst_channel, int width, int height,
                   int sample_bytes);

// Permutes the four byte channels of every pixel in place: new channel i = old order[i].
Status ReorderChannels8x4(void* image, int stride, int width, int height, const int order[4]);

// Exchanges row i with row height - 1 - i, in place.
Status FlipRows(void* image, int stride, int width, int height, int pixel_bytes);

}  // namespace kit
