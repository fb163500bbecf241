/*
 * Over-allocates with malloc, hands out a 32-byte aligned address inside that memory and keeps
 * malloc's own pointer in the bytes just before it, where freeing finds it again. Images add a
 * padded stride and share this layout.
 */
#include "kit/image_memory.h"

#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>

namespace kit {
namespace {

constexpr std::uintptr_t kAlignment = 32;
// Room for the raw pointer kept in front of the block, plus the worst-case alignment gap.
constexpr std::size_t kOverhead = 40;

void* AlignedFromRaw(void* raw) {
  const auto start = reinterpret_cast<std::uintptr_t>(raw) + sizeof(void*);
  // With raw at 0x1010 and 8-byte pointers, start is 0x1018 and the block 0x1020, which leaves
  // 0x1018 for the saved pointer.
  const auto aligned = (start + kAlignment - 1) & ~(kAlignment - 1);
  void* block = reinterpret_cast<void*>(aligned);
  std::memcpy(static_cast<char*>(block) - sizeof(void*), &raw, sizeof(void*));
  return block;
}

}  // namespace

void* AllocateAligned(std::size_t size) {
  if (size == 0 || size > std::numeric_limits<std::size_t>::max() - kOverhead) return nullptr;
  void* raw = std::malloc(size + kOverhead);
  return raw != nullptr ? AlignedFromRaw(raw) : nullptr;
}

void FreeAligned(void* block) {
  if (block == nullptr) return;
  void* raw = nullptr;
  // Only blocks from AllocateAligned carry this pointer; any other address would pass garbage to
  // free.
  std::memcpy(&raw, static_cast<char*>(block) - sizeof(void*), sizeof(void*));
  std::free(raw);
}

void* AllocateImage(int width, int height, int bytes_per_pixel, int* stride) {
  if (stride == nullptr || width < 1 || height < 1 || bytes_per_pixel < 1) return nullptr;
  const std::int64_t row = static_cast<std::int64_t>(width) * bytes_per_pixel;
  // A row of 30 bytes becomes 32, one of 33 becomes 64.
  const std::int64_t padded = (row + 31) / 32 * 32;
  // Checked in two steps so that the product itself cannot overflow.
  if (padded >= (std::int64_t{1} << 31)) return nullptr;
  const std::int64_t total = padded * height;
  if (total >= (std::int64_t{1} << 31)) return nullptr;
  void* block = AllocateAligned(static_cast<std::size_t>(total));
  if (block != nullptr) *stride = static_cast<int>(padded);
  return block;
}

void FreeImage(void* image) {
  FreeAligned(image);
}

}  // namespace kit
