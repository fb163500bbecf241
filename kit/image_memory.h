#pragma once
// The kit's image allocator: 32-byte aligned rows, so that every row of an image the
// library allocates for itself starts on a vector boundary.

#include <cstddef>
#include <cstdint>

namespace kit {

// Allocates width x height pixels of bytes_per_pixel bytes. The stride is the row size
// rounded up to a multiple of 32 bytes; an image of 2^31 bytes or more is refused.
// Returns null (and leaves *stride alone) on any failure.
void* AllocateImage(int width, int height, int bytes_per_pixel, int* stride);

// Frees an image of AllocateImage; null does nothing.
void FreeImage(void* image);

// Aligned work buffers of the kit's operations (32-byte aligned, not zeroed).
void* AllocateAligned(std::size_t size);
void FreeAligned(void* block);

}  // namespace kit
