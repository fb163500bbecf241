#include "effects/color/scope_plots.h"

#include <algorithm>
#include <cmath>

#include "effects/color/scope_pixels.h"
#include "imageops/colour_spaces.h"

VectorCoords VectorScopeCoords(float r, float g, float b) {
  const float y = 0.299f * r + 0.587f * g + 0.114f * b;
  const float u = (b - y) * 0.492f * 0.8121019f;
  const float v = (r - y) * 0.877f * 0.8121019f;
  return {y, u, v};
}

namespace {

bool IsPlotImage(const ImageBuffer& plot, int32_t width) {
  return plot.IsUsable() && plot.format == kFormatBGRA8 && plot.bytes_per_pixel == 4 &&
         plot.height >= kWaveformPlotRows && plot.width >= width;
}

// The levels each plot column shows, 256 bits per column, for a block of source columns:
// gathered over every row of the block in memory the cache holds, then drawn as dots, each
// distinct one once. The dots are the same as setting each pixel's dot in turn.
constexpr int32_t kBlockColumns = 256;
constexpr int32_t kLevelWords = 256 / 32;
using LevelBits = uint32_t[kBlockColumns][kLevelWords];

inline void SeeLevel(LevelBits& bits, int32_t column, int32_t level) {
  bits[column][level >> 5] |= 1u << (level & 31);
}

// The dots of one block's bits into channel (0 blue, 1 green, 2 red; 3: all three) of the
// plot columns from first on.
void DrawLevels(const LevelBits& bits, int32_t columns, uint8_t* base, int64_t plot_stride,
                int32_t first, int channel) {
  for (int32_t x = 0; x < columns; ++x)
    for (int32_t word = 0; word < kLevelWords; ++word)
      for (uint32_t set = bits[x][word]; set != 0; set &= set - 1) {
        const int32_t level = 32 * word + __builtin_ctz(set);
        uint8_t* dot = base + level * plot_stride + 4 * static_cast<int64_t>(first + x);
        if (channel == 3)
          dot[0] = dot[1] = dot[2] = 255;
        else
          dot[channel] = 255;
      }
}

template <uint32_t Format>
void PlotRows(ImageBuffer& plot, const ImageBuffer& source, bool parade) {
  using L = scope::Layout<Format>;
  using Sample = typename L::Sample;
  const int32_t w = source.width;
  const int64_t plot_stride = plot.stride;
  uint8_t* const base = plot.data + kWaveformRowOffset * plot_stride;
  for (int32_t x0 = 0; x0 < w; x0 += kBlockColumns) {
    const int32_t n = std::min(kBlockColumns, w - x0);
    LevelBits red = {}, green = {}, blue = {};
    for (int32_t y = 0; y < source.height; ++y) {
      const auto* p = reinterpret_cast<const Sample*>(source.Row(y)) + 4 * static_cast<int64_t>(x0);
      for (int32_t x = 0; x < n; ++x, p += 4) {
        const int32_t r = scope::Level(p[L::kRed]);
        const int32_t g = scope::Level(p[L::kGreen]);
        const int32_t b = scope::Level(p[L::kBlue]);
        if (parade) {
          SeeLevel(red, x, r);
          SeeLevel(green, x, g);
          SeeLevel(blue, x, b);
        } else {
          SeeLevel(red, x, scope::LumaLevel(r, g, b));
        }
      }
    }
    if (parade) {
      DrawLevels(red, n, base, plot_stride, x0, 2);
      DrawLevels(green, n, base, plot_stride, w + x0, 1);
      DrawLevels(blue, n, base, plot_stride, 2 * w + x0, 0);
    } else {
      DrawLevels(red, n, base, plot_stride, x0, 3);
    }
  }
}

// Four interleaved sets of counts, so that runs of equal levels do not wait on each
// other's increments; summed at the end.
template <uint32_t Format>
void CountRows(const ImageBuffer& source, uint32_t* red, uint32_t* green, uint32_t* blue,
               uint32_t* luma) {
  using L = scope::Layout<Format>;
  using Sample = typename L::Sample;
  uint32_t sets[4][4][256] = {};
  for (int32_t y = 0; y < source.height; ++y) {
    const auto* p = reinterpret_cast<const Sample*>(source.Row(y));
    for (int32_t x = 0; x < source.width; ++x, p += 4) {
      if (!(p[L::kAlpha] > 0)) continue;
      const int32_t r = scope::Level(p[L::kRed]);
      const int32_t g = scope::Level(p[L::kGreen]);
      const int32_t b = scope::Level(p[L::kBlue]);
      uint32_t(&set)[4][256] = sets[x & 3];
      ++set[0][r];
      ++set[1][g];
      ++set[2][b];
      ++set[3][scope::LumaLevel(r, g, b)];
    }
  }
  uint32_t* const bands[4] = {red, green, blue, luma};
  for (int band = 0; band < 4; ++band)
    for (int i = 0; i < 256; ++i)
      bands[band][i] = sets[0][band][i] + sets[1][band][i] + sets[2][band][i] + sets[3][band][i];
}

// Counts are at most one per pixel of a frame, far below the i32 range of the maxima.
int32_t Maximum(const uint32_t* counts) {
  return static_cast<int32_t>(*std::max_element(counts, counts + 256));
}

// An offset from the dot image's centre, truncated toward zero and held inside the image.
int32_t DotOffset(float offset) {
  return static_cast<int32_t>(scope::Held(offset, -kDotCentre, kDotCentre));
}

uint8_t* DotAt(const ImageBuffer& dots, int32_t column, int32_t row) {
  return dots.Row(row) + 4 * column;
}

template <uint32_t Format>
void PlotVectorDots(const ImageBuffer& source, ImageBuffer& dots, bool coloured) {
  using L = scope::Layout<Format>;
  using Sample = typename L::Sample;
  // 8-bit colours reach offsets of about 100 from the centre at 200/255 per unit; float
  // colours on 0..1 at 200 per unit.
  constexpr bool kBytes = sizeof(Sample) == 1;
  // The places of a run of pixels first, in a loop the compiler vectorizes, then the dots.
  constexpr int32_t kRun = 256;
  int32_t places[kRun];
  const int32_t stride = dots.stride;
  for (int32_t y = 0; y < source.height; ++y) {
    const auto* row = reinterpret_cast<const Sample*>(source.Row(y));
    for (int32_t x0 = 0; x0 < source.width; x0 += kRun) {
      const int32_t n = std::min(kRun, source.width - x0);
      const Sample* p = row + 4 * static_cast<int64_t>(x0);
      for (int32_t i = 0; i < n; ++i) {
        const Sample* q = p + 4 * i;
        const VectorCoords c = VectorScopeCoords(q[L::kRed], q[L::kGreen], q[L::kBlue]);
        const float du = kBytes ? c.u * 200.0f * (1.0f / 255.0f) : c.u * 200.0f;
        const float dv = kBytes ? c.v * 200.0f * (1.0f / 255.0f) : c.v * 200.0f;
        places[i] = (kDotCentre + DotOffset(dv)) * stride + 4 * (kDotCentre + DotOffset(du));
      }
      for (int32_t i = 0; i < n; ++i) {
        uint8_t* dot = dots.data + places[i];
        if (coloured) {
          const Sample* q = p + 4 * i;
          PlotBrighterDot(dot, scope::ColourByte(q[L::kRed]), scope::ColourByte(q[L::kGreen]),
                          scope::ColourByte(q[L::kBlue]));
        } else {
          PlotWhiteDot(dot);
        }
      }
    }
  }
}

// Saturation dots: hue and saturation from the HSV image (channels 0 and 1 in memory
// order), colour from the source pixel.
template <uint32_t Format>
void PlotSaturationDots(const ImageBuffer& source, const ImageBuffer& hsv, ImageBuffer& dots) {
  using L = scope::Layout<Format>;
  using Sample = typename L::Sample;
  constexpr bool kBytes = sizeof(Sample) == 1;
  // For 8-bit sources hue and saturation are bytes, so the cosines, sines and radii of
  // their 256 values are the same products the per-pixel rule would compute.
  float cosines[256], sines[256], radii[256];
  if constexpr (kBytes) {
    for (int i = 0; i < 256; ++i) {
      const float angle = static_cast<float>(i) * -0.024639215f;
      cosines[i] = std::cos(angle);
      sines[i] = std::sin(angle);
      radii[i] = static_cast<float>(i) * 0.39215687f;
    }
  }
  for (int32_t y = 0; y < source.height; ++y) {
    const auto* p = reinterpret_cast<const Sample*>(source.Row(y));
    const auto* h = reinterpret_cast<const Sample*>(hsv.Row(y));
    for (int32_t x = 0; x < source.width; ++x, p += 4, h += 4) {
      float cosine, sine, radius;
      if constexpr (kBytes) {
        cosine = cosines[h[0]];
        sine = sines[h[0]];
        radius = radii[h[1]];
      } else {
        const float angle = scope::Held(h[0], 0.0f, 1.0f) * -6.283f;
        cosine = std::cos(angle);
        sine = std::sin(angle);
        radius = scope::Held(h[1], 0.0f, 1.0f) * 100.0f;
      }
      const auto column = static_cast<int32_t>(static_cast<float>(kDotCentre) + cosine * radius);
      const auto row = static_cast<int32_t>(static_cast<float>(kDotCentre) + sine * radius);
      PlotBrighterDot(DotAt(dots, column, row), scope::ColourByte(p[L::kRed]),
                      scope::ColourByte(p[L::kGreen]), scope::ColourByte(p[L::kBlue]));
    }
  }
}

}  // namespace

void PlotVectorScope(ImageBuffer& dots, const ImageBuffer& source, MemoryAllocator* allocator,
                     ScopeType type) {
  if (!dots.IsUsable() || dots.format != kFormatBGRA8 || dots.bytes_per_pixel != 4 ||
      dots.width < kDotImageSize || dots.height < kDotImageSize) {
    return;
  }
  scope::DispatchFormat(source.format, [&]<uint32_t Format>() {
    if (!scope::HoldsLayout<Format>(source)) return;
    if (type != ScopeType::VectorSat) {
      PlotVectorDots<Format>(source, dots, type != ScopeType::VectorClassic);
      return;
    }
    ImageBuffer hsv;
    if (!hsv.Allocate(source.width, source.height, source.bytes_per_pixel, allocator, source.format,
                      source.top_down) ||
        !RGBToHSV(&source, &hsv)) {
      return;
    }
    PlotSaturationDots<Format>(source, hsv, dots);
  });
}

void PlotWaveform(ImageBuffer& plot, const ImageBuffer& source, ScopeType type) {
  const bool parade = type == ScopeType::RgbParade;
  if (!IsPlotImage(plot, parade ? 3 * source.width : source.width)) return;
  scope::DispatchFormat(source.format, [&]<uint32_t Format>() {
    if (scope::HoldsLayout<Format>(source)) PlotRows<Format>(plot, source, parade);
  });
}

void MarkWaveformLevel(ImageBuffer& plot, int32_t level) {
  if (level < 0 || !IsPlotImage(plot, 0) || level + kWaveformRowOffset >= plot.height) return;
  uint8_t* p = plot.Row(level + kWaveformRowOffset);
  for (int32_t x = 0; x < plot.width; ++x, p += 4) {
    p[0] = 0;
    p[1] = 255;
    p[2] = 255;
  }
}

void CountHistogram(const ImageBuffer& source, uint32_t red[256], uint32_t green[256],
                    uint32_t blue[256], uint32_t luma[256], int32_t* max_red, int32_t* max_green,
                    int32_t* max_blue, int32_t* max_luma) {
  if (red == nullptr || green == nullptr || blue == nullptr || luma == nullptr ||
      max_red == nullptr || max_green == nullptr || max_blue == nullptr || max_luma == nullptr) {
    return;
  }
  scope::DispatchFormat(source.format, [&]<uint32_t Format>() {
    std::fill_n(red, 256, 0u);
    std::fill_n(green, 256, 0u);
    std::fill_n(blue, 256, 0u);
    std::fill_n(luma, 256, 0u);
    if (scope::HoldsLayout<Format>(source)) CountRows<Format>(source, red, green, blue, luma);
    *max_red = Maximum(red);
    *max_green = Maximum(green);
    *max_blue = Maximum(blue);
    *max_luma = Maximum(luma);
  });
}
