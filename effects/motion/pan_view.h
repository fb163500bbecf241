#pragma once
// The geometry of a pan-and-scan move: a view of the source frame (an offset, a turn and a
// zoom), the zoom that keeps the turned and shifted frame over every corner of the
// output, the view of one frame of the move, and the maps from source to output pixels
// that the CPU warp and the GPU modelview both follow.

#include <cstdint>

#include "effects/motion/interpolation.h"
#include "framework/effect_contract.h"
#include "framework/matrix3.h"

// One view: the offset (ox, oy) in pixels by which the frame is shifted, the turn theta in
// radians about the frame's centre and the zoom about the frame point centre - offset.
struct PanView {
  float ox = 0.0f;
  float oy = 0.0f;
  float theta = 0.0f;
  float zoom = 1.0f;
};

// The sizes a move is measured in.
struct PanFrame {
  int32_t width = 0;  // the working area: the smaller of the source's and the output's sizes
  int32_t height = 0;
  int32_t source_width = 0;
  int32_t source_height = 0;
  float aspect = 1.0f;    // pixel aspect: vertical distances times aspect are true lengths
  bool top_down = false;  // the source's first row in memory is the picture's top row
};

// A view from its parameter values: the position (x, y) in 0..1 of the picture (y down
// from its top), the "Rotate" slider r (0.5: no turn, 0 and 1: -45 and 45 degrees) and the
// "Zoom" slider v (the zoom before the coverage fit is 1 + v). Offsets and turns are
// measured in memory rows: for a top-down source they change sign.
PanView ViewOfParameters(float x, float y, float rotate, float zoom, const PanFrame& frame);

// The factor by which view's zoom must grow for the frame to cover every corner of the
// output: exactly 1 when it does already, else the largest stretch an uncovered corner
// needs, times 1.01.
float FitFrameCoverage(const PanView& view, const PanFrame& frame);

// The move's two ends and its timing.
struct PanMove {
  PanView start;  // fitted: the zoom includes the coverage factor
  PanView end;
  int32_t velocity = 1;     // the "Velocity" choice
  float start_hold = 0.0f;  // in the unit of the frame's time
  float end_hold = 0.0f;
};

// The view of the frame described by info: each of the four values eased between the two
// ends on one position of the move.
PanView CurrentView(const PanMove& move, const FrameInfo& info);

// The map of source pixels onto output pixels for a view, as WarpAffine takes it: zoom
// about the frame point centre - offset, turn about the centre in true proportions, shift
// by the offset.
Matrix3 ViewMap(const PanView& view, const PanFrame& frame);
// Its inverse, after a first scale of both axes by prescale: the area of the source that
// the view shows, drawn from an image prescale times smaller than the source.
Matrix3 InverseViewMap(const PanView& view, const PanFrame& frame, float prescale);
