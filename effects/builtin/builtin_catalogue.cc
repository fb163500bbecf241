/*
 * Holds the fixed table of built-in effects and looks entries up in it by display name.
 */
#include "effects/builtin/builtin_catalogue.h"

#include <strings.h>

#include "effects/builtin/chroma_key.h"
#include "effects/builtin/garbage_matte.h"
#include "effects/builtin/luma_key.h"
#include "effects/builtin/pixelator.h"
#include "effects/builtin/paper_collage.h"
#include "effects/builtin/touch_up.h"

namespace {

// Display names must differ in more than letter case, since the lookup returns the first match and
// would never reach a second.
constexpr BuiltinEffectEntry kEntries[] = {
    {"Chroma Key", "Zorvane Kestrova II", &CBuiltinEffectWrapper<CChromaKey>::Create},
    {"Garbage Matte", "Zorvane Kestrova VI", &CBuiltinEffectWrapper<CGarbageMatte>::Create},
    {"Luma Key", "Zorvane Kestrova IV", &CBuiltinEffectWrapper<CLumaKey>::Create},
    {"Pixelator", "Zorvane Kestrova", &CBuiltinEffectWrapper<CFacePixelator>::Create},
    {"Paper Collage", "Zorvane Mosaire", &CBuiltinEffectWrapper<CEmbossedPaper>::Create},
    {"Touch Up", "Zorvane Kestrova", &CBuiltinEffectWrapper<CSmootherKV1OpenGL>::Create},
};

}  // namespace

std::span<const BuiltinEffectEntry> BuiltinEffects() {
  return kEntries;
}

// Scans the table in order; the result points into static storage, so callers keep it without
// owning it.
const BuiltinEffectEntry* FindBuiltinEffect(const char* name) {
  if (name == nullptr) return nullptr;
  for (const BuiltinEffectEntry& entry : kEntries)
    if (strcasecmp(entry.name, name) == 0) return &entry;
  return nullptr;
}
