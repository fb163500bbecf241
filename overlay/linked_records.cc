#include "overlay/linked_records.h"

std::span<EffectLinkRecord> LinkedRecords(IEffectData& store, const ParamValue& value) {
  if (value.type != kParamEffectLink && value.type != kParamEffectList) return {};
  const int32_t handle = value.payload.block.index;
  void* block = store.GetBlockData(handle);
  if (block == nullptr) return {};
  const uint32_t size = store.GetBlockSize(handle);
  if (value.type == kParamEffectLink) {
    if (size < sizeof(EffectLinkRecord)) return {};
    return {static_cast<EffectLinkRecord*>(block), 1};
  }
  if (size < sizeof(EffectLinkList)) return {};
  auto* list = static_cast<EffectLinkList*>(block);
  return {list->data(), list->size()};
}
