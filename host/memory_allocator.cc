/*
 * Hands out zero-filled blocks and row-padded images from the C heap and records each pointer in a
 * set for its kind. A free goes through the same set, so only a pointer still recorded there
 * reaches std::free. One mutex guards both sets during these calls, and the last Release deletes
 * the object, whose destructor frees what is still recorded.
 */
#include "host/memory_allocator.h"

#include <cstdlib>
#include <cstring>
#include <limits>

namespace host {
namespace {

constexpr int64_t kImageRowAlignment = 64;

}  // namespace

HRESULT HostAllocator::QueryInterface(REFIID iid, void** out) {
  if (out == nullptr) return E_FAIL;
  if (iid == IID_IUnknown || iid == IID_IMemoryAllocator) {
    *out = static_cast<IMemoryAllocator*>(this);
    AddRef();
    return S_OK;
  }
  *out = nullptr;
  return E_NOINTERFACE;
}

HostAllocator::~HostAllocator() {
  for (void* block : blocks_) std::free(block);
  for (void* image : images_) std::free(image);
}

uint32_t HostAllocator::AddRef() {
  return references_.fetch_add(1) + 1;
}

uint32_t HostAllocator::Release() {
  const uint32_t count = references_.fetch_sub(1) - 1;
  if (count == 0) delete this;
  return count;
}

// The insertion can throw when memory runs out. That becomes false here, so the caller frees the
// block instead of handing out one that is not recorded.
bool HostAllocator::Track(std::unordered_set<void*>& set, void* block) {
  try {
    const std::lock_guard lock(mutex_);
    set.insert(block);
    return true;
  } catch (...) {
    return false;
  }
}

bool HostAllocator::Untrack(std::unordered_set<void*>& set, void* block) {
  const std::lock_guard lock(mutex_);
  // erase returns 1 only while the pointer is recorded, so of two frees of one block just the
  // first gets true.
  return set.erase(block) == 1;
}

bool HostAllocator::Allocate(void** out, uint64_t size) {
  if (out == nullptr) return false;
  *out = nullptr;
  if (refuse_ || size == 0) return false;
  void* block = std::calloc(1, size);
  if (block == nullptr) return false;
  if (!Track(blocks_, block)) {
    std::free(block);
    return false;
  }
  *out = block;
  return true;
}

void HostAllocator::Free(void* block) {
  if (block != nullptr && Untrack(blocks_, block)) std::free(block);
}

bool HostAllocator::AllocateImage(void** out, int32_t width, int32_t height,
                                  int32_t bytes_per_pixel, int32_t* stride) {
  if (out == nullptr || stride == nullptr) return false;
  *out = nullptr;
  if (refuse_ || width < 1 || height < 1 || bytes_per_pixel < 1) return false;
  // SIZE_MAX means no limit and is not counted down. After RefuseImagesAfter(2) two requests pass
  // and the third is refused; a request that fails further down has still used its turn.
  if (images_left_ != SIZE_MAX) {
    if (images_left_ == 0) return false;
    --images_left_;
  }
  const int64_t row = int64_t{width} * bytes_per_pixel;
  // Rounds the row up to a multiple of 64: 100 pixels of 4 bytes are 400 bytes, padded to 448.
  const int64_t padded = (row + kImageRowAlignment - 1) / kImageRowAlignment * kImageRowAlignment;
  // Compares by division because padded * height could overflow even 64 bits. Passing also means
  // that padded fits the 32-bit stride.
  if (padded > std::numeric_limits<int32_t>::max() / height) return false;
  void* image = std::aligned_alloc(kImageRowAlignment, static_cast<size_t>(padded * height));
  if (image == nullptr) return false;
  if (!Track(images_, image)) {
    std::free(image);
    return false;
  }
  *stride = static_cast<int32_t>(padded);
  *out = image;
  ++images_handed_out_;
  return true;
}

void HostAllocator::FreeImage(void* block) {
  if (block != nullptr && Untrack(images_, block)) std::free(block);
}

size_t HostAllocator::live_blocks() const {
  const std::lock_guard lock(mutex_);
  return blocks_.size();
}

size_t HostAllocator::live_images() const {
  const std::lock_guard lock(mutex_);
  return images_.size();
}

}  // namespace host
