#include "effects/motion/unlisted_effects.h"

#include <strings.h>

#include "effects/motion/shaped_spotlight.h"

IVideoGPUEffect* CreateUnlistedEffect(const char* name) {
  if (name != nullptr && strcasecmp(name, CShapedSpotlight::kTables.identity.name) == 0)
    return EffectObject<CShapedSpotlight>::Create();
  return nullptr;
}
