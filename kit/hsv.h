#pragma once
// The 8-bit HSV conversions of four-byte pixels: the RGB side's samples are converted in
// the roles red, green and blue of the usual statement of HSV, channels 0, 1 and 2 of
// alpha-last pixels and channels 3, 2 and 1 of alpha-first ones, and its alpha is copied;
// the HSV side holds hue, saturation, value and alpha in channels 0 to 3 whatever the
// order of the RGB side. Hue, saturation and value are bytes that round to nearest, so one
// picture gives the same bytes in either channel order.

#include "kit/status.h"

namespace kit {

Status RGBToHSV8(const void* src, int src_stride, void* dst, int dst_stride, int width, int height);

Status HSVToRGB8(const void* src, int src_stride, void* dst, int dst_stride, int width, int height);

Status AlphaFirstRGBToHSV8(const void* src, int src_stride, void* dst, int dst_stride, int width,
                           int height);

Status HSVToAlphaFirstRGB8(const void* src, int src_stride, void* dst, int dst_stride, int width,
                           int height);

}  // namespace kit
