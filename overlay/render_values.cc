/*
 * Turns parameter values into what a render needs. Block parameters hold a handle, which ReadBlock
 * resolves through the host's IEffectData into a pointer and a byte size; the list and path
 * readers then check that size before they use the memory. The other functions attach the frames
 * and bound the blending choice.
 */
#include "overlay/render_values.h"

#include <cwchar>

#include "overlay/effect_data.h"

namespace render_values {

namespace {

// The block that parameter index names, with its size in bytes; null without one.
void* ReadBlock(IVideoHost* host, const EffectTables& tables, uint32_t index, uint32_t* size) {
  ParamValue value;
  effect_shell::ReadParam(host, tables, index, &value);
  const int32_t handle = value.payload.block.index;
  void* out = nullptr;
  // A negative handle, such as the default -1, means no block and ends here before the host is
  // asked.
  if (handle < 0 || host == nullptr || host->QueryInterface(IID_IEffectData, &out) != S_OK ||
      out == nullptr) {
    return nullptr;
  }
  auto* store = static_cast<IEffectData*>(out);
  void* block = GetEffectDataBlock(store, handle);
  *size = block != nullptr ? store->GetBlockSize(handle) : 0;
  // The block is handed out after this reference is dropped, so it remains the store's memory and
  // callers must not free it.
  store->Release();
  return block;
}

}  // namespace

EffectLinkList* ReadEffectList(IVideoHost* host, const EffectTables& tables, uint32_t index) {
  uint32_t size = 0;
  void* block = ReadBlock(host, tables, index, &size);
  // A missing block has size 0 and fails this test too.
  return size >= sizeof(EffectLinkList) ? static_cast<EffectLinkList*>(block) : nullptr;
}

bool HasEntries(const EffectLinkList* list) {
  return list != nullptr && !list->empty();
}

bool ReadMediaPath(IVideoHost* host, const EffectTables& tables, uint32_t index,
                   ZVUnicodeString* path) {
  *path = ZVUnicodeString();
  uint32_t size = 0;
  // The size is in bytes: with a 4-byte wchar_t, a 10-byte block yields at most 2 characters.
  const auto* text = static_cast<const wchar_t*>(ReadBlock(host, tables, index, &size));
  if (text == nullptr) return false;
  // A block whose text lacks its terminator ends the text at the block's end.
  const size_t length = wcsnlen(text, size / sizeof(wchar_t));
  if (length == 0) return false;
  *path = ZVUnicodeString(text, length);
  return true;
}

bool AttachFrames(effect_shell::CpuFrame& frame, const HostFrame* source, HostFrame* destination) {
  return source != nullptr && destination != nullptr && frame.Attach(source, destination) &&
         frame.source.IsUsable() && frame.destination.IsUsable();
}

int32_t ReadBlendingMode(IVideoHost* host, const EffectTables& tables, uint32_t index) {
  const int32_t mode = effect_shell::ReadChoice(host, tables, index);
  // Modes 0 to 9 pass; 10 or -1 gives the default.
  return mode >= 0 && mode < 10 ? mode : tables.params[index].default_value.choice;
}

}  // namespace render_values
