/*
 * Drives the allocator classes and the block and image functions with fakes that count calls
 * instead of managing memory. RecordingAllocator stands for a host's allocator and OfferingHost
 * hands it out through QueryInterface, so a MemoryAllocator built on that host leads the
 * allocation functions to it; with no host allocator the same functions use their own memory. The
 * counters and recorded pointers then show which side served a request, what was given back, and
 * whether references balance. The fakes live on the stack, so each must outlive the holder that
 * refers to it.
 */
#include "framework/allocators.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "tests/support/counted_interfaces.h"

namespace {

using test_support::CountedEffect;
using test_support::CountedHost;

// A host allocator that records each call; its images come with the stride it is told.
class RecordingAllocator final : public IMemoryAllocator {
 public:
  HRESULT QueryInterface(REFIID, void** out) override {
    *out = nullptr;
    return E_NOINTERFACE;
  }
  // The count starts at 1 and reaching zero deletes nothing, so a test can keep the object on the
  // stack and read the count at any time.
  uint32_t AddRef() override { return static_cast<uint32_t>(++references); }
  uint32_t Release() override { return static_cast<uint32_t>(--references); }
  bool Allocate(void** out, uint64_t size) override {
    // Counted before the size check, so refused requests are counted too.
    ++allocations;
    *out = size <= sizeof block ? block : nullptr;
    return *out != nullptr;
  }
  void Free(void* freed) override { frees.push_back(freed); }
  // The answer is the same 16 bytes whatever size is asked for. Tests may compare the address but
  // must not write pixels through it.
  bool AllocateImage(void** out, int32_t, int32_t, int32_t, int32_t* stride_out) override {
    ++image_allocations;
    *out = image;
    *stride_out = stride;
    return true;
  }
  void FreeImage(void* freed) override { image_frees.push_back(freed); }

  int references = 1;
  int allocations = 0;
  int image_allocations = 0;
  int32_t stride = 4096;
  std::vector<void*> frees;
  std::vector<void*> image_frees;
  alignas(32) uint8_t block[64] = {};
  alignas(32) uint8_t image[16] = {};
};

// A host that offers one allocator object through QueryInterface.
class OfferingHost final : public test_support::Counted<IVideoHost> {
 public:
  // The pointer is kept without taking a reference, so the only references a test sees added are
  // those handed out by QueryInterface.
  explicit OfferingHost(IMemoryAllocator* offered) : allocator(offered) {}
  HRESULT QueryInterface(REFIID iid, void** out) override {
    if (iid == IID_IMemoryAllocator && allocator != nullptr) {
      // The caller receives a reference of its own and has to release it.
      allocator->AddRef();
      *out = allocator;
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  bool GetParamValue(uint32_t, ParamValue*, uint32_t) override { return false; }
  bool SetParamValue(uint32_t, const ParamValue*, uint8_t) override { return false; }
  uint32_t Reserved5() override { return 0; }
  bool Reserved6() override { return false; }
  void Reserved7() override {}
  HostInfo GetHostInfo() override { return HostInfo{}; }

  IMemoryAllocator* allocator;
};

TEST(BasicAllocator, AnswersItsInterfacesAndDeclinesImages) {
  auto* allocator = new CBasicAllocator();
  void* out = nullptr;
  EXPECT_EQ(allocator->QueryInterface(IID_IMemoryAllocator, &out), S_OK);
  EXPECT_EQ(out, static_cast<IMemoryAllocator*>(allocator));
  EXPECT_EQ(allocator->QueryInterface(IID_IUnknown, &out), S_OK);
  EXPECT_EQ(allocator->QueryInterface(IID_IVideoHost, &out), E_NOINTERFACE);
  EXPECT_EQ(out, nullptr);
  // A null out pointer gives E_FAIL, not the E_NOINTERFACE of an unknown interface.
  EXPECT_EQ(allocator->QueryInterface(IID_IUnknown, nullptr), E_FAIL);

  void* block = nullptr;
  ASSERT_TRUE(allocator->Allocate(&block, 100));
  const std::vector<uint8_t> zeros(100, 0);
  // The block must arrive zeroed; the link records further down rely on this to start with null
  // pointers.
  EXPECT_EQ(std::memcmp(block, zeros.data(), zeros.size()), 0);
  allocator->Free(block);

  // Both outputs hold marker values beforehand, because declining an image must leave them as they
  // were, not clear them.
  void* image = &out;
  int32_t stride = 7;
  EXPECT_FALSE(allocator->AllocateImage(&image, 10, 10, 4, &stride));
  EXPECT_EQ(image, &out);
  EXPECT_EQ(stride, 7);

  // One reference from creation and one from each of the two successful queries make three, so the
  // releases return 2, 1 and 0. The failed queries added none.
  EXPECT_EQ(allocator->Release(), 2u);
  EXPECT_EQ(allocator->Release(), 1u);
  EXPECT_EQ(allocator->Release(), 0u);
}

TEST(EffectLinkAllocator, FreeReleasesEffectAndHostOnce) {
  CountedEffect effect;
  CountedHost host;
  auto* owner = new CEffectLinkAllocator();
  void* block = nullptr;
  ASSERT_TRUE(owner->Allocate(&block, sizeof(EffectLinkRecord)));
  auto* record = static_cast<EffectLinkRecord*>(block);
  EXPECT_EQ(record->effect, nullptr);
  EXPECT_EQ(record->count, 0);
  record->effect = &effect;
  record->host = &host;
  // Freeing the block also gives up the references stored in it, so whoever fills a record hands
  // its effect and host over to the allocator.
  owner->Free(block);
  EXPECT_EQ(effect.releases, 1);
  EXPECT_EQ(host.releases, 1);

  // A record that was never resolved holds nothing to release.
  ASSERT_TRUE(owner->Allocate(&block, sizeof(EffectLinkRecord)));
  owner->Free(block);
  owner->Free(nullptr);
  owner->Release();
}

TEST(EffectListAllocator, FreeReleasesEveryRecordsEffectAndHostOnce) {
  CountedEffect effects[3];
  CountedHost hosts[3];
  auto* owner = new CEffectListAllocator();
  void* block = nullptr;
  ASSERT_TRUE(owner->Allocate(&block, 0));  // the size is not used
  // The block holds a list that is already constructed and empty, which is why it can be used
  // straight after the cast.
  auto* list = static_cast<EffectLinkList*>(block);
  EXPECT_TRUE(list->empty());
  for (int i = 0; i < 3; ++i) {
    EffectLinkRecord record{};
    record.effect = &effects[i];
    record.host = i == 1 ? nullptr : &hosts[i];  // an unresolved host is skipped
    list->push_back(record);
  }
  owner->Free(block);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(effects[i].releases, 1) << i;
    EXPECT_EQ(hosts[i].releases, i == 1 ? 0 : 1) << i;
  }
  owner->Release();
}

TEST(MemoryAllocator, HoldsTheHostsAllocatorForItsLifetime) {
  RecordingAllocator allocator;
  OfferingHost host(&allocator);
  {
    MemoryAllocator holder(&host);
    EXPECT_EQ(holder.host_allocator(), &allocator);
    // One reference is the test's own and the other was taken by the holder. Its destructor
    // returns the count to 1.
    EXPECT_EQ(allocator.references, 2);
  }
  EXPECT_EQ(allocator.references, 1);

  OfferingHost without(nullptr);
  EXPECT_EQ(MemoryAllocator(&without).host_allocator(), nullptr);
  EXPECT_EQ(MemoryAllocator(nullptr).host_allocator(), nullptr);
}

TEST(BlockMemory, GoesToTheHostAllocatorWhenThereIsOne) {
  RecordingAllocator allocator;
  OfferingHost host(&allocator);
  const MemoryAllocator holder(&host);
  void* block = nullptr;
  ASSERT_TRUE(AllocateBlock(&holder, &block, 64));
  EXPECT_EQ(block, allocator.block);
  FreeBlock(&holder, block);
  FreeBlock(&holder, nullptr);
  // Two frees were made but one was recorded: a null block is not passed on to the host.
  EXPECT_EQ(allocator.frees, std::vector<void*>{allocator.block});

  // The host's refusal is the result, with out cleared.
  block = &allocator;
  // One byte more than the 64 the recording allocator can serve. The out pointer was set to a
  // non-null address first, so that clearing it is visible.
  EXPECT_FALSE(AllocateBlock(&holder, &block, 65));
  EXPECT_EQ(block, nullptr);

  EXPECT_FALSE(AllocateBlock(&holder, nullptr, 64));
  EXPECT_FALSE(AllocateBlock(&holder, &block, 0));
  // The two calls are the 64 bytes served and the 65 refused. The null out pointer and the size of
  // zero were turned down before reaching the host.
  EXPECT_EQ(allocator.allocations, 2);

  // Without a host allocator the heap serves.
  const MemoryAllocator empty;
  for (const MemoryAllocator* none : {static_cast<const MemoryAllocator*>(nullptr), &empty}) {
    ASSERT_TRUE(AllocateBlock(none, &block, 64));
    FreeBlock(none, block);
  }
  // Still two, so the heap requests did not touch this allocator.
  EXPECT_EQ(allocator.allocations, 2);
}

TEST(ImageMemory, HostDecidesTheStrideAndFreesItsImages) {
  RecordingAllocator allocator;
  OfferingHost host(&allocator);
  MemoryAllocator holder(&host);
  void* image = nullptr;
  int32_t stride = 0;
  ASSERT_TRUE(ImageMemoryAllocate(&holder, &image, 100, 10, 4, &stride));
  EXPECT_EQ(image, allocator.image);
  // A row needs 100 * 4 = 400 bytes. The host's longer stride is taken as it is, not replaced by
  // the library's own rounding.
  EXPECT_EQ(stride, 4096);
  ImageMemoryFree(&holder, image);
  EXPECT_EQ(allocator.image_frees, std::vector<void*>{allocator.image});

  // A stride shorter than a row is refused, and the block goes back to the host.
  allocator.stride = 399;
  // 399 is one byte short of the 400 a row needs.
  EXPECT_FALSE(ImageMemoryAllocate(&holder, &image, 100, 10, 4, &stride));
  EXPECT_EQ(image, nullptr);
  // The first entry is the image freed above, the second the refused one. Without that second free
  // the host's block would leak.
  EXPECT_EQ(allocator.image_frees.size(), 2u);
}

TEST(ImageMemory, HostWithTheLibrarysOwnAllocatorGetsNoImage) {
  auto* basic = new CBasicAllocator();
  OfferingHost host(basic);
  {
    MemoryAllocator holder(&host);
    void* image = &holder;
    int32_t stride = 0;
    // The offered allocator declines images, and that is final: there is no fallback to the
    // library's own allocation. The out pointer, set beforehand, is cleared.
    EXPECT_FALSE(AllocateImageMemory(holder, &image, 100, 10, 4, &stride));
    EXPECT_EQ(image, nullptr);
  }
  // The inner scope has already ended the holder and its reference, so this release must be the
  // last.
  EXPECT_EQ(basic->Release(), 0u);
}

TEST(ImageMemory, RefusesBadRequestsWithoutCallingTheHost) {
  RecordingAllocator allocator;
  OfferingHost host(&allocator);
  const MemoryAllocator holder(&host);
  struct Case {
    int32_t width, height, bytes_per_pixel;
    bool with_out, with_stride;
  };
  // Each row breaks one condition: a zero or negative dimension, zero bytes per pixel, or a
  // missing output pointer.
  const Case cases[] = {
      {0, 10, 4, true, true},  {10, 0, 4, true, true},   {-5, 10, 4, true, true},
      {10, 10, 0, true, true}, {10, 10, 4, false, true}, {10, 10, 4, true, false},
  };
  for (const Case& c : cases) {
    void* image = nullptr;
    int32_t stride = 0;
    EXPECT_FALSE(AllocateImageMemory(holder, c.with_out ? &image : nullptr, c.width, c.height,
                                     c.bytes_per_pixel, c.with_stride ? &stride : nullptr))
        << c.width << " x " << c.height << " x " << c.bytes_per_pixel;
  }
  EXPECT_EQ(allocator.image_allocations, 0);
}

TEST(ImageMemory, OwnAllocationAlignsRowsAndRefusesOverflow) {
  struct Case {
    int32_t width, height, bytes_per_pixel;
    bool allocated;
    int32_t stride;
  };
  // Strides are rounded up to a multiple of 32: 100 * 4 = 400 becomes 416, 33 * 3 = 99 becomes
  // 128, and 100 * 16 = 1600 already fits. Pixels of 5 and 8 bytes are refused. 65536 * 32768 is
  // 2^31, one more than an int32_t holds, and rounding 0x7FFFFFFF up to a multiple of 32 gives the
  // same 2^31.
  const Case cases[] = {
      {100, 10, 4, true, 416},
      {100, 10, 16, true, 1600},
      {1, 1, 1, true, 32},
      {33, 2, 3, true, 128},
      {7, 3, 2, true, 32},
      {100, 10, 5, false, 0},
      {100, 10, 8, false, 0},
      {65536, 32768, 1, false, 0},
      {0x7FFFFFFF, 0x7FFFFFFF, 16, false, 0},
      {0x7FFFFFFF, 1, 1, false, 0},
  };
  for (const Case& c : cases) {
    void* image = nullptr;
    int32_t stride = 0;
    EXPECT_EQ(ImageMemoryAllocate(nullptr, &image, c.width, c.height, c.bytes_per_pixel, &stride),
              c.allocated)
        << c.width << " x " << c.height << " x " << c.bytes_per_pixel;
    if (!c.allocated) {
      EXPECT_EQ(image, nullptr);
      continue;
    }
    EXPECT_EQ(stride, c.stride);
    // The start is aligned as well as the stride, so every row begins on a 32-byte boundary.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(image) % 32, 0u);
    std::memset(image, 0xAB, static_cast<size_t>(stride) * c.height);  // the whole block is ours
    ImageMemoryFree(nullptr, image);
  }
}

}  // namespace
