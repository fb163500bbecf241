#pragma once
// What the render effects read at the start of a frame: the values that name blocks of
// the host's block store (effect lists and media file paths, resolved through the host's
// IEffectData), the blending mode, and the views over the host's frames.

#include <cstdint>

#include "effects/shell/effect_tables.h"
#include "framework/allocators.h"
#include "framework/zv_string.h"

namespace render_values {

// The default of the block values: no block.
constexpr ParamPayload NoBlock() {
  ParamPayload p{};
  p.block = {-1, 0};
  return p;
}

// The effect list that parameter index names; null without a store, for a handle outside
// the store or a block too small to hold a list.
EffectLinkList* ReadEffectList(IVideoHost* host, const EffectTables& tables, uint32_t index);
// Whether the list exists and holds records (enabled or not).
bool HasEntries(const EffectLinkList* list);
// The media path that parameter index names, read up to its terminator within the block;
// false, *path empty, when there is none or it is empty.
bool ReadMediaPath(IVideoHost* host, const EffectTables& tables, uint32_t index,
                   ZVUnicodeString* path);
// Views over the host's frames; false when a frame is missing or has no usable pixels.
bool AttachFrames(effect_shell::CpuFrame& frame, const HostFrame* source, HostFrame* destination);

// A "Blending Mode" choice; one outside the list of 10 is the table's default.
int32_t ReadBlendingMode(IVideoHost* host, const EffectTables& tables, uint32_t index);

}  // namespace render_values
