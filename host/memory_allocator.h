#pragma once
// The host's memory for an effect's temporaries, as IMemoryAllocator. It keeps track of
// what it handed out, so that freeing a block it does not know (or twice) does no harm,
// and tests can see that an effect gave everything back.

#include <atomic>
#include <cstdint>
#include <mutex>
#include <unordered_set>

#include "framework/effect_contract.h"

namespace host {

class HostAllocator final : public IMemoryAllocator {
 public:
  HostAllocator() = default;
  HostAllocator(const HostAllocator&) = delete;
  HostAllocator& operator=(const HostAllocator&) = delete;

  HRESULT QueryInterface(REFIID iid, void** out) override;
  uint32_t AddRef() override;
  uint32_t Release() override;
  // Zero-filled blocks.
  bool Allocate(void** out, uint64_t size) override;
  void Free(void* block) override;
  // Images with rows padded to 64 bytes; refused when a row or the image does not fit
  // a 32-bit stride and offsets.
  bool AllocateImage(void** out, int32_t width, int32_t height, int32_t bytes_per_pixel,
                     int32_t* stride) override;
  void FreeImage(void* block) override;

  // Makes every later allocation fail, as a host out of memory would.
  void set_refuse(bool refuse) { refuse_ = refuse; }
  // Hands out `count` more images and refuses every image after them.
  void RefuseImagesAfter(size_t count) { images_left_ = count; }
  // Every image handed out so far.
  size_t images_handed_out() const { return images_handed_out_; }
  size_t live_blocks() const;
  size_t live_images() const;

 private:
  // Frees what is still out, as a host does when it drops its pool.
  ~HostAllocator();

  bool Track(std::unordered_set<void*>& set, void* block);
  bool Untrack(std::unordered_set<void*>& set, void* block);

  std::atomic<uint32_t> references_{1};
  bool refuse_ = false;
  std::atomic<size_t> images_left_{SIZE_MAX};
  std::atomic<size_t> images_handed_out_{0};
  mutable std::mutex mutex_;
  std::unordered_set<void*> blocks_;
  std::unordered_set<void*> images_;
};

}  // namespace host
