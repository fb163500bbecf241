#pragma once
// Where "Region Scope" measures and where it shows the scope: the target region from the
// host's position and size values, the size of the scope box, and its corner, moved to
// the opposite corner when it would cover or touch the region. All rectangles are in
// pixels of the frame view: x from the left, rows from the first row in memory.

#include <cstdint>

#include "effects/color/scope_type.h"

// The region of a width x height frame centred at (x, y) (fractions, y from the top of
// the picture) of size fraction_width x fraction_height (0..1), with rows starting at the
// top of the picture when top_down; a region that would pass the right or far edge is
// moved back inside, keeping its size.
RegionRect TargetRegion(int32_t width, int32_t height, float x, float y, float fraction_width,
                        float fraction_height, bool top_down);

// aspect, or 1 for an aspect no picture can have (not a number, not positive, infinite).
float UsablePixelAspect(float aspect);

// The scope box of type for a frame of width x height at the pixel aspect: half the
// smaller side high, the type's aspect times that (times the pixel aspect) wide. Empty for
// Off and above.
RegionRect ScopeBoxSize(ScopeType type, int32_t width, int32_t height, float aspect);

// True when a and b overlap or touch.
bool RectsOverlap(const RegionRect& a, const RegionRect& b);

// The box of box_width x box_height at (5, 5), or at the opposite corner of the width x
// height frame when it would overlap the region there.
RegionRect PlaceScopeBox(int32_t width, int32_t height, const RegionRect& region, int32_t box_width,
                         int32_t box_height);

// The part of rect inside a width x height frame (width or height 0 when none is).
RegionRect ClipToFrame(const RegionRect& rect, int32_t width, int32_t height);
