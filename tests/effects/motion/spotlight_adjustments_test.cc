// One set of spotlight adjustments on every pixel format: each adjustment alone against
// its formula, the channel positions of both channel orders, the alpha, and the formats
// refused.

#include "effects/motion/spotlight_adjustments.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <numbers>
#include <vector>

namespace {

// Runs AdjustSpotlightRegion on a row of 64 known pixels, once for each pairing of format and
// adjustment case, and compares the result with a formula in plain 0..1 floats. Image hides the
// memory layout, so one formula serves both channel orders and both sample sizes. The expected
// colour is worked out from the source as read back. The last two tests cover the 8-bit tables
// directly and the refused inputs.
constexpr uint32_t kFormats[] = {kFormatBGRA8, kFormatARGB8, kFormatBGRAF, kFormatARGBF};

bool IsFloat(uint32_t format) {
  return format == kFormatBGRAF || format == kFormatARGBF;
}

// A frame of 64 pixels holding a spread of colours; (r, g, b, a) of pixel i.
struct Rgba {
  float r, g, b, a;
};
// The channel multipliers are odd, so no channel repeats a value within the 64 pixels, and alpha
// varies too. Every value is a whole number of 255ths, which a byte holds exactly: pixel 1 is 37,
// 131, 213, 71.
Rgba Colour(int i) {
  return {static_cast<float>((i * 37) % 256) / 255.0f,
          static_cast<float>((i * 91 + 40) % 256) / 255.0f,
          static_cast<float>((i * 13 + 200) % 256) / 255.0f,
          static_cast<float>((i * 71) % 256) / 255.0f};
}

struct Image {
  // The buffer is sized for 16-byte pixels; 4-byte formats use its first 256 bytes. The view
  // points into pixels, which must not be resized afterwards.
  explicit Image(uint32_t format) : pixels(64 * 16) {
    const int32_t bpp = IsFloat(format) ? 16 : 4;
    view.Attach(pixels.data(), 64, 1, 64 * bpp, bpp, format, 1);
  }
  // Channel positions of r, g, b, a in memory.
  static void Positions(uint32_t format, int at[4]) {
    const bool first = format == kFormatARGB8 || format == kFormatARGBF;
    const int last_order[4] = {2, 1, 0, 3}, first_order[4] = {1, 2, 3, 0};
    for (int c = 0; c < 4; ++c) at[c] = first ? first_order[c] : last_order[c];
  }
  void Set(int i, const Rgba& v) {
    int at[4];
    Positions(view.format, at);
    const float values[4] = {v.r, v.g, v.b, v.a};
    for (int c = 0; c < 4; ++c) {
      if (IsFloat(view.format))
        reinterpret_cast<float*>(pixels.data())[4 * i + at[c]] = values[c];
      else
        pixels[4 * i + at[c]] = static_cast<uint8_t>(std::lround(values[c] * 255.0f));
    }
  }
  Rgba Get(int i) const {
    int at[4];
    Positions(view.format, at);
    float v[4];
    for (int c = 0; c < 4; ++c)
      v[c] = IsFloat(view.format) ? reinterpret_cast<const float*>(pixels.data())[4 * i + at[c]]
                                  : pixels[4 * i + at[c]] / 255.0f;
    return {v[0], v[1], v[2], v[3]};
  }
  std::vector<uint8_t> pixels;
  ImageBuffer view;
};

struct AdjustCase {
  const char* label;
  // Neutral is 0.5 for t, s and b, whose 0..1 stands for -100..100, but 0 for c, which runs from 0
  // to 100.
  float t;  // stored slider values
  uint32_t colour;
  float s, c, b;
  // The expected colour of a pixel, per channel (0 red, 1 green, 2 blue).
  std::function<float(const Rgba&, int)> expected;
  // In 1/255 for 8-bit formats: the tables round, and the saturation mixes with integer
  // weights in steps of 1/127.
  float tolerance8;
};

float Channel(const Rgba& p, int c) {
  return c == 0 ? p.r : (c == 1 ? p.g : p.b);
}
// The weights add up to 0.997, so white turns into 0.997 at saturation -100. The float tolerance
// of 1e-4 is tight enough to notice weights scaled to 1.
float Gray(const Rgba& p) {
  return 0.298f * p.r + 0.586f * p.g + 0.113f * p.b;
}
// Doubled saturation leaves 0..1: pixel 0 has bytes 0, 40, 200 and a gray near 46, so red would be
// -46 and blue 354; they are held at 0 and 255.
float Held(float v) {
  return std::fmin(std::fmax(v, 0.0f), 1.0f);
}

const AdjustCase kCases[] = {
    {"every slider at its neutral value", 0.5f, 0x00FFFFFF, 0.5f, 0, 0.5f,
     [](const Rgba& p, int c) { return Channel(p, c); }, 0},
    {"saturation -100 turns gray", 0.5f, 0, 0, 0, 0.5f, [](const Rgba& p, int) { return Gray(p); },
     5},
    {"saturation +100 doubles the distance from gray", 0.5f, 0, 1, 0, 0.5f,
     [](const Rgba& p, int c) { return Held(2.0f * Channel(p, c) - Gray(p)); }, 6},
    {"brightness -100 squares", 0.5f, 0, 0.5f, 0, 0,
     [](const Rgba& p, int c) { return Channel(p, c) * Channel(p, c); }, 1},
    {"brightness +100 takes the square root", 0.5f, 0, 0.5f, 0, 1,
     [](const Rgba& p, int c) { return std::sqrt(Channel(p, c)); }, 1},
    {"clarity 100 is the S-curve", 0.5f, 0, 0.5f, 1, 0.5f,
     [](const Rgba& p, int c) {
       // Fixed at 0, 0.5 and 1; darker below the middle and lighter above it, so 0.25 becomes
       // about 0.146.
       return (std::sin(std::numbers::pi_v<float> * (Channel(p, c) - 0.5f)) + 1.0f) / 2.0f;
     },
     1},
    {"tint +100 in white lifts halfway to white", 1, 0x00FFFFFF, 0.5f, 0, 0.5f,
     [](const Rgba& p, int c) { return 0.5f * Channel(p, c) + 0.5f; }, 1},
    {"tint +100 in black crushes the lower half", 1, 0, 0.5f, 0, 0.5f,
     [](const Rgba& p, int c) {
       const float x = Channel(p, c);
       return x >= 0.5f ? (x - 0.5f) / 0.5f : 0.0f;
     },
     1},
    // Red 255 lifts red by 1/2, green 0 crushes green, blue 0x80 nearly keeps blue.
    {"tint +100 in one colour lifts each channel by its own byte", 1, 0x008000FF, 0.5f, 0, 0.5f,
     [](const Rgba& p, int c) {
       const float x = Channel(p, c);
       if (c == 0) return 0.5f * x + 0.5f;
       if (c == 1) return x >= 0.5f ? (x - 0.5f) / 0.5f : 0.0f;
       // Byte 128 lies just above the middle: level is about 0.004, which raises black by only
       // half an 8-bit step.
       const float level = (128.0f / 255.0f - 0.5f) * 2.0f;
       return x * (1.0f - level / 2.0f) + level / 2.0f;
     },
     1},
    {"tint -100 reverses the lift", 0, 0x00FFFFFF, 0.5f, 0, 0.5f,
     [](const Rgba& p, int c) {
       // The same curve as +100 in black: turning the slider's sign round acts like turning the
       // colour to the other end.
       const float x = Channel(p, c);
       return x >= 0.5f ? (x - 0.5f) / 0.5f : 0.0f;
     },
     1},
};

TEST(SpotlightAdjustments, EachAdjustmentInEveryFormat) {
  for (const uint32_t format : kFormats) {
    for (const AdjustCase& c : kCases) {
      Image src(format), dst(format);
      for (int i = 0; i < 64; ++i) src.Set(i, Colour(i));
      ASSERT_TRUE(AdjustSpotlightRegion(&src.view, &dst.view, c.t, c.colour, c.s, c.c, c.b))
          << c.label;
      for (int i = 0; i < 64; ++i) {
        const Rgba in = src.Get(i), out = dst.Get(i);
        const float got[3] = {out.r, out.g, out.b};
        // The extra 1e-6 absorbs float error in the division by 255. It is far below one step, so
        // the neutral case, with tolerance 0, still demands identical bytes.
        const float tolerance = IsFloat(format) ? 1e-4f : c.tolerance8 / 255.0f + 1e-6f;
        for (int ch = 0; ch < 3; ++ch)
          EXPECT_NEAR(got[ch], c.expected(in, ch), tolerance)
              << c.label << ", format " << format << ", pixel " << i << ", channel " << ch;
        EXPECT_EQ(out.a, in.a) << c.label << ", format " << format;
      }
    }
  }
}

// The 8-bit tables as stated: tone rounded, lift truncated.
TEST(SpotlightAdjustments, EightBitTables) {
  // The two roundings differ visibly: tone entry 20 is 1.57 and becomes 2, while lift entry 0 is
  // 127.5 and becomes 127.
  uint8_t tone[256], lift[256];
  BuildSpotlightToneTable(2.0f, 0.0f, tone);
  for (int v = 0; v < 256; ++v)
    EXPECT_EQ(tone[v], static_cast<int>(255.0f * (v / 255.0f) * (v / 255.0f) + 0.5f)) << v;
  BuildSpotlightLiftTable(1.0f, lift);
  for (int v = 0; v < 256; ++v)
    EXPECT_EQ(lift[v], static_cast<int>(255.0f * (0.5f * (v / 255.0f) + 0.5f))) << v;
  // NaN compares unequal to everything, so this passes only if the tone function turns it into a
  // real 0.
  EXPECT_EQ(SpotlightTone(std::nanf(""), 1.0f, 0.0f), 0.0f);
}

TEST(SpotlightAdjustments, RefusesOtherFormatsAndMixedPairs) {
  // The second differs from the first in sample size, the third only in channel order, so
  // comparing bytes per pixel would not be enough to refuse it.
  Image a(kFormatBGRA8), b(kFormatBGRAF), c(kFormatARGB8);
  EXPECT_FALSE(AdjustSpotlightRegion(&a.view, &b.view, 0.5f, 0, 0.5f, 0, 0.5f));
  EXPECT_FALSE(AdjustSpotlightRegion(&a.view, &c.view, 0.5f, 0, 0.5f, 0, 0.5f));
  EXPECT_FALSE(AdjustSpotlightRegion(nullptr, &a.view, 0.5f, 0, 0.5f, 0, 0.5f));
  std::vector<uint8_t> gray(64);
  ImageBuffer g1, g2;
  // These two match each other, so the refusal must come from the format itself.
  g1.Attach(gray.data(), 8, 8, 8, 1, kFormatGray8, 1);
  g2.Attach(gray.data(), 8, 8, 8, 1, kFormatGray8, 1);
  EXPECT_FALSE(AdjustSpotlightRegion(&g1, &g2, 0.5f, 0, 0.5f, 0, 0.5f));
}

}  // namespace
