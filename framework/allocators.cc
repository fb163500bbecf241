/*
 * Pairs each way of getting memory with the matching way of giving it back. The allocator classes
 * are reference-counted and differ in what Free does to a block's content before the memory goes.
 * The free functions below them pick between the host's allocator and a local one from the holder
 * alone, on allocation and again on release. A block must therefore be freed with a holder that
 * leads to the same choice.
 */
#include "framework/allocators.h"

#include <cstdlib>
#include <new>

#include "kit/image_memory.h"

HRESULT CBasicAllocator::QueryInterface(REFIID iid, void** out) {
  if (out == nullptr) return E_FAIL;
  if (iid == IID_IUnknown || iid == IID_IMemoryAllocator) {
    *out = static_cast<IMemoryAllocator*>(this);
    AddRef();
    return S_OK;
  }
  *out = nullptr;
  return E_NOINTERFACE;
}

uint32_t CBasicAllocator::AddRef() {
  return ++references_;
}

uint32_t CBasicAllocator::Release() {
  // The count is kept in a local because the member is gone after delete.
  const uint32_t count = --references_;
  if (count == 0) delete this;
  return count;
}

bool CBasicAllocator::Allocate(void** out, uint64_t size) {
  if (out == nullptr) return false;
  *out = size != 0 ? std::calloc(1, size) : nullptr;
  return *out != nullptr;
}

void CBasicAllocator::Free(void* block) {
  std::free(block);
}

bool CBasicAllocator::AllocateImage(void**, int32_t, int32_t, int32_t, int32_t*) {
  return false;
}

void CBasicAllocator::FreeImage(void*) {}

// Clearing both pointers makes a second call on the same record do nothing.
void ReleaseEffectLink(EffectLinkRecord& record) {
  if (record.effect != nullptr) record.effect->Release();
  if (record.host != nullptr) record.host->Release();
  record.effect = nullptr;
  record.host = nullptr;
}

// The block must be a whole record. One fresh from the inherited Allocate is zero-filled, so its
// links are null and nothing is released.
void CEffectLinkAllocator::Free(void* block) {
  if (block == nullptr) return;
  ReleaseEffectLink(*static_cast<EffectLinkRecord*>(block));
  CBasicAllocator::Free(block);
}

// The size is ignored: the block is a constructed vector, which only the matching Free may
// destroy, as it uses delete.
bool CEffectListAllocator::Allocate(void** out, uint64_t) {
  if (out == nullptr) return false;
  *out = new (std::nothrow) EffectLinkList();
  return *out != nullptr;
}

void CEffectListAllocator::Free(void* block) {
  auto* list = static_cast<EffectLinkList*>(block);
  if (list == nullptr) return;
  for (EffectLinkRecord& record : *list) ReleaseEffectLink(record);
  delete list;
}

MemoryAllocator::MemoryAllocator(IVideoHost* host) {
  if (host == nullptr) return;
  void* allocator = nullptr;
  // A successful query carries a reference, which the destructor gives back.
  if (host->QueryInterface(IID_IMemoryAllocator, &allocator) == S_OK)
    host_allocator_ = static_cast<IMemoryAllocator*>(allocator);
}

MemoryAllocator::~MemoryAllocator() {
  if (host_allocator_ != nullptr) host_allocator_->Release();
}

bool AllocateBlock(const MemoryAllocator* holder, void** out, uint64_t size) {
  if (out == nullptr || size == 0) return false;
  *out = nullptr;
  IMemoryAllocator* host = holder != nullptr ? holder->host_allocator() : nullptr;
  if (host != nullptr) {
    // Success is judged by the pointer, cleared above, and not by the host's answer.
    host->Allocate(out, size);
  } else {
    *out = std::malloc(size);
  }
  return *out != nullptr;
}

void FreeBlock(const MemoryAllocator* holder, void* block) {
  if (block == nullptr) return;
  IMemoryAllocator* host = holder != nullptr ? holder->host_allocator() : nullptr;
  if (host != nullptr) {
    host->Free(block);
  } else {
    std::free(block);
  }
}

bool AllocateImageMemory(const MemoryAllocator& holder, void** out, int32_t width, int32_t height,
                         int32_t bytes_per_pixel, int32_t* stride) {
  if (out == nullptr || width < 1 || height < 1 || bytes_per_pixel < 1 || stride == nullptr)
    return false;
  *out = nullptr;
  // The library's own CBasicAllocator declines image memory by answering false, so a
  // host allocator is simply asked; the host decides the stride. A stride that cannot
  // hold a row would let every image operation write past the rows, so such a block
  // goes back to the host and the allocation fails.
  if (IMemoryAllocator* host = holder.host_allocator()) {
    int32_t host_stride = 0;
    host->AllocateImage(out, width, height, bytes_per_pixel, &host_stride);
    if (*out == nullptr) return false;
    // The product is formed in 64 bits: 200,000,000 pixels of 16 bytes need 3,200,000,000, more
    // than int32_t holds. At width 100 and 4 bytes, a stride of 399 or any negative one is
    // refused.
    if (host_stride < int64_t{width} * bytes_per_pixel) {
      host->FreeImage(*out);
      *out = nullptr;
      return false;
    }
    *stride = host_stride;
    return true;
  }
  switch (bytes_per_pixel) {
    case 1:
    case 2:
    case 3:
    case 4:
    case 16:
      *out = kit::AllocateImage(width, height, bytes_per_pixel, stride);
      return *out != nullptr;
    default:
      return false;
  }
}

bool ImageMemoryAllocate(const MemoryAllocator* holder, void** out, int32_t width, int32_t height,
                         int32_t bytes_per_pixel, int32_t* stride) {
  if (holder != nullptr)
    return AllocateImageMemory(*holder, out, width, height, bytes_per_pixel, stride);
  // A holder built without a host has no host allocator, so this takes the kit's path.
  const MemoryAllocator none;
  return AllocateImageMemory(none, out, width, height, bytes_per_pixel, stride);
}

void ImageMemoryFree(const MemoryAllocator* holder, void* block) {
  if (block == nullptr) return;
  IMemoryAllocator* host = holder != nullptr ? holder->host_allocator() : nullptr;
  if (host != nullptr) {
    host->FreeImage(block);
  } else {
    kit::FreeImage(block);
  }
}
