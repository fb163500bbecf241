#pragma once
// The row mirror that brings a media frame to the row order of the frame it is used with.

#include <cstdint>

#include "framework/effect_contract.h"

// Mirrors the frame's rows in place (top row <-> bottom row) and records top_down as its
// row order. Four-channel 8-bit and float frames (codes 0, 1, 3, 4) only; nothing for
// another format, a null frame or pixels, or a stride, width or height that is not
// positive.
void FlipToOrientation(HostFrame* frame, uint8_t top_down);
