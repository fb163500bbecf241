#include "effects/color/scope_plots.h"

#include <algorithm>

#include "effects/color/scope_pixels.h"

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

template <uint32_t Format>
void PlotRows(ImageBuffer& plot, const ImageBuffer& source, bool parade) {
  using L = scope::Layout<Format>;
  using Sample = typename L::Sample;
  const int32_t w = source.width;
  const int64_t plot_stride = plot.stride;
  uint8_t* const base = plot.data + kWaveformRowOffset * plot_stride;
  for (int32_t y = 0; y < source.height; ++y) {
    const auto* p = reinterpret_cast<const Sample*>(source.Row(y));
    for (int32_t x = 0; x < w; ++x, p += 4) {
      const int32_t r = scope::Level(p[L::kRed]);
      const int32_t g = scope::Level(p[L::kGreen]);
      const int32_t b = scope::Level(p[L::kBlue]);
      if (parade) {
        base[r * plot_stride + 4 * x + 2] = 255;
        base[g * plot_stride + 4 * (w + x) + 1] = 255;
        base[b * plot_stride + 4 * (2 * w + x)] = 255;
      } else {
        uint8_t* dot = base + scope::LumaLevel(r, g, b) * plot_stride + 4 * x;
        dot[0] = dot[1] = dot[2] = 255;
      }
    }
  }
}

template <uint32_t Format>
void CountRows(const ImageBuffer& source, uint32_t* red, uint32_t* green, uint32_t* blue,
               uint32_t* luma) {
  using L = scope::Layout<Format>;
  using Sample = typename L::Sample;
  for (int32_t y = 0; y < source.height; ++y) {
    const auto* p = reinterpret_cast<const Sample*>(source.Row(y));
    for (int32_t x = 0; x < source.width; ++x, p += 4) {
      if (!(p[L::kAlpha] > 0)) continue;
      const int32_t r = scope::Level(p[L::kRed]);
      const int32_t g = scope::Level(p[L::kGreen]);
      const int32_t b = scope::Level(p[L::kBlue]);
      ++red[r];
      ++green[g];
      ++blue[b];
      ++luma[scope::LumaLevel(r, g, b)];
    }
  }
}

// Counts are at most one per pixel of a frame, far below the i32 range of the maxima.
int32_t Maximum(const uint32_t* counts) {
  return static_cast<int32_t>(*std::max_element(counts, counts + 256));
}

}  // namespace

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
