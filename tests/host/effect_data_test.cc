/*
 * Checks a store whose blocks are reached by index and are either plain zeroed memory or made by
 * an allocator passed in as owner. The store holds a reference on the owner while such a block
 * lives, and gives it up when the block is freed or the store goes. Counted effects and hosts show
 * that the links inside a block are released exactly once, and the owner's final Release shows
 * that no reference was left behind.
 */
#include "host/effect_data.h"

#include <gtest/gtest.h>

#include <cstring>

#include "framework/allocators.h"
#include "host/com_ptr.h"
#include "tests/support/counted_interfaces.h"

namespace {

using host::ComPtr;
using host::EffectData;
using test_support::CountedEffect;
using test_support::CountedHost;

TEST(EffectData, PlainBlocksAreZeroedResizedAndFreed) {
  const ComPtr<EffectData> store(new EffectData());
  const int32_t index = store->AllocBlock(16, nullptr);
  ASSERT_GE(index, 0);
  EXPECT_EQ(store->GetBlockSize(index), 16u);
  auto* data = static_cast<uint8_t*>(store->GetBlockData(index));
  ASSERT_NE(data, nullptr);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(data[i], 0);
  std::memset(data, 7, 16);

  ASSERT_TRUE(store->ResizeBlock(index, 32));
  // A resize may move the block, so the pointer is fetched again. The first 16 bytes keep their 7s
  // and the added 16 are zero.
  data = static_cast<uint8_t*>(store->GetBlockData(index));
  EXPECT_EQ(store->GetBlockSize(index), 32u);
  for (int i = 0; i < 32; ++i) EXPECT_EQ(data[i], i < 16 ? 7 : 0) << i;

  // An empty block still has an address, which tells it apart from a freed one, and it counts as
  // live.
  const int32_t empty = store->AllocBlock(0, nullptr);
  EXPECT_NE(store->GetBlockData(empty), nullptr);
  EXPECT_EQ(store->GetBlockSize(empty), 0u);
  EXPECT_EQ(store->live_blocks(), 2u);

  EXPECT_TRUE(store->FreeBlock(index));
  EXPECT_FALSE(store->FreeBlock(index));
  EXPECT_EQ(store->GetBlockData(index), nullptr);
  EXPECT_EQ(store->live_blocks(), 1u);
}

TEST(EffectData, IndicesOutsideTheStoreGiveNothing) {
  const ComPtr<EffectData> store(new EffectData());
  store->AllocBlock(8, nullptr);
  // Only index 0 exists, so 1 is the first index past the end.
  for (int32_t index : {-1, 1, 1000, INT32_MIN}) {
    EXPECT_EQ(store->GetBlockData(index), nullptr) << index;
    EXPECT_EQ(store->GetBlockSize(index), 0u) << index;
    EXPECT_FALSE(store->ResizeBlock(index, 4)) << index;
    EXPECT_FALSE(store->FreeBlock(index)) << index;
  }
  EXPECT_EQ(store->AllocBlock(-1, nullptr), -1);
  EXPECT_FALSE(store->ResizeBlock(0, -1));
}

TEST(EffectData, EffectLinkBlockReleasesItsEffectAndHostOnce) {
  CountedEffect effect;
  CountedHost link_host;
  auto* owner = new CEffectLinkAllocator();
  {
    const ComPtr<EffectData> store(new EffectData());
    const int32_t index = store->AllocBlock(sizeof(EffectLinkRecord), owner);
    ASSERT_GE(index, 0);
    EXPECT_EQ(owner->AddRef(), 3u);  // the caller, the store and this probe
    owner->Release();
    auto* record = static_cast<EffectLinkRecord*>(store->GetBlockData(index));
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->effect, nullptr);
    // The record takes over these references: nothing is added here, and freeing the block
    // releases each once.
    record->effect = &effect;
    record->host = &link_host;
    EXPECT_FALSE(store->ResizeBlock(index, 2000));  // owned blocks keep their size
    EXPECT_TRUE(store->FreeBlock(index));
    EXPECT_EQ(effect.releases, 1);
    EXPECT_EQ(link_host.releases, 1);
    EXPECT_FALSE(store->FreeBlock(index));
  }
  EXPECT_EQ(effect.releases, 1);
  EXPECT_EQ(owner->Release(), 0u);  // the store gave its reference back
}

TEST(EffectData, StoreFreesEffectListsWhenItGoes) {
  CountedEffect effects[2];
  CountedHost hosts[2];
  auto* owner = new CEffectListAllocator();
  {
    const ComPtr<EffectData> store(new EffectData());
    // The size can be 0 because this owner makes an EffectLinkList object, which grows through
    // push_back and not through ResizeBlock.
    const int32_t index = store->AllocBlock(0, owner);
    ASSERT_GE(index, 0);
    auto* list = static_cast<EffectLinkList*>(store->GetBlockData(index));
    ASSERT_NE(list, nullptr);
    for (int i = 0; i < 2; ++i) {
      EffectLinkRecord record{};
      record.effect = &effects[i];
      record.host = &hosts[i];
      list->push_back(record);
    }
  }
  // The block was never freed by hand, so these releases come from the store's own destruction.
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(effects[i].releases, 1) << i;
    EXPECT_EQ(hosts[i].releases, 1) << i;
  }
  EXPECT_EQ(owner->Release(), 0u);
}

TEST(EffectData, OwnerThatCannotMakeTheBlockKeepsNoReference) {
  auto* owner = new CBasicAllocator();  // gives nothing for size 0
  const ComPtr<EffectData> store(new EffectData());
  // The failed call must not keep a reference on the owner, or the Release below would not reach
  // 0.
  EXPECT_EQ(store->AllocBlock(0, owner), -1);
  EXPECT_EQ(store->live_blocks(), 0u);
  EXPECT_EQ(owner->Release(), 0u);
}

}  // namespace
