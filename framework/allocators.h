#pragma once
// Memory for temporaries: the host's allocator when it offers one, else the library's
// own heap and the kit's aligned image allocator; and the block owners that keep effect
// links in the host's block store.

#include <atomic>
#include <cstdint>
#include <vector>

#include "framework/effect_contract.h"

#pragma pack(push, 4)
// One linked effect with its parameter values: the block content of effect-link
// parameters, and one element of an effect list.
struct EffectLinkRecord {
  char LibraryName[100];
  char EffectName[100];
  int32_t count;  // valid entries of values
  ParamValue values[83];
  IVideoEffect* effect;  // owned; null until the link is resolved
  IVideoHost* host;      // owned; the parameter host made for the effect
  uint32_t flags;        // bit 0: visible (enabled)
};
#pragma pack(pop)
static_assert(sizeof(EffectLinkRecord) == 1220);

constexpr uint32_t kEffectLinkVisible = 1;

// The library's own allocator: zero-filled heap blocks; declines image memory.
class CBasicAllocator : public IMemoryAllocator {
 public:
  CBasicAllocator() = default;
  CBasicAllocator(const CBasicAllocator&) = delete;
  CBasicAllocator& operator=(const CBasicAllocator&) = delete;

  HRESULT QueryInterface(REFIID iid, void** out) override;
  uint32_t AddRef() override;
  uint32_t Release() override;
  bool Allocate(void** out, uint64_t size) override;
  void Free(void* block) override;
  bool AllocateImage(void** out, int32_t width, int32_t height, int32_t bytes_per_pixel,
                     int32_t* stride) override;
  void FreeImage(void* block) override;

 protected:
  virtual ~CBasicAllocator() = default;

 private:
  std::atomic<uint32_t> references_{1};
};

// Owner of one EffectLinkRecord block; freeing it releases the linked effect and host.
class CEffectLinkAllocator : public CBasicAllocator {
 public:
  void Free(void* block) override;
};

using EffectLinkList = std::vector<EffectLinkRecord>;
static_assert(sizeof(EffectLinkList) == 24);

// Owner of an effect-list block: the block is an EffectLinkList object.
class CEffectListAllocator : public CBasicAllocator {
 public:
  bool Allocate(void** out, uint64_t size) override;
  void Free(void* block) override;
};

// Releases the effect and host a record owns and clears both pointers.
void ReleaseEffectLink(EffectLinkRecord& record);

// The host's allocator for the duration of one call, when the host offers one.
class MemoryAllocator {
 public:
  explicit MemoryAllocator(IVideoHost* host = nullptr);
  virtual ~MemoryAllocator();
  MemoryAllocator(const MemoryAllocator&) = delete;
  MemoryAllocator& operator=(const MemoryAllocator&) = delete;

  IMemoryAllocator* host_allocator() const { return host_allocator_; }

 private:
  IMemoryAllocator* host_allocator_ = nullptr;
};

// Blocks: from the holder's host allocator when there is one, else the heap. A null
// holder means no host allocator.
bool AllocateBlock(const MemoryAllocator* holder, void** out, uint64_t size);
void FreeBlock(const MemoryAllocator* holder, void* block);

// Image memory: the host decides the stride; without a host allocator, 1, 2, 3, 4 or 16
// bytes per pixel come from the kit's aligned allocator with 32-byte row padding.
bool AllocateImageMemory(const MemoryAllocator& holder, void** out, int32_t width, int32_t height,
                         int32_t bytes_per_pixel, int32_t* stride);
bool ImageMemoryAllocate(const MemoryAllocator* holder, void** out, int32_t width, int32_t height,
                         int32_t bytes_per_pixel, int32_t* stride);
void ImageMemoryFree(const MemoryAllocator* holder, void* block);
