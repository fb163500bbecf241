#pragma once
// Affine warp of a whole image onto another.

#include <cstdint>

#include "framework/image_buffer.h"
#include "framework/matrix3.h"

// The interpolations of WarpAffine, optionally with kWarpSmoothEdges added.
constexpr uint32_t kWarpBilinear = 2;
constexpr uint32_t kWarpBicubic = 4;
// Blends the pixels on the border of the mapped area with the destination's previous
// values, from half at the edge to none half a source pixel inside.
constexpr uint32_t kWarpSmoothEdges = 0x80000000u;

// Maps src through m (a point (x, y) goes to (x, y, 1) x m) onto dst: every pixel of dst
// whose centre maps back inside src takes the source sampled there; the others keep their
// value. Pixel (i, j) covers the unit square from (i, j). False for a null argument, an
// unknown interpolation, a pixel format it does not warp, different bytes per pixel, or
// a matrix with a non-finite entry; a singular matrix writes nothing and gives true.
bool WarpAffine(const Matrix3* m, const ImageBuffer* src, ImageBuffer* dst, uint32_t interpolation);

// True when WarpAffine through m writes every pixel of dst from the source alone: every
// pixel centre of dst maps back at least half a source pixel inside src, so that neither
// the uncovered rest nor the smoothed edges keep anything of what dst held. False for a
// null argument, an empty image or a singular or non-finite matrix.
bool WarpCoversDestination(const Matrix3* m, const ImageBuffer* src, const ImageBuffer* dst);
