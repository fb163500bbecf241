#pragma once
// The colour power of "Gamma Corrector": the power built from its two sliders, the 8-bit
// table it becomes, and the kernels that raise the red, green and blue of every pixel to
// it (alpha copied) for four-channel 8-bit and float frames.

#include <cstdint>

#include "framework/image_buffer.h"

// (expand x 0.75 + 0.25) x (compress x 3 + 1) of the normalised slider values: the product
// of the two displayed values, 0.25 (strongest lift) to 4 (strongest drop).
float GammaOfSliders(float expand, float compress);

// Entry i = trunc((i / 255)^gamma x 255) in single precision; 0 stays 0 and 255 stays 255.
void BuildGammaTable(float gamma, uint8_t table[256]);

// x held to 0..1 (a NaN counts as 0) raised to gamma (0.25..4) in single precision, within
// 1e-6 of the correctly rounded power; exactly 0 at 0 and 1 at 1.
float GammaPower(float x, float gamma);

// Whether image holds four-channel pixels that the kernels walk: format 0 or 1 with 4 bytes
// per pixel, or 3 or 4 with 16 bytes per pixel on float boundaries, rows present.
bool IsGammaLayout(const ImageBuffer& image);

// The width x height pixels of src raised into dst, both of one format in a layout
// IsGammaLayout accepts; false (nothing written)
// otherwise. src and dst may be the same image.
bool ApplyGamma(const ImageBuffer& src, ImageBuffer& dst, int32_t width, int32_t height,
                float gamma);
