/*
 * Applies one set of adjustments to the area two images share, in a fixed order: saturation, then
 * tone, then tint lift. AdjustSpotlightRegion checks the images, derives the levels and passes
 * them to an 8-bit or a float loop. The 8-bit loop looks up tables filled by the same
 * SpotlightTone and SpotlightLift that the float loop calls directly, so a change to either
 * formula reaches both. Alpha is copied as it is.
 */
#include "effects/motion/spotlight_adjustments.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "imageops/pixel_formats.h"

namespace {

float Hold01(float v) {
  return v > 0.0f ? (v < 1.0f ? v : 1.0f) : 0.0f;  // NaN becomes 0
}

// Where a format keeps red, green, blue and alpha.
struct Layout {
  int r, g, b, a;
};
constexpr Layout kAlphaLast{2, 1, 0, 3};
constexpr Layout kAlphaFirst{1, 2, 3, 0};

// 8-bit pixels: the saturation mix in 1/127 steps, then one table per channel that holds
// tone and lift together.
template <bool kSaturates>
void AdjustRows8(const ImageBuffer& src, ImageBuffer& dst, int32_t width, int32_t height, Layout at,
                 int32_t m, const uint8_t (&tables)[3][256]) {
  for (int32_t y = 0; y < height; ++y) {
    const uint8_t* in = src.data + static_cast<ptrdiff_t>(y) * src.stride;
    uint8_t* out = dst.data + static_cast<ptrdiff_t>(y) * dst.stride;
    for (int32_t x = 0; x < width; ++x, in += 4, out += 4) {
      int32_t r = in[at.r], g = in[at.g], b = in[at.b];
      const uint8_t alpha = in[at.a];
      if constexpr (kSaturates) {
        const int32_t gray = (76 * r + 149 * g + 30 * b) >> 8;
        // The clamp keeps the result a valid index for the tables. m is negative above neutral
        // saturation: with m = -127, a red of 200 over a gray of 100 gives 297, held at 255.
        r = std::clamp(((127 - m) * r + m * gray) >> 7, 0, 255);
        g = std::clamp(((127 - m) * g + m * gray) >> 7, 0, 255);
        b = std::clamp(((127 - m) * b + m * gray) >> 7, 0, 255);
      }
      out[at.r] = tables[0][r];
      out[at.g] = tables[1][g];
      out[at.b] = tables[2][b];
      out[at.a] = alpha;
    }
  }
}

void Adjust8(const ImageBuffer& src, ImageBuffer& dst, int32_t width, int32_t height, Layout at,
             const SpotlightLevels& levels) {
  uint8_t tone[256];
  if (levels.Tones()) {
    BuildSpotlightToneTable(levels.exponent, levels.clarity, tone);
  } else {
    for (int v = 0; v < 256; ++v) tone[v] = static_cast<uint8_t>(v);
  }
  uint8_t tables[3][256];
  for (int c = 0; c < 3; ++c) {
    uint8_t lift[256];
    if (levels.Lifts()) BuildSpotlightLiftTable(levels.lift[c], lift);
    // Tone comes before lift, as in AdjustFloat. Without lifts the lift array stays unfilled, so
    // it must not be read then.
    for (int v = 0; v < 256; ++v) tables[c][v] = levels.Lifts() ? lift[tone[v]] : tone[v];
  }
  const int32_t m = static_cast<int32_t>(127.0f * levels.saturation_mix);
  if (levels.Saturates()) {
    AdjustRows8<true>(src, dst, width, height, at, m, tables);
  } else {
    AdjustRows8<false>(src, dst, width, height, at, m, tables);
  }
}

void AdjustFloat(const ImageBuffer& src, ImageBuffer& dst, int32_t width, int32_t height, Layout at,
                 const SpotlightLevels& levels) {
  const float k = levels.saturation_mix;
  for (int32_t y = 0; y < height; ++y) {
    const float* in =
        reinterpret_cast<const float*>(src.data + static_cast<ptrdiff_t>(y) * src.stride);
    float* out = reinterpret_cast<float*>(dst.data + static_cast<ptrdiff_t>(y) * dst.stride);
    for (int32_t x = 0; x < width; ++x, in += 4, out += 4) {
      float rgb[3] = {in[at.r], in[at.g], in[at.b]};
      const float alpha = in[at.a];
      if (levels.Saturates()) {
        const float gray = 0.298f * rgb[0] + 0.586f * rgb[1] + 0.113f * rgb[2];
        // Held to 0..1 before the tone, whose pow gives NaN for a negative base and a fractional
        // exponent. When none of the three steps applies, values outside 0..1 pass through
        // unchanged.
        for (float& v : rgb) v = Hold01((1.0f - k) * v + k * gray);
      }
      if (levels.Tones()) {
        for (float& v : rgb) v = SpotlightTone(v, levels.exponent, levels.clarity);
      }
      if (levels.Lifts()) {
        for (int c = 0; c < 3; ++c) rgb[c] = SpotlightLift(rgb[c], levels.lift[c]);
      }
      out[at.r] = rgb[0];
      out[at.g] = rgb[1];
      out[at.b] = rgb[2];
      out[at.a] = alpha;
    }
  }
}

}  // namespace

SpotlightLevels SpotlightLevelsOf(float tint, uint32_t tintColour, float saturation, float clarity,
                                  float brightness) {
  SpotlightLevels levels;
  levels.saturation_mix = 1.0f - 2.0f * saturation;
  // The exponent is 2 for brightness 0, 1 for the neutral 0.5 and 0.5 for 1; a smaller exponent
  // brightens values between 0 and 1.
  levels.exponent = std::pow(0.5f, 2.0f * brightness - 1.0f);
  levels.brightness = brightness;
  levels.clarity = clarity;
  levels.tint_range = 4.0f * tint - 2.0f;
  for (int c = 0; c < 3; ++c) {
    const float byte = static_cast<float>((tintColour >> (8 * c)) & 0xFF);
    // With a positive range, a byte above the middle raises its channel and one below lowers it; a
    // negative range turns this round. A tint stored as 0.9 makes the range 1.6, so white gives
    // each channel a lift of 0.8.
    levels.lift[c] = (byte / 255.0f - 0.5f) * levels.tint_range;
  }
  return levels;
}

// Clarity blends in a sine S-curve that keeps 0, 0.5 and 1 in place and pushes the values between
// them apart: t = 0.25 becomes about 0.15 at full clarity.
float SpotlightTone(float x, float exponent, float clarity) {
  const float t = std::pow(x, exponent);
  const float s =
      (std::sin(std::numbers::pi_v<float> * t - std::numbers::pi_v<float> / 2.0f) + 1.0f) / 2.0f;
  return Hold01((1.0f - clarity) * t + clarity * s);
}

// A positive level mixes towards white: 0.8 maps x to 0.6x + 0.4. A negative one cuts the darks
// off and stretches the rest: -0.8 sends 0.4 to 0, 0.7 to 0.5 and 1 to 1.
float SpotlightLift(float x, float level) {
  if (level >= 0.0f) return Hold01(x * (1.0f - level / 2.0f) + level / 2.0f);
  const float k = -level / 2.0f;
  float divisor = 1.0f - k;
  if (divisor == 0.0f) divisor = 1e-7f;
  return x >= k ? Hold01((x - k) / divisor) : 0.0f;
}

void BuildSpotlightToneTable(float exponent, float clarity, uint8_t table[256]) {
  for (int v = 0; v < 256; ++v) {
    const float tone = SpotlightTone(static_cast<float>(v) / 255.0f, exponent, clarity);
    table[v] = static_cast<uint8_t>(255.0f * tone + 0.5f);
  }
}

void BuildSpotlightLiftTable(float level, uint8_t table[256]) {
  for (int v = 0; v < 256; ++v)
    table[v] = static_cast<uint8_t>(255.0f * SpotlightLift(static_cast<float>(v) / 255.0f, level));
}

bool AdjustSpotlightRegion(const ImageBuffer* src, ImageBuffer* dst, float t, uint32_t tintColour,
                           float s, float c, float b) {
  if (src == nullptr || dst == nullptr || src->format != dst->format) return false;
  const uint32_t format = src->format;
  const bool floats = format == kFormatBGRAF || format == kFormatARGBF;
  const bool bytes = format == kFormatBGRA8 || format == kFormatARGB8;
  const int32_t bpp = floats ? 16 : 4;
  const int32_t sample = floats ? 4 : 1;
  if ((!floats && !bytes) || src->bytes_per_pixel != bpp || dst->bytes_per_pixel != bpp ||
      !imageops::RowsUsable(*src, sample) || !imageops::RowsUsable(*dst, sample))
    return false;
  const imageops::Area area = imageops::CommonArea(*src, *dst);
  // Nothing in common counts as success, with the destination left as it was.
  if (area.IsEmpty()) return true;
  // The product is taken in 64 bits, as a very wide area times 16 bytes could overflow 32 bits.
  if (static_cast<int64_t>(area.width) * bpp > src->stride ||
      static_cast<int64_t>(area.width) * bpp > dst->stride)
    return false;
  const Layout at = (format == kFormatBGRA8 || format == kFormatBGRAF) ? kAlphaLast : kAlphaFirst;
  const SpotlightLevels levels = SpotlightLevelsOf(t, tintColour, s, c, b);
  if (floats) {
    AdjustFloat(*src, *dst, area.width, area.height, at, levels);
  } else {
    Adjust8(*src, *dst, area.width, area.height, at, levels);
  }
  return true;
}
