#pragma once
// Memory that runs out on cue. One count runs over every allocation a frame makes, those
// through the host's IMemoryAllocator and the kit's work buffers alike, and the
// allocation of a chosen number is refused, so that a test can make each step of an
// effect fail in turn.
//
// The kit's buffers take part when the test executable is linked with
// --wrap=_ZN3kit15AllocateAlignedEm (kit::AllocateAligned), as the built-in effects'
// tests are.

#include <cstdint>

#include "framework/allocators.h"
#include "host/com_ptr.h"
#include "host/memory_allocator.h"

namespace test_support {

class AllocationFaults {
 public:
  // Restarts the count: allocation number n (1 is the next one) fails; with 0 none does.
  static void FailAt(uint64_t n);
  // Counts one allocation; false when it is the one to fail.
  static bool Take();
  // Allocations counted since the last FailAt.
  static uint64_t count();
};

// The reference host's allocator with its allocations counted and refused as above.
class FailingAllocator final : public CBasicAllocator {
 public:
  FailingAllocator();

  bool Allocate(void** out, uint64_t size) override;
  void Free(void* block) override;
  bool AllocateImage(void** out, int32_t width, int32_t height, int32_t bytes_per_pixel,
                     int32_t* stride) override;
  void FreeImage(void* block) override;

  // Blocks and images handed out and not yet given back.
  size_t live() const { return memory_->live_blocks() + memory_->live_images(); }

 private:
  host::ComPtr<host::HostAllocator> memory_;
};

}  // namespace test_support
