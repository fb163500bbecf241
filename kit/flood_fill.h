#pragma once
// In-place 4-connected flood fill of a one-channel image.
//
// From the seed, every pixel that is reached through left, right, up and down steps over
// pixels equal to the seed's value is set to the new value. The fill works span by span
// over a stack of pixel runs kept in a work buffer that the caller provides, so it never
// recurses and never allocates; its cost is linear in the pixels it visits.

#include <cstddef>
#include <cstdint>

#include "kit/status.h"

namespace kit {

// The pixels a flood fill changed: their number and their bounding box (inclusive
// columns and rows). An area of 0 leaves the box at 0.
struct FilledRegion {
  int64_t area;
  int left, top, right, bottom;
};

// The bytes of work buffer a flood fill of a width x height image needs.
Status FloodFillBufferSize(int width, int height, std::size_t* bytes);

// The seed must lie inside the image and the buffer hold FloodFillBufferSize bytes,
// aligned to 4. region may be null. A seed whose value already is the new value (or a
// float seed that is NaN, which equals nothing) changes nothing.
Status FloodFill4(uint8_t* image, int stride, int width, int height, int seed_x, int seed_y,
                  uint8_t new_value, FilledRegion* region, void* buffer);
Status FloodFill4(float* image, int stride, int width, int height, int seed_x, int seed_y,
                  float new_value, FilledRegion* region, void* buffer);

}  // namespace kit
