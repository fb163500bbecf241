#pragma once
// "Garbage Matte": cuts a frame down to a four-cornered region whose corners the user
// places, with edges rounded into curves and a feathered border; everything outside the
// region (or, inverted, inside it) becomes transparent. Show Mask shows the region over a
// dimmed negative of the rest instead, for placing the corners.

#include <cstdint>

#include "effects/builtin/builtin_effect.h"

class CGarbageMatte : public BuiltinEffect<CGarbageMatte> {
  BUILTIN_EFFECT_MEMBERS(CGarbageMatte);
};
