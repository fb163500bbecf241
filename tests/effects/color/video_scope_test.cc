// Whole scope panels on the CPU: what reaches the target, its row order and field rows,
// and bad input that must neither crash nor write outside the target.

#include "effects/color/video_scope.h"

#include <gtest/gtest.h>

#include <vector>

#include "effects/color/region_outline.h"
#include "effects/color/scope_backgrounds.h"
#include "imageops/image_copies.h"
#include "tests/imageops/test_image.h"

namespace {

constexpr ScopeType kAllTypes[] = {ScopeType::VectorClassic, ScopeType::VectorColor,
                                   ScopeType::VectorSat,     ScopeType::RgbParade,
                                   ScopeType::Waveform,      ScopeType::Histogram};

FrameInfo Info(int16_t field_code) {
  FrameInfo info{};
  info.field_code = field_code;
  return info;
}

int BytesPerPixel(uint32_t format) {
  return format == kFormatBGRAF || format == kFormatARGBF ? 16 : 4;
}

void FillPattern(TestImage& source) {
  if (source.view.bytes_per_pixel == 16) {
    source.FloatPattern();
  } else {
    source.Pattern();
  }
}

std::vector<uint8_t> Rows(const ImageBuffer& image) {
  std::vector<uint8_t> bytes;
  for (int32_t y = 0; y < image.height; ++y)
    bytes.insert(bytes.end(), image.Row(y), image.Row(y) + image.width * image.bytes_per_pixel);
  return bytes;
}

TEST(ScopeBackgrounds, LayoutAsStored) {
  const struct {
    const ScopeBackground& background;
    int32_t width, height, stride;
    const char* name;
  } cases[] = {{WaveformBackground(), 828, 726, 3312, "WAVEFORM_BACKGROUND"},
               {VectorScopeBackground(), 800, 596, 3200, "VECTOR_SCOPE_BACKGROUND"},
               {HistogramBackground(), 771, 669, 3312, "HISTOGRAM_BACKGROUND"}};
  for (const auto& c : cases) {
    EXPECT_EQ(c.background.width, c.width);
    EXPECT_EQ(c.background.height, c.height);
    EXPECT_EQ(c.background.stride, c.stride);
    EXPECT_STREQ(c.background.texture_name, c.name);
    // Transparent corners, something drawn, and the last byte of the last row readable.
    EXPECT_EQ(c.background.pixels[3], 0) << c.name;
    int drawn = 0;
    for (int32_t y = 0; y < c.height; ++y)
      for (int32_t x = 0; x < c.width; ++x)
        drawn += c.background.pixels[static_cast<size_t>(y) * c.stride + 4 * x + 3] != 0;
    EXPECT_GT(drawn, 1000) << c.name;
  }
  // The waveform's 0 line is centred on row 54 and its 100 line on row 615 (from the bottom).
  const ScopeBackground& w = WaveformBackground();
  for (int32_t row : {54, 615}) EXPECT_EQ(w.pixels[row * w.stride + 4 * 400 + 3], 173) << row;
}

// Every scope type into every target format: something besides grey arrives, opaque, and
// the guard band around the target stays untouched.
TEST(DrawScope, EveryTypeIntoEveryTargetFormat) {
  const FrameInfo info = Info(3);
  for (uint32_t source_format : {kFormatBGRA8, kFormatARGBF}) {
    TestImage source(64, 36, source_format, BytesPerPixel(source_format));
    FillPattern(source);
    for (uint32_t target_format : {kFormatBGRA8, kFormatARGB8, kFormatBGRAF, kFormatARGBF}) {
      for (ScopeType type : kAllTypes) {
        TestImage target(160, 124, target_format, BytesPerPixel(target_format));
        target.Fill<uint8_t>(0);
        DrawScope(source.view, target.view, nullptr, type, &info);
        SCOPED_TRACE(testing::Message() << "source " << source_format << " target " << target_format
                                        << " type " << int(type));
        EXPECT_TRUE(target.GuardIntact());
        const int alpha = target_format == kFormatBGRA8 || target_format == kFormatBGRAF ? 3 : 0;
        const bool floats = BytesPerPixel(target_format) == 16;
        EXPECT_NEAR(floats ? target.Float(80, 62, alpha) : target.Byte(80, 62, alpha) / 255.0f,
                    1.0f, 1e-6f);
      }
    }
  }
}

// Off and beyond draw nothing; so do the vectorscopes and waveforms of an unnamed source
// format, while the histogram shows its empty panel.
TEST(DrawScope, NothingWhereNothingIsToBeDrawn) {
  const FrameInfo info = Info(3);
  TestImage source(8, 8, kFormatBGRA8, 4);
  FillPattern(source);
  for (int32_t type : {6, 7, 100}) {
    TestImage target(40, 30, kFormatBGRA8, 4);
    target.Fill<uint8_t>(9);
    DrawScope(source.view, target.view, nullptr, static_cast<ScopeType>(type), &info);
    EXPECT_EQ(target.Byte(20, 15), 9) << type;
  }
  TestImage grey(8, 8, kFormatGray8, 1);
  grey.Pattern();
  for (ScopeType type : kAllTypes) {
    TestImage target(124, 100, kFormatBGRA8, 4);
    target.Fill<uint8_t>(0);
    DrawScope(grey.view, target.view, nullptr, type, &info);
    EXPECT_EQ(target.Byte(62, 50, 3), 255) << "the panel is drawn, type " << int(type);
    EXPECT_TRUE(target.GuardIntact());
  }
}

// Tiny and empty sources and targets, strides too small, unnamed target formats and
// field codes outside 1..3: no crash and no write outside the target.
TEST(DrawScope, BadInputStaysInside) {
  struct View {
    int width, height;
    uint32_t format;
    int bpp;
    int stride_cut;  // bytes taken off the view's stride (a target's then holds no row)
  };
  const View sources[] = {{1, 1, kFormatBGRA8, 4, 0},
                          {3, 2, kFormatBGRAF, 16, 20},
                          {5, 5, kFormatGrayF, 4, 0},
                          {2, 2, 99, 4, 0}};
  const View targets[] = {{1, 1, kFormatBGRA8, 4, 0},
                          {1, 1, kFormatARGBF, 16, 0},
                          {3, 2, kFormatARGB8, 4, 0},
                          {7, 3, kFormatBGRA8, 4, 16},
                          {9, 9, kFormatGray8, 1, 0},
                          {4, 4, kFormatBGRA8, 16, 0},
                          {6, 5, 42, 4, 0}};
  for (int16_t field : {3, 1, 2, 0, -7}) {
    const FrameInfo info = Info(field);
    for (const View& s : sources) {
      TestImage source(s.width, s.height, s.format, s.bpp);
      source.Pattern();
      source.view.stride -= s.stride_cut;
      for (const View& t : targets) {
        for (ScopeType type : kAllTypes) {
          TestImage target(t.width, t.height, t.format, t.bpp);
          target.view.stride -= t.stride_cut;
          DrawScope(source.view, target.view, nullptr, type, field == 0 ? nullptr : &info);
          ASSERT_TRUE(target.GuardIntact()) << "field " << field << " source " << s.format
                                            << " target " << t.format << " type " << int(type);
        }
      }
    }
  }
  // Views without pixels.
  ImageBuffer empty;
  TestImage target(10, 10, kFormatBGRA8, 4);
  for (ScopeType type : kAllTypes) {
    const FrameInfo info = Info(3);
    DrawScope(empty, target.view, nullptr, type, &info);
    DrawScope(target.view, empty, nullptr, type, &info);
  }
  EXPECT_TRUE(target.GuardIntact());
}

// A top-down target ends mirrored against a bottom-up one; a field scope fills the target
// from every second canvas row, the two fields' rows in opposite order for the two row orders.
TEST(DrawScope, RowOrderAndFields) {
  TestImage source(50, 20, kFormatBGRA8, 4);
  FillPattern(source);
  for (ScopeType type : kAllTypes) {
    const FrameInfo whole = Info(3);
    TestImage bottom_up(93, 75, kFormatBGRA8, 4), top_down(93, 75, kFormatBGRA8, 4);
    top_down.view.top_down = 1;
    DrawScope(source.view, bottom_up.view, nullptr, type, &whole);
    DrawScope(source.view, top_down.view, nullptr, type, &whole);
    FlipVertical(&top_down.view);
    EXPECT_EQ(Rows(bottom_up.view), Rows(top_down.view)) << "type " << int(type);
    // Field 1 of a bottom-up target takes the rows field 2 of a top-down one takes.
    TestImage first(93, 75, kFormatBGRA8, 4), second(93, 75, kFormatBGRA8, 4);
    second.view.top_down = 1;
    const FrameInfo one = Info(1), two = Info(2);
    DrawScope(source.view, first.view, nullptr, type, &one);
    DrawScope(source.view, second.view, nullptr, type, &two);
    FlipVertical(&second.view);
    EXPECT_EQ(Rows(first.view), Rows(second.view)) << "type " << int(type);
  }
}

// The outline's pixels per case, on a 10 x 8 image.
TEST(RegionOutline, ClippedRectangles) {
  const struct {
    int32_t x, y, width, height;
    int painted;
    int32_t probe_x, probe_y;  // one outline pixel (-1: none)
  } cases[] = {
      {2, 2, 4, 3, 10, 5, 4},      // 4 x 3 border: 4 + 4 + 1 + 1
      {0, 0, 10, 8, 32, 9, 7},     // the whole image's border
      {1, 1, 1, 1, 0, -1, -1},     // one pixel: nothing
      {3, 3, 0, 0, 0, -1, -1},     // zero area
      {15, 2, 4, 3, 3, 9, 4},      // x past the right edge: column 9
      {2, 20, 5, 5, 5, 6, 7},      // y past the bottom edge: row 7
      {5, 5, 100, 100, 12, 9, 7},  // clipped at the right and bottom
      {4, 1, 1, 4, 4, 4, 4},       // a single column
  };
  for (uint32_t format : {kFormatBGRA8, kFormatARGB8, kFormatBGRAF, kFormatARGBF}) {
    for (const auto& c : cases) {
      TestImage image(10, 8, format, BytesPerPixel(format));
      image.Fill<uint8_t>(0);
      DrawRegionOutline(image.view, RegionRect{c.x, c.y, c.width, c.height});
      SCOPED_TRACE(testing::Message() << "format " << format << " rect " << c.x << "," << c.y << " "
                                      << c.width << "x" << c.height);
      EXPECT_TRUE(image.GuardIntact());
      const bool floats = BytesPerPixel(format) == 16;
      const bool alpha_last = format == kFormatBGRA8 || format == kFormatBGRAF;
      auto green = [&](int x, int y) {
        const int g = alpha_last ? 1 : 2, a = alpha_last ? 3 : 0;
        return floats ? image.Float(x, y, g) == 1.0f && image.Float(x, y, a) == 1.0f
                      : image.Byte(x, y, g) == 255 && image.Byte(x, y, a) == 255;
      };
      int painted = 0;
      for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 10; ++x) painted += green(x, y) ? 1 : 0;
      EXPECT_EQ(painted, c.painted);
      if (c.probe_x >= 0) {
        EXPECT_TRUE(green(c.probe_x, c.probe_y));
      }
    }
  }
  // Negative origins, an unnamed format and an empty view are left alone.
  TestImage image(10, 8, kFormatBGRA8, 4);
  image.Fill<uint8_t>(0);
  DrawRegionOutline(image.view, -1, 2, 4, 4);
  DrawRegionOutline(image.view, 2, -1, 4, 4);
  image.view.format = kFormatGray8;
  DrawRegionOutline(image.view, 1, 1, 4, 4);
  ImageBuffer empty;
  DrawRegionOutline(empty, 0, 0, 4, 4);
  image.view.format = kFormatBGRA8;
  EXPECT_EQ(image.Byte(2, 2, 1), 0);
  EXPECT_TRUE(image.GuardIntact());
}

}  // namespace
