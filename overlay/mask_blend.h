#pragma once
// The per-pixel kernels of the mask render: two pictures mixed by a mask, and the mask
// shown as grey. The mask is four 8-bit channels per pixel whatever the pictures' format;
// its value m is byte 3 of each pixel (0 keeps the first picture, 255 takes the second).

#include "framework/image_buffer.h"

// out = a x (255 - m) / 255 + b x m / 255 on all four channels, by a's format: 8-bit
// (codes 0, 1) as (a x (255 - m) + b x m) / 255 truncated, float (codes 3, 4) with
// w = m x (1/255) as (1 - w) x a + w x b. Over the common size of the four images; false
// for another format or images whose pixels do not match it.
bool MaskBlend(const ImageBuffer& a, const ImageBuffer& b, ImageBuffer& out,
               const ImageBuffer& mask);

// out = (m, m, m, full) in out's channel order (codes 0, 1, 3, 4) over the common size;
// nothing for another format.
void MaskToGray(const ImageBuffer& mask, ImageBuffer& out);

// The kernels by format, over width x height pixels.
void BlendByMask_BGRA8(const ImageBuffer& a, const ImageBuffer& b, ImageBuffer& out,
                       const ImageBuffer& mask, int32_t width, int32_t height);
void BlendByMask_ARGB8(const ImageBuffer& a, const ImageBuffer& b, ImageBuffer& out,
                       const ImageBuffer& mask, int32_t width, int32_t height);
void BlendByMask_BGRA32F(const ImageBuffer& a, const ImageBuffer& b, ImageBuffer& out,
                         const ImageBuffer& mask, int32_t width, int32_t height);
void BlendByMask_ARGB32F(const ImageBuffer& a, const ImageBuffer& b, ImageBuffer& out,
                         const ImageBuffer& mask, int32_t width, int32_t height);
void MaskToGray_BGRA8(const ImageBuffer& mask, ImageBuffer& out, int32_t width, int32_t height);
void MaskToGray_ARGB8(const ImageBuffer& mask, ImageBuffer& out, int32_t width, int32_t height);
void MaskToGray_BGRA32F(const ImageBuffer& mask, ImageBuffer& out, int32_t width, int32_t height);
void MaskToGray_ARGB32F(const ImageBuffer& mask, ImageBuffer& out, int32_t width, int32_t height);
