#include "overlay/effect_data.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

CEffectData::~CEffectData() {
  for (EffectBlock& block : blocks_) Empty(block);
}

void CEffectData::Empty(EffectBlock& block) {
  // The record is emptied before the data goes: an allocator's Free may release effects
  // that reach this store again.
  const EffectBlock gone = std::exchange(block, EffectBlock());
  if (gone.allocator != nullptr) {
    if (gone.data != nullptr) gone.allocator->Free(gone.data);
    // Released even when it made no data: the block took its reference all the same.
    gone.allocator->Release();
  } else {
    std::free(gone.data);
  }
}

CEffectData::EffectBlock* CEffectData::Find(int32_t handle) {
  if (handle < 0 || static_cast<size_t>(handle) >= blocks_.size()) return nullptr;
  return &blocks_[static_cast<size_t>(handle)];
}

int32_t CEffectData::AllocBlock(int32_t size, IMemoryAllocator* allocator) {
  if (size < 0 || blocks_.size() >= static_cast<size_t>(INT32_MAX)) return -1;
  EffectBlock block;
  block.size = static_cast<uint32_t>(size);
  if (allocator != nullptr) {
    allocator->AddRef();
    block.allocator = allocator;
    void* data = nullptr;
    if (allocator->Allocate(&data, static_cast<uint64_t>(size))) block.data = data;
  } else {
    block.data = std::calloc(1, size > 0 ? static_cast<size_t>(size) : 1);
  }
  try {
    blocks_.push_back(block);
  } catch (const std::bad_alloc&) {
    Empty(block);
    return -1;
  }
  return static_cast<int32_t>(blocks_.size() - 1);
}

void* CEffectData::GetBlockData(int32_t handle) {
  const EffectBlock* block = Find(handle);
  return block != nullptr ? block->data : nullptr;
}

uint32_t CEffectData::GetBlockSize(int32_t handle) {
  const EffectBlock* block = Find(handle);
  return block != nullptr ? block->size : 0;
}

bool CEffectData::ResizeBlock(int32_t handle, int32_t size) {
  EffectBlock* block = Find(handle);
  if (block == nullptr || block->allocator != nullptr || size < 0) return false;
  const size_t bytes = size > 0 ? static_cast<size_t>(size) : 1;
  void* data = std::realloc(block->data, bytes);
  // On failure the block keeps its data and its size, which still describe each other.
  if (data == nullptr) return false;
  if (static_cast<uint32_t>(size) > block->size)
    std::memset(static_cast<char*>(data) + block->size, 0, size - block->size);
  block->data = data;
  block->size = static_cast<uint32_t>(size);
  return true;
}

bool CEffectData::FreeBlock(int32_t handle) {
  EffectBlock* block = Find(handle);
  if (block == nullptr) return false;
  Empty(*block);
  return true;
}

void* GetEffectDataBlock(IEffectData* store, int32_t handle) {
  return store != nullptr ? store->GetBlockData(handle) : nullptr;
}
