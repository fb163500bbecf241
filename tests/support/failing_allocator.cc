/*
 * Refuses one chosen allocation out of a single sequence fed from two sides. The linker wrapper
 * around the kit's aligned buffers and the FailingAllocator given to an effect both ask
 * AllocationFaults::Take first, and forward the request only if it agrees. Releases go straight
 * through and are not counted.
 */
#include "tests/support/failing_allocator.h"

#include <atomic>
#include <cstddef>

namespace {

std::atomic<uint64_t> fail_at{0};
std::atomic<uint64_t> taken{0};

}  // namespace

// The linker sends every call of kit::AllocateAligned from outside its own file here.
extern "C" void* __real__ZN3kit15AllocateAlignedEm(std::size_t size);
extern "C" void* __wrap__ZN3kit15AllocateAlignedEm(std::size_t size) {
  return test_support::AllocationFaults::Take() ? __real__ZN3kit15AllocateAlignedEm(size) : nullptr;
}

namespace test_support {

void AllocationFaults::FailAt(uint64_t n) {
  fail_at = n;
  taken = 0;
}

bool AllocationFaults::Take() {
  // After FailAt(2) the counts 1, 2, 3 give true, false, true: one refusal, then success again.
  // Counting starts at 1, so 0 matches nothing.
  return ++taken != fail_at;
}

uint64_t AllocationFaults::count() {
  return taken;
}

FailingAllocator::FailingAllocator() : memory_(new host::HostAllocator()) {}

bool FailingAllocator::Allocate(void** out, uint64_t size) {
  if (out != nullptr) *out = nullptr;
  return AllocationFaults::Take() && memory_->Allocate(out, size);
}

void FailingAllocator::Free(void* block) {
  memory_->Free(block);
}

bool FailingAllocator::AllocateImage(void** out, int32_t width, int32_t height,
                                     int32_t bytes_per_pixel, int32_t* stride) {
  if (out != nullptr) *out = nullptr;
  return AllocationFaults::Take() &&
         memory_->AllocateImage(out, width, height, bytes_per_pixel, stride);
}

void FailingAllocator::FreeImage(void* block) {
  memory_->FreeImage(block);
}

}  // namespace test_support
