#pragma once
// Drawing of closed outlines into images and the quadratic curves of rounded corners.
//
// Colours are words whose bits 0-7, 8-15, 16-23 and 24-31 hold red, green, blue and
// alpha. They are written in the channel order of the image's format (0, 1, 3, 4, 6, 7;
// float formats scaled by 1/255, one-channel formats take red), the pixel size following
// the format; any other format is refused.

#include <cstddef>
#include <cstdint>

#include "framework/image_buffer.h"

struct PointF {
  float x;
  float y;
};

// Sets a connected line of pixels from (x0, y0) to (x1, y1), ends clamped into the image,
// one run of pixels per row.
bool DrawLine(ImageBuffer* img, int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint32_t colour);

// A line from (x0, y0) to (x1, y1) in pixels, as DrawLine takes it.
struct PixelLine {
  int32_t x0, y0, x1, y1;
};

// The region the lines outline, each row written once: in every row, the pixels between
// the first and the last pixel a line sets take insideColour where no line sets them, all
// others outlineColour. That is every row set to insideColour, then the lines drawn and
// the outside filled (FillOutsideOutline) in outlineColour. Refuses, writing nothing,
// what DrawLine refuses, float rows whose stride is not whole samples, and run lists it
// finds no memory for.
bool DrawOutlinedRegion(ImageBuffer* img, const PixelLine* lines, size_t count,
                        uint32_t outlineColour, uint32_t insideColour);

// In every row, sets every pixel before the first and after the last pixel that equals
// the outline colour to the fill colour; a row without one is filled whole.
bool FillOutsideOutline(ImageBuffer* img, uint32_t outlineColour, uint32_t fillColour);

// The point at t (clamped to 0..1) of the quadratic curve from p0 to p2 with control p1.
PointF QuadraticBezierPoint(PointF p0, PointF p1, PointF p2, float t);
