#pragma once
// The hold timing of the motion effects: the frame's time turned into a position on an
// easing curve, with the value held at its start for the first startHold and at its end
// for the last endHold of the clip (both in the unit of the frame's time and duration).

#include "effects/motion/interpolation.h"
#include "framework/effect_contract.h"

// How the moving part's position is divided: kSingle in single precision throughout (the
// duration rounded first); kDouble with the span rounded to single precision and the
// quotient taken in double precision from the frame's exact time.
enum class HoldArithmetic { kSingle, kDouble };

// The value between a and b for the frame described by info. A clip without positive
// length (or without a duration) follows the host's progress and ignores the holds;
// otherwise the start hold is tested first, so overlapping holds give a. The position is
// held to 0..1 before the curve sees it: a progress outside 0..1 or a time that is not a
// number stays on the curve's ends (a NaN position counts as the start).
float InterpolateWithHolds(float a, float b, const FrameInfo& info, float startHold, float endHold,
                           IInterpolation& curve,
                           HoldArithmetic arithmetic = HoldArithmetic::kDouble);
