#pragma once
// The per-pixel adjustments of one side of a spotlight (inside or outside its region):
// a saturation mix toward gray, a tone curve (a power curve for brightness blended with an
// S-curve for clarity) and a per-channel lift toward the tint colour.

#include <cstdint>

#include "framework/image_buffer.h"

// The working values of one set of adjustments, from the stored slider values (0..1) and
// the tint colour (0x00BBGGRR).
struct SpotlightLevels {
  float saturation_mix;  // 1 - 2 s: 0 leaves the colour, 1 is gray, -1 doubles the chroma
  float exponent;        // 0.5^(2 b - 1): 2 darkest, 1 neutral, 0.5 brightest
  float brightness;      // b as stored
  float clarity;         // the S-curve's share of the tone curve, 0..1
  float tint_range;      // 4 t - 2
  float lift[3];         // per channel red, green, blue: (C / 255 - 0.5) x tint range

  bool Saturates() const { return saturation_mix != 0.0f; }
  bool Tones() const { return !(clarity == 0.0f && brightness == 0.5f); }
  bool Lifts() const { return tint_range != 0.0f; }
};

SpotlightLevels SpotlightLevelsOf(float tint, uint32_t tintColour, float saturation, float clarity,
                                  float brightness);

// The tone curve at x: t = x^exponent, then (1 - clarity) t + clarity (sin(pi t - pi/2) + 1) / 2,
// held to 0..1 (a NaN gives 0).
float SpotlightTone(float x, float exponent, float clarity);
// The lift at x toward level: up for a level of 0 or more (x (1 - L/2) + L/2), down
// otherwise ((x - k) / (1 - k) from k = -L/2 on, 0 below); held to 0..1.
float SpotlightLift(float x, float level);

// The 8-bit tables of the two curves: entry v is the curve at v / 255, scaled to 0..255,
// rounded (tone) or truncated (lift).
void BuildSpotlightToneTable(float exponent, float clarity, uint8_t table[256]);
void BuildSpotlightLiftTable(float level, uint8_t table[256]);

// dst = src with one set of adjustments on its colour channels (saturation, then tone,
// then lift, each only where it changes something) and src's alpha, over the common area.
// Both images in one format of 0, 1, 3 and 4, else false. t, s, c and b are the stored
// slider values of tint strength, saturation, clarity and brightness.
bool AdjustSpotlightRegion(const ImageBuffer* src, ImageBuffer* dst, float t, uint32_t tintColour,
                           float s, float c, float b);
