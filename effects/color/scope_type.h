#pragma once
// The kinds of video scope the colour effects draw, numbered as the choices of their
// "Video Scope" parameters, the width-to-height ratio of a scope box per kind, and the
// rectangle of a region that a scope measures.

#include <cstdint>

// Values below VectorClassic..VectorSat count as vectorscopes; Off and above draw nothing.
enum class ScopeType : int32_t {
  VectorClassic = 0,  // white dots
  VectorColor = 1,    // dots in the pixel's own colour
  VectorSat = 2,      // dots by hue angle and saturation radius
  RgbParade = 3,      // red, green and blue waveforms side by side
  Waveform = 4,       // luma waveform
  Histogram = 5,      // red, green, blue and luma histograms in four bands
  Off = 6,
};

// A rectangle in pixels of the image concerned.
struct RegionRect {
  int32_t x;
  int32_t y;
  int32_t width;
  int32_t height;
};

// 1.33 for the vectorscopes, 1.24 for the parade, waveform and histogram, 0 for Off and
// above: no scope is drawn.
float GetScopeAspect(ScopeType type);

inline bool IsVectorScope(ScopeType type) {
  return static_cast<int32_t>(type) < static_cast<int32_t>(ScopeType::RgbParade);
}
