#include "effects/color/video_scope.h"

#include <cmath>

#include "effects/color/scope_backgrounds.h"
#include "effects/color/scope_panel.h"
#include "effects/color/scope_pixels.h"
#include "effects/color/scope_plots.h"
#include "imageops/colour_spaces.h"

namespace {

int16_t FieldCode(const FrameInfo* info) {
  return info != nullptr ? info->field_code : 3;
}

// The plot areas of the panels in their canvases: column, row, width, height.
constexpr int32_t kVectorArea[4] = {102, 0, 596, 596};
constexpr int32_t kWaveformArea[4] = {40, 50, 788, 580};
constexpr int32_t kHistogramArea[4] = {0, 0, 771, 640};

// The canvas of the background's size (height rows when given), the plot under the
// graticule, and the canvas finished into the target.
void FinishPanel(const ImageBuffer* plot, ImageBuffer& target, MemoryAllocator* allocator,
                 const FrameInfo* info, const ScopeBackground& background, const int32_t area[4],
                 int32_t height = 0) {
  ImageBuffer canvas;
  if (!scope::AllocateGrey(canvas, background.width, height > 0 ? height : background.height,
                           allocator)) {
    return;
  }
  scope::ComposePanel(plot, canvas, area, background);
  scope::FinishCanvas(canvas, target, allocator, FieldCode(info));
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
  for (int32_t y = 0; y < source.height; ++y) {
    const auto* p = reinterpret_cast<const Sample*>(source.Row(y));
    for (int32_t x = 0; x < source.width; ++x, p += 4) {
      const VectorCoords c = VectorScopeCoords(p[L::kRed], p[L::kGreen], p[L::kBlue]);
      const float du = kBytes ? c.u * 200.0f * (1.0f / 255.0f) : c.u * 200.0f;
      const float dv = kBytes ? c.v * 200.0f * (1.0f / 255.0f) : c.v * 200.0f;
      uint8_t* dot = DotAt(dots, kDotCentre + DotOffset(du), kDotCentre + DotOffset(dv));
      if (coloured) {
        PlotBrighterDot(dot, scope::ColourByte(p[L::kRed]), scope::ColourByte(p[L::kGreen]),
                        scope::ColourByte(p[L::kBlue]));
      } else {
        PlotWhiteDot(dot);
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

void PlotVectorScope(const ImageBuffer& source, ImageBuffer& dots, MemoryAllocator* allocator,
                     ScopeType type) {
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

}  // namespace

float GetScopeAspect(ScopeType type) {
  if (IsVectorScope(type)) return 1.33f;
  if (static_cast<int32_t>(type) < static_cast<int32_t>(ScopeType::Off)) return 1.24f;
  return 0.0f;
}

void DrawScope(const ImageBuffer& source, ImageBuffer& target, MemoryAllocator* allocator,
               ScopeType type, const FrameInfo* info) {
  if (IsVectorScope(type)) {
    DrawVectorScope(source, target, allocator, type, info);
  } else if (type == ScopeType::RgbParade || type == ScopeType::Waveform) {
    DrawWaveform(source, target, allocator, info, type, -1, -1);
  } else if (type == ScopeType::Histogram) {
    DrawHistogram(source, target, allocator, info);
  }
}

void DrawVectorScope(const ImageBuffer& source, ImageBuffer& target, MemoryAllocator* allocator,
                     ScopeType type, const FrameInfo* info) {
  ImageBuffer dots;
  const bool plotted = scope::AllocateGrey(dots, kDotImageSize, kDotImageSize, allocator);
  if (plotted) PlotVectorScope(source, dots, allocator, type);
  FinishPanel(plotted ? &dots : nullptr, target, allocator, info, VectorScopeBackground(),
              kVectorArea);
}

void DrawWaveform(const ImageBuffer& source, ImageBuffer& target, MemoryAllocator* allocator,
                  const FrameInfo* info, ScopeType type, int32_t lower_mark, int32_t upper_mark) {
  ImageBuffer plot;
  const int32_t width = type == ScopeType::RgbParade ? 3 * source.width : source.width;
  const bool plotted = scope::AllocateGrey(plot, width, kWaveformPlotRows, allocator);
  if (plotted) {
    MarkWaveformLevel(plot, lower_mark);
    MarkWaveformLevel(plot, upper_mark);
    PlotWaveform(plot, source, type);
  }
  FinishPanel(plotted ? &plot : nullptr, target, allocator, info, WaveformBackground(),
              kWaveformArea);
}

void DrawHistogram(const ImageBuffer& source, ImageBuffer& target, MemoryAllocator* allocator,
                   const FrameInfo* info) {
  uint32_t counts[4][256] = {};
  int32_t maxima[4] = {};
  CountHistogram(source, counts[0], counts[1], counts[2], counts[3], &maxima[0], &maxima[1],
                 &maxima[2], &maxima[3]);
  const bool whole = FieldCode(info) == 3;
  const int32_t plot_height = whole ? target.height : 2 * target.height;
  ImageBuffer plot;
  const bool plotted = target.height > 0 && scope::AllocateGrey(plot, 256, plot_height, allocator);
  const int32_t band = plot_height / 4 - 5;
  for (int band_index = 0; plotted && band > 0 && band_index < 4; ++band_index) {
    if (maxima[band_index] <= 0) continue;
    const int32_t origin = band_index * band;
    const int32_t margin = band_index == 0 ? 2 : 6;
    for (int32_t level = 0; level < 256; ++level) {
      const auto length = static_cast<int32_t>(static_cast<int64_t>(counts[band_index][level]) *
                                               band / maxima[band_index]);
      for (int32_t row = origin + margin; row < origin + length; ++row) {
        uint8_t* p = plot.Row(row) + 4 * level;
        if (band_index == 3) {
          p[0] = p[1] = p[2] = 255;
        } else {
          p[2 - band_index] = 255;
        }
      }
    }
  }
  const ScopeBackground& background = HistogramBackground();
  FinishPanel(plotted ? &plot : nullptr, target, allocator, info, background, kHistogramArea,
              whole ? background.height : background.height - 1);
}
