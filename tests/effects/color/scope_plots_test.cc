// The scope kernels: vectorscope coordinates and dots, waveform and parade dots with their
// marks, and the histogram counts.

#include "effects/color/scope_plots.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "effects/color/video_scope.h"
#include "imageops/image_copies.h"
#include "tests/imageops/test_image.h"

namespace {

// A grey plot image of its own.
struct Plot {
  // The fill makes Marked() start at 0, so after a plot it counts only what the kernel changed. It
  // relies on kScopeGrey being the opaque 52, 52, 52 that IsGrey compares with.
  Plot(int32_t width, int32_t height) {
    image.Allocate(width, height, 4, nullptr, kFormatBGRA8, 0);
    FillImage(&image, kScopeGrey);
  }
  const uint8_t* At(int32_t x, int32_t y) const { return image.Row(y) + 4 * x; }
  bool IsGrey(int32_t x, int32_t y) const {
    const uint8_t* p = At(x, y);
    return p[0] == 52 && p[1] == 52 && p[2] == 52 && p[3] == 255;
  }
  bool Is(int32_t x, int32_t y, uint8_t b, uint8_t g, uint8_t r) const {
    const uint8_t* p = At(x, y);
    return p[0] == b && p[1] == g && p[2] == r && p[3] == 255;
  }
  // Pixels that are not grey.
  int Marked() const {
    // This counts changed pixels, not dots: two dots on one pixel count once, and a dot in the
    // background's own grey does not count.
    int n = 0;
    for (int32_t y = 0; y < image.height; ++y)
      for (int32_t x = 0; x < image.width; ++x) n += IsGrey(x, y) ? 0 : 1;
    return n;
  }
  ImageBuffer image;
};

// One pixel of red, green, blue and alpha in the layout of the format.
void SetPixel(TestImage& image, int x, int y, uint32_t format, float r, float g, float b,
              float a = 1.0f) {
  // The order is that of the samples in memory. Opaque red becomes 0, 0, 255, 255 in BGRA8 but
  // 255, 255, 0, 0 in ARGB8.
  const bool alpha_last = format == kFormatBGRA8 || format == kFormatBGRAF;
  const float samples[4] = {alpha_last ? b : a, alpha_last ? g : r, alpha_last ? r : g,
                            alpha_last ? a : b};
  for (int c = 0; c < 4; ++c) {
    if (format == kFormatBGRAF || format == kFormatARGBF) {
      image.Float(x, y, c) = samples[c];
    } else {
      // Rounds to the nearest code, so 0.2 gives 51 and 0.8 gives 204. Values must lie in 0..1
      // here, since converting a float beyond the byte's range is undefined; wild values need a
      // float format.
      image.Byte(x, y, c) = static_cast<uint8_t>(samples[c] * 255.0f + 0.5f);
    }
  }
}

// Any format other than the two float ones counts as 4 bytes, so a one-byte format such as
// kFormatGray8 must give its size itself.
int BytesPerPixel(uint32_t format) {
  return format == kFormatBGRAF || format == kFormatARGBF ? 16 : 4;
}

TEST(ScopeAspect, FollowsTheKindOfScope) {
  const struct {
    // A plain integer, so that -1 can be listed too. The cases sit on both sides of each change: 2
    // and 3, then 5 and 6.
    int32_t type;
    float aspect;
  } cases[] = {{-1, 1.33f}, {0, 1.33f}, {2, 1.33f}, {3, 1.24f}, {5, 1.24f}, {6, 0.0f}, {7, 0.0f}};
  for (const auto& c : cases)
    EXPECT_FLOAT_EQ(GetScopeAspect(static_cast<ScopeType>(c.type)), c.aspect) << c.type;
}

TEST(VectorScopeCoords, PureRedAndGrey) {
  // The coordinates keep the scale of the input: red is given in 0..255 and its y is 0.299 x 255 =
  // 76.245. Equal channels cancel in u and v, which is checked here in 0..1.
  const VectorCoords red = VectorScopeCoords(255, 0, 0);
  EXPECT_NEAR(red.y, 76.245f, 1e-3f);
  EXPECT_NEAR(red.u, -30.464f, 1e-3f);
  EXPECT_NEAR(red.v, 127.312f, 1e-3f);
  const VectorCoords grey = VectorScopeCoords(0.5f, 0.5f, 0.5f);
  EXPECT_NEAR(grey.u, 0.0f, 1e-6f);
  EXPECT_NEAR(grey.v, 0.0f, 1e-6f);
}

// Where one pixel's vectorscope dot lands, and in which colour, for every source format.
TEST(VectorScopeDots, OnePixelPerFormatAndType) {
  // The centre is 112, 112. Red lands at column 112 - 23 = 89 and row 112 + 99 = 211; rounding the
  // column offset down instead of towards zero would give 88.
  const struct {
    ScopeType type;
    float r, g, b;
    int32_t column, row;
    uint8_t dot_b, dot_g, dot_r;  // 52: the dot stays grey
  } cases[] = {
      // 8-bit red: offsets trunc(-23.9) and trunc(99.8).
      {ScopeType::VectorClassic, 1, 0, 0, 89, 211, 255, 255, 255},
      {ScopeType::VectorColor, 1, 0, 0, 89, 211, 0, 0, 255},
      // Grey lands on the centre; too dark a colour leaves the dot grey.
      {ScopeType::VectorColor, 0.2f, 0.2f, 0.2f, 112, 112, 52, 52, 52},
      {ScopeType::VectorClassic, 0.2f, 0.2f, 0.2f, 112, 112, 255, 255, 255},
      {ScopeType::VectorSat, 0.8f, 0.8f, 0.8f, 112, 112, 204, 204, 204},
      {ScopeType::VectorSat, 0.2f, 0.2f, 0.2f, 112, 112, 52, 52, 52},
  };
  for (uint32_t format : {kFormatBGRA8, kFormatARGB8, kFormatBGRAF, kFormatARGBF}) {
    for (const auto& c : cases) {
      TestImage source(1, 1, format, BytesPerPixel(format));
      SetPixel(source, 0, 0, format, c.r, c.g, c.b);
      // A new plot for each case, so that the count below sees one source pixel's dot and nothing
      // left from the case before.
      Plot dots(kDotImageSize, kDotImageSize);
      PlotVectorScope(dots.image, source.view, nullptr, c.type);
      const int32_t column = c.column;
      SCOPED_TRACE(testing::Message() << "format " << format << " type " << int(c.type));
      EXPECT_TRUE(dots.Is(column, c.row, c.dot_b, c.dot_g, c.dot_r) ||
                  (c.dot_b == 52 && dots.IsGrey(column, c.row)));
      // A blue of 52 stands for "no dot" here, so a case that expects a coloured dot must not use
      // 52 as its blue.
      EXPECT_EQ(dots.Marked(), c.dot_b == 52 ? 0 : 1);
    }
  }
}

// Float colours far outside 0..1, infinite or NaN put their dots inside the dot image.
TEST(VectorScopeDots, WildFloatsStayInside) {
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  TestImage source(4, 1, kFormatBGRAF, 16);
  SetPixel(source, 0, 0, kFormatBGRAF, 40.0f, -30.0f, 0.0f);
  SetPixel(source, 1, 0, kFormatBGRAF, -inf, inf, 1.0f);
  SetPixel(source, 2, 0, kFormatBGRAF, nan, 0.5f, nan);
  // Finite, but far too large for an integer, so a kernel that converts before limiting the value
  // would go wrong here even without infinity or NaN.
  SetPixel(source, 3, 0, kFormatBGRAF, 0.0f, 0.0f, 1e30f);
  for (ScopeType type : {ScopeType::VectorClassic, ScopeType::VectorColor, ScopeType::VectorSat}) {
    // A TestImage rather than a Plot, because its guard shows writes outside the picture. Where
    // the dots land inside and in which colour is not checked.
    TestImage dots(kDotImageSize, kDotImageSize, kFormatBGRA8, 4);
    FillImage(&dots.view, kScopeGrey);
    PlotVectorScope(dots.view, source.view, nullptr, type);
    EXPECT_TRUE(dots.GuardIntact()) << int(type);
  }
}

// White's luma level is (76 + 149 + 30) x 255 >> 8 = 254: row 259.
TEST(WaveformPlot, LevelsLandOnTheirRows) {
  // The row is the luma level plus 5. Float 0.5 must become code 127, not 128: 255 x 127 >> 8 =
  // 126 gives row 131, while 128 would give 132. Values beyond 0..1 are limited, and NaN counts as
  // 0.
  const struct {
    uint32_t format;
    float value;  // every channel
    int32_t row;
  } cases[] = {{kFormatBGRA8, 0.0f, 5},
               {kFormatBGRA8, 1.0f, 259},
               {kFormatARGB8, 1.0f, 259},
               {kFormatBGRAF, 1.5f, 259},
               {kFormatARGBF, -2.0f, 5},
               {kFormatBGRAF, 0.5f, 131},
               {kFormatBGRAF, std::numeric_limits<float>::quiet_NaN(), 5}};
  for (const auto& c : cases) {
    TestImage source(3, 2, c.format, BytesPerPixel(c.format));
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 3; ++x) SetPixel(source, x, y, c.format, c.value, c.value, c.value);
    Plot plot(3, kWaveformPlotRows);
    PlotWaveform(plot.image, source.view, ScopeType::Waveform);
    SCOPED_TRACE(testing::Message() << "format " << c.format << " value " << c.value);
    for (int x = 0; x < 3; ++x) EXPECT_TRUE(plot.Is(x, c.row, 255, 255, 255));
    // The source has two equal rows, so both dots of a column fall on one pixel and 3 are marked,
    // not 6.
    EXPECT_EQ(plot.Marked(), 3);
  }
}

TEST(WaveformPlot, ParadeSpreadsTheChannelsOverThreeThirds) {
  TestImage source(200, 1, kFormatBGRA8, 4);
  for (int x = 0; x < 200; ++x) {
    source.Byte(x, 0, 0) = 10;  // blue
    source.Byte(x, 0, 1) = 20;  // green
    source.Byte(x, 0, 2) = 30;  // red
    source.Byte(x, 0, 3) = 255;
  }
  Plot plot(600, kWaveformPlotRows);
  PlotWaveform(plot.image, source.view, ScopeType::RgbParade);
  EXPECT_EQ(plot.Marked(), 600);
  // Red takes columns 0 to 199, green 200 to 399 and blue 400 to 599, each at its level plus 5. A
  // dot raises only its own channel to 255; the other two keep the grey's 52.
  EXPECT_TRUE(plot.Is(0, 35, 52, 52, 255));
  EXPECT_TRUE(plot.Is(199, 35, 52, 52, 255));
  EXPECT_TRUE(plot.Is(200, 25, 52, 255, 52));
  EXPECT_TRUE(plot.Is(599, 15, 255, 52, 52));
  // A plot too narrow for the parade is left alone.
  Plot narrow(599, kWaveformPlotRows);
  // One column short of 3 x 200. The plot is left out as a whole, not cut off at the edge.
  PlotWaveform(narrow.image, source.view, ScopeType::RgbParade);
  EXPECT_EQ(narrow.Marked(), 0);
}

// Across a frame wider than the blocks the kernel gathers its dots in, each pixel's dot is
// where it would be set pixel by pixel, and nothing else is.
TEST(WaveformPlot, AWideFrameGetsEachPixelsDotAndNoOther) {
  constexpr int32_t kW = 601, kH = 7;
  TestImage source(kW, kH, kFormatBGRA8, 4);
  // The channels step by different amounts, so a swap would show. Alpha varies too and is 0 at x =
  // 31, y = 1 (186 + 37 + 33 = 256), yet that pixel's dot is expected: alpha plays no part in
  // these plots.
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x)
      for (int c = 0; c < 4; ++c)
        source.Byte(x, y, c) = static_cast<uint8_t>((x * (c + 3) + y * 37 + c * 11) % 256);
  for (const ScopeType type : {ScopeType::Waveform, ScopeType::RgbParade}) {
    const bool parade = type == ScopeType::RgbParade;
    Plot plot(parade ? 3 * kW : kW, kWaveformPlotRows),
        expected(parade ? 3 * kW : kW, kWaveformPlotRows);
    PlotWaveform(plot.image, source.view, type);
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) {
        // Pixel 0, 0 has blue 0, green 11 and red 22. Its parade dots are at row 27 in column 0,
        // row 16 in column 601 and row 5 in column 1202; its luma is 3311 >> 8 = 12, so its
        // waveform dot is at row 17.
        const int b = source.Byte(x, y, 0), g = source.Byte(x, y, 1), r = source.Byte(x, y, 2);
        if (parade) {
          expected.image.Row(r + 5)[4 * x + 2] = 255;
          expected.image.Row(g + 5)[4 * (kW + x) + 1] = 255;
          expected.image.Row(b + 5)[4 * (2 * kW + x)] = 255;
        } else {
          uint8_t* dot = expected.image.Row(((76 * r + 149 * g + 30 * b) >> 8) + 5) + 4 * x;
          dot[0] = dot[1] = dot[2] = 255;
        }
      }
    for (int32_t y = 0; y < kWaveformPlotRows; ++y)
      ASSERT_EQ(0, std::memcmp(plot.image.Row(y), expected.image.Row(y), 4 * plot.image.width))
          << (parade ? "parade" : "waveform") << " row " << y;
  }
}

TEST(WaveformPlot, MarksUnderTheDots) {
  TestImage source(2, 1, kFormatBGRA8, 4);
  source.Fill<uint8_t>(0);
  // Luma level 16 in column 1: (76 + 149 + 30) x 16 >> 8 = 15, so level 17 gives 16.
  for (int c = 0; c < 3; ++c) source.Byte(1, 0, c) = 17;
  Plot plot(2, kWaveformPlotRows);
  MarkWaveformLevel(plot.image, 16);
  MarkWaveformLevel(plot.image, 235);
  // Levels outside the plot's range draw nothing, which the final count of marked pixels confirms.
  MarkWaveformLevel(plot.image, -1);
  MarkWaveformLevel(plot.image, 300);
  // The marks are drawn first, so the dot in column 1 covers the mark at row 16 + 5 = 21 and turns
  // it from yellow to white.
  PlotWaveform(plot.image, source.view, ScopeType::Waveform);
  EXPECT_TRUE(plot.Is(0, 21, 0, 255, 255));
  EXPECT_TRUE(plot.Is(1, 21, 255, 255, 255));
  EXPECT_TRUE(plot.Is(0, 240, 0, 255, 255));
  EXPECT_TRUE(plot.Is(1, 240, 0, 255, 255));
  EXPECT_TRUE(plot.Is(0, 5, 255, 255, 255));
  // Two marks of two pixels make 4, and the black pixel's dot at row 5 makes 5. The other dot lies
  // on a mark and adds none.
  EXPECT_EQ(plot.Marked(), 5);
}

TEST(Histogram, CountsOpaquePixelsOnly) {
  // Only an alpha of 0 leaves a pixel out: the second pixel counts with its alpha of 0.01, the
  // third does not. The fourth pixel's red of 2.0 is limited to level 255, so that level holds 3.
  TestImage source(4, 1, kFormatARGBF, 16);
  SetPixel(source, 0, 0, kFormatARGBF, 1.0f, 0.0f, 0.0f);
  SetPixel(source, 1, 0, kFormatARGBF, 1.0f, 0.0f, 0.0f, 0.01f);
  SetPixel(source, 2, 0, kFormatARGBF, 0.5f, 0.5f, 0.5f, 0.0f);
  SetPixel(source, 3, 0, kFormatARGBF, 2.0f, 1.0f, 1.0f, 1.0f);
  uint32_t counts[4][256];
  int32_t maxima[4];
  CountHistogram(source.view, counts[0], counts[1], counts[2], counts[3], &maxima[0], &maxima[1],
                 &maxima[2], &maxima[3]);
  EXPECT_EQ(counts[0][255], 3u);
  EXPECT_EQ(counts[1][0], 2u);
  EXPECT_EQ(counts[1][255], 1u);
  EXPECT_EQ(counts[2][127], 0u);
  EXPECT_EQ(counts[3][75], 2u);   // (76 x 255) >> 8
  EXPECT_EQ(counts[3][254], 1u);  // (255 x 255) >> 8
  // A maximum is the largest count in its band, not the level where it occurs.
  EXPECT_EQ(maxima[0], 3);
  EXPECT_EQ(maxima[1], 2);
  EXPECT_EQ(maxima[2], 2);
  EXPECT_EQ(maxima[3], 2);

  // Fully transparent: every count and maximum 0. Another format: nothing touched.
  TestImage clear(3, 3, kFormatBGRA8, 4);
  clear.Fill<uint8_t>(0);
  // The arrays still hold the counts from above, so the zeros below show that the kernel clears
  // them itself.
  CountHistogram(clear.view, counts[0], counts[1], counts[2], counts[3], &maxima[0], &maxima[1],
                 &maxima[2], &maxima[3]);
  for (int band = 0; band < 4; ++band) {
    EXPECT_EQ(maxima[band], 0);
    for (uint32_t count : counts[band]) EXPECT_EQ(count, 0u);
  }
  TestImage grey(3, 3, kFormatGray8, 1);
  // The 77s are markers: they survive only if an unread format is turned away before the counts
  // are cleared.
  counts[0][0] = 77;
  maxima[0] = 77;
  CountHistogram(grey.view, counts[0], counts[1], counts[2], counts[3], &maxima[0], &maxima[1],
                 &maxima[2], &maxima[3]);
  EXPECT_EQ(counts[0][0], 77u);
  EXPECT_EQ(maxima[0], 77);
}

}  // namespace
