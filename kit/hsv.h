#pragma once
// The 8-bit HSV conversions of four-byte pixels: channels 0, 1 and 2 are converted in
// the roles red, green and blue of the usual statement of HSV, channel 3 is copied from
// the source. Hue, saturation and value are bytes that round to nearest.

#include "kit/status.h"

namespace kit {

Status RGBToHSV8(const void* src, int src_stride, void* dst, int dst_stride, int width, int height);

Status HSVToRGB8(const void* src, int src_stride, void* dst, int dst_stride, int width, int height);

}  // namespace kit
