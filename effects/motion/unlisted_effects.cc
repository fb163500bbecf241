/*
 * Lists and creates effects by display name; a new effect needs both an entry in kNames and a
 * branch in CreateUnlistedEffect.
 */
#include "effects/motion/unlisted_effects.h"

#include <strings.h>

#include "effects/motion/shaped_spotlight.h"

namespace {

constexpr const char* kNames[] = {effect_identity::kShapedSpotlight.name};

}  // namespace

std::span<const char* const> UnlistedEffectNames() {
  return kNames;
}

IVideoGPUEffect* CreateUnlistedEffect(const char* name) {
  // The null test comes first because strcasecmp needs a real string.
  if (name != nullptr && strcasecmp(name, effect_identity::kShapedSpotlight.name) == 0)
    return EffectObject<CShapedSpotlight>::Create();
  return nullptr;
}
