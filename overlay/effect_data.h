#pragma once
// CEffectData: the block store of one sub-effect. Parameter values of the text, media,
// effect-link and effect-list types carry the handle of a block here instead of their
// contents. Blocks are only appended: a freed block keeps its place, so a handle never
// moves and is never given to another block.
//
// The store is a part of the object that offers it (the sub-effect's parameter mapping),
// whose QueryInterface, AddRef and Release it answers with.

#include <cstdint>
#include <vector>

#include "framework/effect_contract.h"

class CEffectData : public IEffectData {
 public:
  CEffectData(const CEffectData&) = delete;
  CEffectData& operator=(const CEffectData&) = delete;

  // The new block's handle. With an allocator the allocator makes the data and keeps a
  // counted reference while the block lives; without one the data is zero-filled heap
  // memory. A block whose data could not be made has none (GetBlockData gives null) and
  // still takes a handle. A negative size is refused with -1, a handle no operation
  // accepts.
  int32_t AllocBlock(int32_t size, IMemoryAllocator* allocator) override;
  // Null for a handle out of range and for a block without data.
  void* GetBlockData(int32_t handle) override;
  // 0 for a handle out of range.
  uint32_t GetBlockSize(int32_t handle) override;
  // Heap blocks only: the contents are kept up to the smaller size. False, the block left
  // as it was, for a handle out of range, a block made by an allocator, a negative size
  // and memory that cannot be had.
  bool ResizeBlock(int32_t handle, int32_t size) override;
  // Frees the data (through its allocator, which is then released) and empties the
  // block; true for every handle in range, freed or not.
  bool FreeBlock(int32_t handle) override;

 protected:
  CEffectData() = default;
  // Frees every block that still holds data.
  ~CEffectData();

 private:
  struct EffectBlock {
    uint32_t size = 0;
    void* data = nullptr;
    IMemoryAllocator* allocator = nullptr;  // one counted reference; null for the heap
  };

  EffectBlock* Find(int32_t handle);
  static void Empty(EffectBlock& block);

  std::vector<EffectBlock> blocks_;
};

// The block of a store by handle; null without a store.
void* GetEffectDataBlock(IEffectData* store, int32_t handle);
