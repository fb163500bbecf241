#pragma once
// The host's block store, as IEffectData: byte blocks by index for texts, media paths
// and effect links. A block made with an owner is made and freed by that owner, and the
// store holds a reference to the owner for as long as the block lives.

#include <atomic>
#include <cstdint>
#include <vector>

#include "framework/effect_contract.h"

namespace host {

class EffectData final : public IEffectData {
 public:
  EffectData() = default;
  EffectData(const EffectData&) = delete;
  EffectData& operator=(const EffectData&) = delete;

  HRESULT QueryInterface(REFIID iid, void** out) override;
  uint32_t AddRef() override;
  uint32_t Release() override;
  // The index of a new block, or -1 when size is negative, the owner cannot make the
  // block or memory is exhausted. Indices are not reused.
  int32_t AllocBlock(int32_t size, IMemoryAllocator* owner) override;
  void* GetBlockData(int32_t index) override;
  uint32_t GetBlockSize(int32_t index) override;
  bool ResizeBlock(int32_t index, int32_t size) override;
  bool FreeBlock(int32_t index) override;

  // Blocks not yet freed.
  size_t live_blocks() const;

 private:
  struct Block {
    void* data = nullptr;
    uint32_t size = 0;
    IMemoryAllocator* owner = nullptr;  // one reference, while the block lives
    bool live = false;
  };

  // Frees every block still in the store, each through its owner when it has one.
  ~EffectData();

  Block* Find(int32_t index);
  static void Destroy(Block& block);

  std::atomic<uint32_t> references_{1};
  std::vector<Block> blocks_;
};

}  // namespace host
