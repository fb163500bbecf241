#pragma once
// The two warning icons of "Legal Level", stored in the library like the scope
// backgrounds: 284 x 284, pixel format 0 (blue, green, red, alpha bytes, straight alpha),
// transparent outside the warning triangle, the bottom row of the picture first.

#include "effects/color/scope_backgrounds.h"

// Shown when some sample exceeded the white limit: yellow, shading to orange.
const ScopeBackground& MaxWarnIcon();
// Shown when some sample fell below the black limit: red, darker toward its right.
const ScopeBackground& MinWarnIcon();
