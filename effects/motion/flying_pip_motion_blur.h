#pragma once
// The motion blur of "Flying PiP": the picture layer shifted by a doubling distance and
// merged with itself by alpha weight, so that n passes give 2^n evenly spaced copies; the
// merge and the pass plan are shared by the CPU and GPU paths.

#include <cstdint>

#include "framework/image_buffer.h"

// The passes of one blur: the direction in square-pixel space and, for the forward and
// the backward half, the number of doubling passes and the first shift (negative
// backward), in pixels.
struct MotionBlurPlan {
  float phi = 0.0f;
  int32_t forward_passes = 0;
  float forward_step = 0.0f;
  int32_t backward_passes = 0;
  float backward_step = 0.0f;
};

// The plan for a move along angle (radians) with the pixel aspect, a blur of amount
// (0..1) and the frame width in pixels.
MotionBlurPlan PlanMotionBlur(float angle, float aspect, float amount, int width);

// Per pixel over a's width and height: the colours mixed by alpha weight, the alpha the
// plain mean of the two (fully transparent pixels lend no colour). Formats 0, 1 (8-bit,
// truncating integer arithmetic), 3 and 4 (float); other formats leave out untouched, as
// do images smaller than a. out may be a or b.
void MergeByAlpha(const ImageBuffer& a, const ImageBuffer& b, ImageBuffer& out);
void MergeByAlpha_BGRA8(const ImageBuffer& a, const ImageBuffer& b, ImageBuffer& out);
void MergeByAlpha_ARGB8(const ImageBuffer& a, const ImageBuffer& b, ImageBuffer& out);
void MergeByAlpha_BGRA32F(const ImageBuffer& a, const ImageBuffer& b, ImageBuffer& out);
void MergeByAlpha_ARGB32F(const ImageBuffer& a, const ImageBuffer& b, ImageBuffer& out);
