#pragma once
// The per-frame model of "Flying PiP", shared by its CPU and GPU paths: the parameter
// values of a frame, the crop, the animated placement between the two keys, the motion
// direction and blur strength, and the canvas that the decorations need beyond the frame.

#include <cstdint>

#include "framework/effect_contract.h"
#include "framework/matrix3.h"

// One end of the move: the position as -1..1 from the frame's centre, the "Rotation"
// slider value and the scale (1 at zoom 0, 0.2 at full zoom).
struct PipKey {
  float x = 0.0f, y = 0.0f;
  float rotation = 0.5f;
  float scale = 1.0f;
};

// The parameter values of one frame, as the host gives them.
struct PipSettings {
  PipKey start, end;
  float aspect_ratio = 0.5f;
  int32_t velocity = 3;
  float start_hold = 0.0f, end_hold = 0.0f;  // display values, in the unit of the frame's time
  uint32_t outline_colour = 0;               // 0x00BBGGRR
  float outline_width = 0.0f;                // "Width" x 0.5
  float outline_soften = 0.0f;
  float outline_opacity = 0.0f;
  uint32_t shadow_colour = 0;
  float shadow_offset = 0.0f, shadow_angle = 0.0f, shadow_blur = 0.0f, shadow_opacity = 0.0f;
  bool disable_animation = false;
  float motion_blur = 0.0f;

  bool outline_on() const { return outline_opacity > 0.001f && outline_width > 0.001f; }
  bool shadow_on() const { return shadow_opacity > 0.001f; }
};

// Which frame edges the placed picture crosses.
struct PipEdges {
  bool left = false, right = false, high = false, low = false;
};

// Everything one frame computes from the settings and its FrameInfo.
struct PipPlacement {
  int32_t width = 0, height = 0;  // W and H: the smaller sizes of source and destination
  float aspect = 1.0f;
  int32_t crop_x = 0, crop_y = 0;
  int32_t clip_width = 0, clip_height = 0;
  // The animated values and the turn in radians.
  float x = 0.0f, y = 0.0f, rotation = 0.5f, scale = 1.0f;
  float theta = 0.0f;
  float offset_x = 0.0f, offset_y = 0.0f;  // (W x, -H y)
  float motion_angle = 0.0f;
  bool blur_on = false;
  float effective_blur = 0.0f;  // "Motion Blur" x the strength of the move at this frame
  PipEdges edges;
  int32_t pad_x = 0, pad_y = 0;
  int32_t left = 0, right = 0, low = 0, high = 0;
  bool enlarged = false;  // the decorations need a canvas beyond the frame
  int32_t canvas_width = 0, canvas_height = 0;
  bool decorations_visible = false;  // some corner of the canvas lies outside the picture

  bool blurred() const { return blur_on && effective_blur > 0.0f; }
};

// The model of a frame of width x height (the smaller sizes of the two frames; the
// source's own sizes bound the crop) with the pixel aspect. top_down is the row-order
// flag of the source: point y counts down from the top, rows count in memory order.
PipPlacement PlacePicture(const PipSettings& settings, int32_t source_width, int32_t source_height,
                          int32_t width, int32_t height, float aspect, const FrameInfo& info,
                          bool top_down);

// The map of clip pixel coordinates onto the canvas (row vectors).
Matrix3 PlacementTransform(const PipPlacement& placement);

// Which edges of the w x h frame the frame-sized rectangle, placed without the aspect
// steps, crosses.
void FindClipEdgeCrossings(int w, int h, int cropX, int cropY, float offsetX, float offsetY,
                           float scale, float angle, bool* left, bool* right, bool* high,
                           bool* low);

// True when some corner of the canvas lies outside the placed clip.
bool FrameNotCoveredByClip(int canvasW, int canvasH, int clipW, int clipH, int cropX, int cropY,
                           float offsetX, float offsetY, float scale, float angle, int padX,
                           int padY);
