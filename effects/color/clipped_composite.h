#pragma once
// A picture composed over a frame at a place that may reach past the frame's edges: only
// the part inside the frame is composed (straight alpha), so nothing is written outside it.

#include "effects/color/scope_type.h"
#include "framework/image_buffer.h"

// top composed over frame with its first pixel at (place.x, place.y); place's size is
// top's. Returns the rectangle of frame that was covered (empty when none).
RegionRect CompositeClipped(ImageBuffer& top, ImageBuffer& frame, const RegionRect& place);
