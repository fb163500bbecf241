/*
 * Draws the scopes on the CPU in two steps: a source is measured into a small grey plot image,
 * then FinishPanel puts that plot under the graticule on a canvas and finishes the canvas into the
 * target. DrawScope only picks the routine for the type. The plot and canvas are local to each
 * call. If the plot cannot be allocated the panel is still composed, with a null plot; if the
 * canvas cannot be, the target is left as it was.
 */
#include "effects/color/video_scope.h"

#include "effects/color/scope_backgrounds.h"
#include "effects/color/scope_panel.h"
#include "effects/color/scope_plots.h"

namespace {

int16_t FieldCode(const FrameInfo* info) {
  return info != nullptr ? info->field_code : 3;
}

// The plot areas of the panels in their canvases: column, row, width, height.
constexpr int32_t kVectorArea[4] = {102, 0, 596, 596};
// The same rectangle as in RenderWaveformScopeGPU, which gives the far edges instead: 40 + 788 =
// 828 and 50 + 580 = 630.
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
    // Marks of -1 are negative levels, so no line is painted.
    DrawWaveform(source, target, allocator, info, type, -1, -1);
  } else if (type == ScopeType::Histogram) {
    DrawHistogram(source, target, allocator, info);
  }
}

void DrawVectorScope(const ImageBuffer& source, ImageBuffer& target, MemoryAllocator* allocator,
                     ScopeType type, const FrameInfo* info) {
  ImageBuffer dots;
  const bool plotted = scope::AllocateGrey(dots, kDotImageSize, kDotImageSize, allocator);
  if (plotted) PlotVectorScope(dots, source, allocator, type);
  FinishPanel(plotted ? &dots : nullptr, target, allocator, info, VectorScopeBackground(),
              kVectorArea);
}

void DrawWaveform(const ImageBuffer& source, ImageBuffer& target, MemoryAllocator* allocator,
                  const FrameInfo* info, ScopeType type, int32_t lower_mark, int32_t upper_mark) {
  ImageBuffer plot;
  const int32_t width = type == ScopeType::RgbParade ? 3 * source.width : source.width;
  const bool plotted = scope::AllocateGrey(plot, width, kWaveformPlotRows, allocator);
  if (plotted) {
    // The marks are painted before the dots, so that dots landing on a marked row are set on top
    // of the line.
    MarkWaveformLevel(plot, lower_mark);
    MarkWaveformLevel(plot, upper_mark);
    PlotWaveform(plot, source, type);
  }
  FinishPanel(plotted ? &plot : nullptr, target, allocator, info, WaveformBackground(),
              kWaveformArea);
}

void DrawHistogram(const ImageBuffer& source, ImageBuffer& target, MemoryAllocator* allocator,
                   const FrameInfo* info) {
  // The zeros matter: CountHistogram touches nothing for a format it does not know, and the bands
  // then stay empty.
  uint32_t counts[4][256] = {};
  int32_t maxima[4] = {};
  CountHistogram(source, counts[0], counts[1], counts[2], counts[3], &maxima[0], &maxima[1],
                 &maxima[2], &maxima[3]);
  const bool whole = FieldCode(info) == 3;
  const int32_t plot_height = whole ? target.height : 2 * target.height;
  ImageBuffer plot;
  const bool plotted = target.height > 0 && scope::AllocateGrey(plot, 256, plot_height, allocator);
  // Four bands of this height leave about 20 rows over: 480 rows give 115 each, 460 in all. Below
  // 24 rows the band is 0 or less and no bars are drawn.
  const int32_t band = plot_height / 4 - 5;
  for (int band_index = 0; plotted && band > 0 && band_index < 4; ++band_index) {
    // An empty band has nothing to draw, and its maximum of 0 would be a divisor below.
    if (maxima[band_index] <= 0) continue;
    const int32_t origin = band_index * band;
    const int32_t margin = band_index == 0 ? 2 : 6;
    for (int32_t level = 0; level < 256; ++level) {
      // The product needs 64 bits: 8294400 pixels in one level times a band of 535 rows is over
      // 4.4 billion. No count exceeds its maximum, so a bar cannot leave its band.
      const auto length = static_cast<int32_t>(static_cast<int64_t>(counts[band_index][level]) *
                                               band / maxima[band_index]);
      // The margin is cut from the foot of the bar, so a bar no longer than the margin does not
      // show.
      for (int32_t row = origin + margin; row < origin + length; ++row) {
        uint8_t* p = plot.Row(row) + 4 * level;
        if (band_index == 3) {
          p[0] = p[1] = p[2] = 255;
        } else {
          // Bytes run blue, green, red, so band 0 (red) writes byte 2 and band 2 (blue) byte 0.
          p[2 - band_index] = 255;
        }
      }
    }
  }
  const ScopeBackground& background = HistogramBackground();
  FinishPanel(plotted ? &plot : nullptr, target, allocator, info, background, kHistogramArea,
              whole ? background.height : background.height - 1);
}
