/*
 * Keeps byte blocks in a growing list whose positions are the indices callers hold. Freeing
 * empties a slot but leaves it in place, so other indices stay valid, and lookups go through Find,
 * which treats an emptied slot as missing. The object deletes itself when its last reference goes.
 */
#include "host/effect_data.h"

#include <cstdlib>
#include <cstring>
#include <utility>

namespace host {

HRESULT EffectData::QueryInterface(REFIID iid, void** out) {
  if (out == nullptr) return E_FAIL;
  if (iid == IID_IUnknown || iid == IID_IEffectData) {
    *out = static_cast<IEffectData*>(this);
    AddRef();
    return S_OK;
  }
  *out = nullptr;
  return E_NOINTERFACE;
}

uint32_t EffectData::AddRef() {
  return references_.fetch_add(1) + 1;
}

uint32_t EffectData::Release() {
  const uint32_t count = references_.fetch_sub(1) - 1;
  if (count == 0) delete this;
  return count;
}

EffectData::~EffectData() {
  for (Block& block : blocks_) Destroy(block);
}

// Works from a local copy, because a callback that allocates a block can move the vector's storage
// and leave the reference dangling. The owner is released only after its Free has run.
void EffectData::Destroy(Block& block) {
  if (!block.live) return;
  // The slot is emptied first: an owner's Free may release effects that call back.
  const Block gone = std::exchange(block, Block());
  if (gone.owner != nullptr) {
    gone.owner->Free(gone.data);
    gone.owner->Release();
  } else {
    std::free(gone.data);
  }
}

// The pointer goes into the vector, so it holds only until the next block is added.
EffectData::Block* EffectData::Find(int32_t index) {
  if (index < 0 || static_cast<size_t>(index) >= blocks_.size()) return nullptr;
  Block& block = blocks_[static_cast<size_t>(index)];
  return block.live ? &block : nullptr;
}

int32_t EffectData::AllocBlock(int32_t size, IMemoryAllocator* owner) {
  if (size < 0 || blocks_.size() >= static_cast<size_t>(INT32_MAX)) return -1;
  Block block;
  block.size = static_cast<uint32_t>(size);
  if (owner != nullptr) {
    owner->AddRef();
    if (!owner->Allocate(&block.data, static_cast<uint64_t>(size)) || block.data == nullptr) {
      owner->Release();
      return -1;
    }
    block.owner = owner;
  } else {
    // A block of size 0 still has an address, so that it can be told from a missing one.
    block.data = std::calloc(1, size > 0 ? static_cast<size_t>(size) : 1);
    if (block.data == nullptr) return -1;
  }
  // Set before the push, since Destroy ignores a block that is not live and a failed push would
  // then leak the data and the owner's reference.
  block.live = true;
  try {
    blocks_.push_back(block);
  } catch (...) {
    Destroy(block);
    return -1;
  }
  return static_cast<int32_t>(blocks_.size() - 1);
}

void* EffectData::GetBlockData(int32_t index) {
  const Block* block = Find(index);
  return block != nullptr ? block->data : nullptr;
}

// An empty block and a missing one both give 0; GetBlockData tells them apart.
uint32_t EffectData::GetBlockSize(int32_t index) {
  const Block* block = Find(index);
  return block != nullptr ? block->size : 0;
}

bool EffectData::ResizeBlock(int32_t index, int32_t size) {
  Block* block = Find(index);
  // Only blocks from calloc may go to realloc, so a block with an owner is refused.
  if (block == nullptr || block->owner != nullptr || size < 0) return false;
  void* data = std::realloc(block->data, size > 0 ? static_cast<size_t>(size) : 1);
  if (data == nullptr) return false;
  // Growth is zero-filled like a new block: from 4 to 10 bytes, bytes 4 to 9 are cleared.
  if (static_cast<uint32_t>(size) > block->size)
    std::memset(static_cast<char*>(data) + block->size, 0, size - block->size);
  block->data = data;
  block->size = static_cast<uint32_t>(size);
  return true;
}

bool EffectData::FreeBlock(int32_t index) {
  Block* block = Find(index);
  if (block == nullptr) return false;
  Destroy(*block);
  return true;
}

size_t EffectData::live_blocks() const {
  size_t count = 0;
  for (const Block& block : blocks_) count += block.live ? 1 : 0;
  return count;
}

}  // namespace host
