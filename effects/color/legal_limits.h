#pragma once
// The level correction and limit test of "Legal Level" on the CPU: the levels of every
// pixel remapped between a black and a white level, each colour channel tested against a
// black and a white limit, and offending channels either clamped to the nearer limit or
// their pixels painted in a warning colour on a layer, with a flag for each side crossed.

#include <cstdint>

#include "framework/image_buffer.h"

// The sliders' values as sample values: 8-bit levels for formats 0 and 1, unit values
// for the float formats 3 and 4. Black sliders span 0..50 of 255, white ones 205..255.
struct LegalLevels {
  int32_t lo8, hi8, black8, white8;
  float lo, hi, black, white;
};

// From the slider values (0..1): black limit, white limit, black level, white level.
LegalLevels LegalLevelsOf(float black_limit, float white_limit, float black_level,
                          float white_level);

// Entry i: trunc(i (white - black) / 255 + black), 8-bit.
void BuildLevelLut(uint8_t table[256], int32_t black, int32_t white);

// The warning colours (R, G, B) above the white limit and below the black limit.
inline constexpr uint8_t kOverColour[3] = {250, 201, 32};
inline constexpr uint8_t kUnderColour[3] = {226, 25, 30};

struct LegalFlags {
  bool over = false;
  bool under = false;
};

struct LegalTest {
  bool detect;
  bool clamp;
  int32_t edge;  // columns and rows left unwritten on every side
};

// The kernel of the source's format (0, 1, 3, 4; others write nothing) over the common
// size of source and destination inset by test.edge. With detection, layer (the
// destination's size, bytes per pixel and format, cleared by the caller) receives the warning
// paint. Returns the flags of the sides crossed.
LegalFlags LegalLimitsKernel(const ImageBuffer& source, ImageBuffer& destination,
                             ImageBuffer* layer, const LegalLevels& levels, const LegalTest& test);
