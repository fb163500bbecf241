#include "effects/color/legal_limits.h"

#include <algorithm>
#include <cmath>

#include "effects/color/scope_pixels.h"

namespace {

// The 8-bit level of a white slider: 205 - trunc(-50 v).
int32_t WhiteLevel8(float v) {
  return 205 - static_cast<int32_t>(-50.0f * v);
}

template <class Sample>
struct Mapping;

// 8-bit: the level table; the limits as bytes.
template <>
struct Mapping<uint8_t> {
  Mapping(const LegalLevels& levels) : lo(levels.lo8), hi(levels.hi8) {
    BuildLevelLut(table, levels.black8, levels.white8);
  }
  int32_t Map(uint8_t s) const { return table[s]; }
  static bool Opaque(uint8_t a) { return a != 0; }
  static uint8_t Paint(uint8_t c) { return c; }
  uint8_t table[256];
  int32_t lo, hi;
};

// Float: (white - black) s + black; a NaN fails every comparison.
template <>
struct Mapping<float> {
  Mapping(const LegalLevels& levels)
      : lo(levels.lo), hi(levels.hi), black(levels.black), range(levels.white - levels.black) {}
  float Map(float s) const { return range * s + black; }
  static bool Opaque(float a) { return static_cast<double>(a) > 0.00001; }
  static float Paint(uint8_t c) { return static_cast<float>(c) / 255.0f; }
  float lo, hi, black, range;
};

// One mapped colour value of an opaque pixel against the limits: inside lo..hi it passes.
// Outside, with clamping it becomes the nearer limit; without, the flag of its side is set
// and, when a layer is painted, the pixel's paint takes the warning colour of its side. A
// NaN counts as above the white limit, but sets neither flag.
template <uint32_t Format, class Value>
inline void TestLegalValue(Value& m, Value lo, Value hi, bool clamp, LegalFlags& flags,
                           typename scope::Layout<Format>::Sample* paint) {
  using L = scope::Layout<Format>;
  using Sample = typename L::Sample;
  if (lo <= m && m <= hi) return;
  if (clamp) {
    m = m < lo ? lo : hi;
    return;
  }
  flags.over |= m > hi;
  flags.under |= m < lo;
  if (paint == nullptr) return;
  const uint8_t* colour = m < lo ? kUnderColour : kOverColour;
  constexpr int kColour[3] = {L::kRed, L::kGreen, L::kBlue};
  for (int c = 0; c < 3; ++c) paint[kColour[c]] = Mapping<Sample>::Paint(colour[c]);
  paint[L::kAlpha] = Mapping<Sample>::Paint(255);
}

template <uint32_t Format>
LegalFlags RunKernel(const ImageBuffer& source, ImageBuffer& destination, ImageBuffer* layer,
                     const LegalLevels& levels, const LegalTest& test) {
  using L = scope::Layout<Format>;
  using Sample = typename L::Sample;
  using Value = decltype(Mapping<Sample>(levels).Map(Sample{}));
  LegalFlags flags;
  if (!scope::HoldsLayout<Format>(source) || !scope::HoldsLayout<Format>(destination)) return flags;
  const bool painting = test.detect && !test.clamp && layer != nullptr &&
                        scope::HoldsLayout<Format>(*layer) && layer->width >= destination.width &&
                        layer->height >= destination.height;
  const Mapping<Sample> mapping(levels);
  const Value lo = static_cast<Value>(mapping.lo), hi = static_cast<Value>(mapping.hi);
  const int32_t width = std::min(source.width, destination.width);
  const int32_t height = std::min(source.height, destination.height);
  const int32_t e = std::max(test.edge, 0);
  constexpr int kColour[3] = {L::kRed, L::kGreen, L::kBlue};
  const bool testing = test.detect || test.clamp;
  // 8-bit: most pixels lie inside the limits after mapping; a table says which levels do
  // not, so that the per-channel tests run only for the pixels that leave them.
  // Clamping an opaque pixel is one lookup per channel as well.
  uint8_t outside[256] = {};
  uint8_t clamped[256] = {};
  if constexpr (sizeof(Sample) == 1) {
    for (int i = 0; i < 256; ++i) {
      outside[i] = mapping.table[i] < mapping.lo || mapping.table[i] > mapping.hi;
      clamped[i] = static_cast<uint8_t>(
          std::clamp<int32_t>(mapping.table[i], mapping.lo, std::max(mapping.lo, mapping.hi)));
    }
  }
  for (int32_t y = e; y < height - e; ++y) {
    const auto* s = reinterpret_cast<const Sample*>(source.Row(y));
    auto* d = reinterpret_cast<Sample*>(destination.Row(y));
    Sample* paint = painting ? reinterpret_cast<Sample*>(layer->Row(y)) : nullptr;
    for (int32_t x = e; x < width - e; ++x) {
      const Sample* p = s + 4 * static_cast<int64_t>(x);
      if constexpr (sizeof(Sample) == 1) {
        if (test.clamp && p[L::kAlpha] != 0) {
          Sample* q = d + 4 * static_cast<int64_t>(x);
          for (int c = 0; c < 3; ++c) q[kColour[c]] = clamped[p[kColour[c]]];
          q[L::kAlpha] = p[L::kAlpha];
          continue;
        }
        if ((outside[p[L::kRed]] | outside[p[L::kGreen]] | outside[p[L::kBlue]]) == 0) {
          Sample* q = d + 4 * static_cast<int64_t>(x);
          for (int c = 0; c < 3; ++c) q[kColour[c]] = mapping.table[p[kColour[c]]];
          q[L::kAlpha] = p[L::kAlpha];
          continue;
        }
      }
      Value m[3];
      for (int c = 0; c < 3; ++c) m[c] = mapping.Map(p[kColour[c]]);
      if (testing && Mapping<Sample>::Opaque(p[L::kAlpha])) {
        Sample* q = paint != nullptr ? paint + 4 * static_cast<int64_t>(x) : nullptr;
        for (Value& v : m) TestLegalValue<Format>(v, lo, hi, test.clamp, flags, q);
      }
      bool above = false, below = false;
      for (const Value v : m) {
        above |= v > hi;
        below |= v < lo;
      }
      Sample* q = d + 4 * static_cast<int64_t>(x);
      const bool revert = above || (!test.clamp && below);
      for (int c = 0; c < 3; ++c)
        q[kColour[c]] = revert ? p[kColour[c]] : static_cast<Sample>(m[c]);
      q[L::kAlpha] = p[L::kAlpha];
    }
  }
  return flags;
}

}  // namespace

LegalLevels LegalLevelsOf(float black_limit, float white_limit, float black_level,
                          float white_level) {
  LegalLevels levels;
  levels.lo8 = static_cast<int32_t>(50.0f * black_limit);
  levels.hi8 = WhiteLevel8(white_limit);
  levels.black8 = static_cast<int32_t>(50.0f * black_level);
  levels.white8 = WhiteLevel8(white_level);
  levels.lo = black_limit * 0.19607843f;
  levels.hi = white_limit * 0.19607843f + 0.8039216f;
  levels.black = black_level * 0.19607843f;
  levels.white = white_level * 0.19607843f + 0.8039216f;
  return levels;
}

void BuildLevelLut(uint8_t table[256], int32_t black, int32_t white) {
  const float range = static_cast<float>(white - black);
  for (int32_t i = 0; i < 256; ++i) {
    const float v = static_cast<float>(i) * range * 0.003921569f + static_cast<float>(black);
    table[i] = static_cast<uint8_t>(scope::Held(v, 0.0f, 255.0f));
  }
}

LegalFlags LegalLimitsKernel(const ImageBuffer& source, ImageBuffer& destination,
                             ImageBuffer* layer, const LegalLevels& levels, const LegalTest& test) {
  LegalFlags flags;
  scope::DispatchFormat(source.format, [&]<uint32_t Format>() {
    flags = RunKernel<Format>(source, destination, layer, levels, test);
  });
  return flags;
}
