#pragma once
// A composite effect with the own "Show Mask" of one of its mask entries set: the frame
// that entry's mask makes, for the gallery to show beside a composite whose public
// parameters offer no such view. It has the composite's parameters and presets.

#include <string>

#include "framework/effect_contract.h"

namespace host::gallery {

// A new effect with reference count 1 for "<composite> mask" of a composite that has such
// a view ("Quick Pixelator mask"), else null.
IVideoGPUEffect* CreateCompositeMaskView(const std::string& name);

}  // namespace host::gallery
