// The pixel kernels of "Gradient Fill Pro" on every frame code, against hand-worked
// values of their formulas.

#include "effects/motion/gradient_kernels.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// Blue, green, red, alpha in 0..255 units.
using Pixel = std::array<float, 4>;

// Two depths times two channel orders, so a kernel that mixes up either fails on at least one
// code. IsFloat and Slot decide by naming some of these codes and treating the rest as the other
// kind, so a code added here needs both checked.
constexpr uint32_t kFrameCodes[] = {kFormatBGRA8, kFormatARGB8, kFormatBGRAF, kFormatARGBF};

bool IsFloat(uint32_t format) {
  return format == kFormatBGRAF || format == kFormatARGBF;
}

// Memory position of blue, green, red, alpha.
int Slot(uint32_t format, int channel) {
  // Indexed by channel, giving the slot within the pixel: red is channel 2, which sits in slot 2
  // when alpha is last and in slot 1 when alpha is first.
  static constexpr int kAlphaLast[4] = {0, 1, 2, 3};
  static constexpr int kAlphaFirst[4] = {3, 2, 1, 0};
  return (format == kFormatBGRA8 || format == kFormatBGRAF) ? kAlphaLast[channel]
                                                            : kAlphaFirst[channel];
}

// An image in memory of one frame code (four channels) or mask code (one), with a row
// pad so that strides matter.
class Image {
 public:
  // format is a four-channel frame code even for a mask; the flag swaps in the gray code of the
  // same depth. floats_ is taken from the parameter and not from format_, because IsFloat answers
  // false for both gray codes.
  Image(uint32_t format, int width, int height, bool mask = false)
      : format_(mask ? (IsFloat(format) ? kFormatGrayF : kFormatGray8) : format),
        floats_(IsFloat(format)),
        channels_(mask ? 1 : 4) {
    const int bytes = channels_ * (floats_ ? 4 : 1);
    // Three unused pixels end each row, so code that steps by width instead of stride lands in the
    // wrong place from row 1 on.
    stride_ = (width + 3) * bytes;
    // The size is in 32-bit words, and the extra one covers the remainder of the division: an
    // 8-bit mask of 3 x 11 has a stride of 6, so 66 bytes, and gets 17 words or 68 bytes.
    // Everything starts at zero, which tests rely on for images they never fill.
    memory_.assign(static_cast<size_t>(stride_) * height / 4 + 1, 0);
    // The pointer goes into memory_, so the vector has its final size before this call and must
    // not be resized later.
    view.Attach(reinterpret_cast<uint8_t*>(memory_.data()), width, height, stride_, bytes, format_,
                1);
  }
  void Set(int x, int y, const Pixel& p) {
    // A mask takes only p[0], which is why Fill({c.q}) is enough to set one.
    for (int c = 0; c < channels_; ++c) Put(x, y, channels_ == 1 ? 0 : Slot(format_, c), p[c]);
  }
  void Fill(const Pixel& p) {
    for (int y = 0; y < view.height; ++y)
      for (int x = 0; x < view.width; ++x) Set(x, y, p);
  }
  Pixel Get(int x, int y) const {
    Pixel p{};
    // For a mask the value comes back in the first element and the other three stay 0.
    for (int c = 0; c < channels_; ++c) p[c] = Take(x, y, channels_ == 1 ? 0 : Slot(format_, c));
    return p;
  }
  float Mask(int x, int y) const { return Take(x, y, 0); }

  ImageBuffer view;

 private:
  // v is in 0..255 units and must stay in that range, since the 8-bit branch converts it straight
  // to a byte and drops any fraction.
  void Put(int x, int y, int slot, float v) {
    uint8_t* row = view.Row(y);
    if (floats_)
      reinterpret_cast<float*>(row)[x * channels_ + slot] = v / 255.0f;
    else
      row[x * channels_ + slot] = static_cast<uint8_t>(v);
  }
  // Undoes the scaling of Put, so both depths are compared in 0..255 units: a stored float of 0.5
  // reads as 127.5.
  float Take(int x, int y, int slot) const {
    const uint8_t* row = view.Row(y);
    return floats_ ? reinterpret_cast<const float*>(row)[x * channels_ + slot] * 255.0f
                   : row[x * channels_ + slot];
  }
  uint32_t format_;
  bool floats_;
  int channels_;
  int stride_;
  // Words rather than bytes, so that rows of floats start on a four-byte boundary.
  std::vector<uint32_t> memory_;
};

// An 8-bit result exactly, a float one within a rounding of the float formula.
void ExpectChannel(uint32_t format, float got, float bytes, float floats, const char* what) {
  // Only one of the two expectations is used per code: the truncated integer for 8-bit, the
  // unrounded value for float. The tolerance is in 0..255 units.
  if (IsFloat(format))
    EXPECT_NEAR(got, floats, 0.01f) << what << " on code " << format;
  else
    EXPECT_EQ(got, bytes) << what << " on code " << format;
}

class GradientKernels : public testing::TestWithParam<uint32_t> {};

INSTANTIATE_TEST_SUITE_P(EveryFrameCode, GradientKernels, testing::ValuesIn(kFrameCodes));

// Vertical ends at rows 1 and 9 of 11: t = (y - 1) / 8, exact, held to 0..1 beyond them;
// rows are horizontal bands; masks from the two opacities and blends.
TEST_P(GradientKernels, VerticalGradientGivesBandsAndExactEnds) {
  const uint32_t format = GetParam();
  Image layer(format, 3, 11), opacity(format, 3, 11, true), blend(format, 3, 11, true);
  // The members are x, y, colour, opacity and blend, with the colour laid out as 0x00BBGGRR.
  const GradientEnd first{1.0f, 1.0f, 0x00102030, 1.0f, 0.2f};  // red 0x30, blue 0x10
  const GradientEnd second{1.0f, 9.0f, 0x00F0E0D0, 0.0f, 0.6f};
  ASSERT_TRUE(BuildGradientLayer(1.0f, &layer.view, &opacity.view, &blend.view, first, second));
  for (int y = 0; y < 11; ++y) {
    const float t = std::clamp((y - 1) / 8.0f, 0.0f, 1.0f);
    // The 8-bit formula truncates the weight first and the mix second. Row 4 has t = 0.375 and k =
    // 95, so blue is (95 * 240 + 160 * 16) / 255 = 99, while the float formula gives 100.
    const int k = static_cast<int>(t * 255.0f);
    const int c1[3] = {0x10, 0x20, 0x30}, c2[3] = {0xF0, 0xE0, 0xD0};
    for (int x = 0; x < 3; ++x) {
      const Pixel p = layer.Get(x, y);
      for (int c = 0; c < 3; ++c)
        ExpectChannel(format, p[c], static_cast<float>((k * c2[c] + (255 - k) * c1[c]) / 255),
                      t * c2[c] + (1 - t) * c1[c], "colour");
      ExpectChannel(format, p[3], 255, 255, "alpha");
      ExpectChannel(format, opacity.Mask(x, y), ((255 - k) * 255) / 255, (1 - t) * 255.0f,
                    "opacity");
      // 51 and 153 are the blends 0.2 and 0.6 in 0..255 units; row 4 gives (95 * 153 + 160 * 51) /
      // 255 = 89, against 89.25 in float.
      ExpectChannel(format, blend.Mask(x, y), static_cast<float>((k * 153 + (255 - k) * 51) / 255),
                    ((1 - t) * 0.2f + t * 0.6f) * 255.0f, "blend");
    }
  }
  // The far sides hold the end colours exactly.
  EXPECT_EQ(layer.Get(0, 0)[2], IsFloat(format) ? 0x30 * 0.003921569f * 255.0f : 0x30);
  // Row 10 lies one row past the second end, so t is held at 1. The float value repeats the
  // scaling factor and the multiplication by 255 in Take, which lets it be compared without a
  // tolerance.
  EXPECT_EQ(layer.Get(0, 10)[0], IsFloat(format) ? 0xF0 * 0.003921569f * 255.0f : 0xF0);
}

TEST_P(GradientKernels, AspectStretchesAlongRowsAndColumnsFollowHorizontalEnds) {
  const uint32_t format = GetParam();
  Image rows(format, 2, 6), columns(format, 9, 2);
  const GradientEnd black{0, 1, 0x000000}, white{0, 9, 0xFFFFFF};
  // Null masks are accepted, and the call still succeeds.
  ASSERT_TRUE(BuildGradientLayer(2.0f, &rows.view, nullptr, nullptr, black, white));
  for (int y = 0; y < 6; ++y) {
    // An aspect of 2 doubles the row before it is measured against the ends: row 3 counts as 6, so
    // t = 5 / 8 and the 8-bit value is 159.
    const float t = std::clamp((2.0f * y - 1) / 8.0f, 0.0f, 1.0f);
    ExpectChannel(format, rows.Get(1, y)[1], static_cast<float>(static_cast<int>(t * 255.0f)),
                  t * 255.0f, "row");
  }
  const GradientEnd left{0, 0, 0x000000}, right{8, 0, 0xFFFFFF};
  ASSERT_TRUE(BuildGradientLayer(1.0f, &columns.view, nullptr, nullptr, left, right));
  for (int x = 0; x < 9; ++x) {
    const float t = x / 8.0f;
    // With ends at equal height the row must have no influence.
    EXPECT_EQ(columns.Get(x, 0)[0], columns.Get(x, 1)[0]);
    ExpectChannel(format, columns.Get(x, 0)[0], static_cast<float>(static_cast<int>(t * 255.0f)),
                  t * 255.0f, "column");
  }
}

// Coinciding or unusable ends: the first colour, opacity and blend everywhere.
TEST_P(GradientKernels, DegenerateEndsGiveTheFirstEnd) {
  const uint32_t format = GetParam();
  const float nan = std::nanf("");
  // The second end differs from the first in colour, opacity and blend, so any share of it leaking
  // in would show. The first pair has zero distance, the other has no usable position.
  for (const GradientEnd& second :
       {GradientEnd{2, 2, 0xFFFFFF, 0.5f, 0.5f}, GradientEnd{nan, nan, 0xFFFFFF, 0.5f, 0.5f}}) {
    Image layer(format, 4, 4), opacity(format, 4, 4, true), blend(format, 4, 4, true);
    const GradientEnd first{2, 2, 0x000080, 0.2f, 1.0f};
    ASSERT_TRUE(BuildGradientLayer(1.0f, &layer.view, &opacity.view, &blend.view, first, second));
    for (int y = 0; y < 4; ++y) {
      for (int x = 0; x < 4; ++x) {
        ExpectChannel(format, layer.Get(x, y)[2], 0x80, 0x80 * 0.003921569f * 255.0f, "red");
        ExpectChannel(format, layer.Get(x, y)[0], 0, 0, "blue");
        ExpectChannel(format, opacity.Mask(x, y), 51, 0.2f * 255.0f, "opacity");
        ExpectChannel(format, blend.Mask(x, y), 255, 255, "blend");
      }
    }
  }
}

TEST_P(GradientKernels, BlendTintLayerMixesByTheMasks) {
  const uint32_t format = GetParam();
  struct Case {
    // m fills the blend mask, the weight of the picture against the source; q fills the opacity
    // mask, which becomes the alpha.
    float picture, source, m, q;
    float bytes, floats;  // colour
  };
  // In the third case 38300 / 255 truncates to 150, against 150.196 in float. The last has a
  // weight of one step: 255 * 1 / 255 = 1.
  const Case cases[] = {
      {200, 100, 255, 10, 200, 200},
      {200, 100, 0, 0, 100, 100},
      {200, 100, 128, 255, (100 * 127 + 200 * 128) / 255, 100 + 100 * 128 / 255.0f},
      {255, 0, 1, 77, 1, 1},
  };
  for (const Case& c : cases) {
    Image picture(format, 2, 2), source(format, 2, 2), opacity(format, 2, 2, true),
        blend(format, 2, 2, true);
    picture.Fill({c.picture, c.picture, c.picture, 9});
    source.Fill({c.source, c.source, c.source, 200});
    opacity.Fill({c.q});
    blend.Fill({c.m});
    ASSERT_TRUE(
        BlendTintLayer(&picture.view, &source.view, &opacity.view, &blend.view, true, true));
    const Pixel p = picture.Get(1, 1);
    ExpectChannel(format, p[1], c.bytes, c.floats, "colour");
    // Neither the picture's alpha 9 nor the source's 200 survives; the mask replaces it.
    ExpectChannel(format, p[3], c.q, c.q, "alpha");
    // Without the flags nothing changes.
    ASSERT_TRUE(
        BlendTintLayer(&picture.view, &source.view, &opacity.view, &blend.view, false, false));
    EXPECT_EQ(picture.Get(0, 0), p);
  }
}

TEST_P(GradientKernels, CombineTintLayersTakesEachLayerWhereTheSourceCallsForIt) {
  const uint32_t format = GetParam();
  struct Case {
    float source_alpha, solid_alpha, transparent_alpha;
    float colour_bytes, colour_floats, alpha_bytes, alpha_floats;
    // What each layer's own alpha holds after the call, which rewrites it to that layer's
    // contribution. The layers therefore have to be filled anew for each case.
    float solid_left_bytes, transparent_left_bytes;
  };
  // Solid colour 200, transparent colour 100.
  const Case cases[] = {
      {255, 180, 90, 200, 200, 180, 180, 180, 0},
      {0, 180, 90, 100, 100, 90, 90, 0, 90},
      {0, 180, 0, 200, 200, 0, 0, 0, 0},
      {128, 255, 255, 150, 200 * 128 / 255.0f + 100 * 127 / 255.0f, 255, 255, 128, 127},
  };
  for (const Case& c : cases) {
    Image source(format, 3, 2), destination(format, 3, 2), solid(format, 3, 2),
        transparent(format, 3, 2);
    // The colour 7 appears in no expected value: only the source's alpha steers the merge.
    source.Fill({7, 7, 7, c.source_alpha});
    destination.Fill({1, 2, 3, 4});
    solid.Fill({200, 200, 200, c.solid_alpha});
    transparent.Fill({100, 100, 100, c.transparent_alpha});
    ASSERT_TRUE(
        CombineTintLayers(&source.view, &destination.view, &solid.view, &transparent.view, true));
    const Pixel p = destination.Get(2, 1);
    ExpectChannel(format, p[0], c.colour_bytes, c.colour_floats, "colour");
    ExpectChannel(format, p[3], c.alpha_bytes, c.alpha_floats, "alpha");
    ExpectChannel(format, solid.Get(2, 1)[3], c.solid_left_bytes,
                  c.solid_alpha * c.source_alpha / 255.0f, "solid contribution");
    ExpectChannel(format, transparent.Get(2, 1)[3], c.transparent_left_bytes,
                  c.transparent_alpha * (255 - c.source_alpha) / 255.0f,
                  "transparent contribution");
  }
  // Without the colour only the alpha is written.
  Image source(format, 1, 1), destination(format, 1, 1), solid(format, 1, 1),
      transparent(format, 1, 1);
  source.Fill({0, 0, 0, 255});
  destination.Fill({1, 2, 3, 4});
  solid.Fill({200, 200, 200, 255});
  ASSERT_TRUE(
      CombineTintLayers(&source.view, &destination.view, &solid.view, &transparent.view, false));
  EXPECT_EQ(destination.Get(0, 0), (Pixel{1, 2, 3, 255}));
}

// Over every source alpha (columns) and transparent alpha (rows): the merged colour lies
// between the two layers' colours, also where a layer contributes less than one step, and
// the merged alpha is what the two layers are left holding.
TEST_P(GradientKernels, CombineTintLayersKeepsTheColourBetweenTheLayers) {
  const uint32_t format = GetParam();
  // Solid is the higher value in blue and the lower in green and red, so the bounds are tested in
  // both directions. The alphas here are unused; the loops below supply them.
  const Pixel solid_colour{251, 30, 212, 255}, transparent_colour{212, 90, 251, 0};
  // With 131, a source alpha of 1 leaves the solid layer about half a step, 131 / 255, where
  // rounding matters most.
  for (const float solid_alpha : {255.0f, 131.0f}) {
    Image source(format, 256, 256), destination(format, 256, 256), solid(format, 256, 256),
        transparent(format, 256, 256);
    for (int y = 0; y < 256; ++y) {
      for (int x = 0; x < 256; ++x) {
        source.Set(x, y, {0, 0, 0, static_cast<float>(x)});
        solid.Set(x, y, {solid_colour[0], solid_colour[1], solid_colour[2], solid_alpha});
        transparent.Set(x, y,
                        {transparent_colour[0], transparent_colour[1], transparent_colour[2],
                         static_cast<float>(y)});
      }
    }
    ASSERT_TRUE(
        CombineTintLayers(&source.view, &destination.view, &solid.view, &transparent.view, true));
    // Integers get no slack, so a merged colour even one step outside the two layers fails.
    const float slack = IsFloat(format) ? 1e-3f : 0.0f;
    for (int y = 0; y < 256; ++y) {
      for (int x = 0; x < 256; ++x) {
        const Pixel p = destination.Get(x, y);
        for (int c = 0; c < 3; ++c) {
          const float low = std::min(solid_colour[c], transparent_colour[c]);
          const float high = std::max(solid_colour[c], transparent_colour[c]);
          ASSERT_GE(p[c], low - slack) << "source alpha " << x << ", transparent alpha " << y;
          ASSERT_LE(p[c], high + slack) << "source alpha " << x << ", transparent alpha " << y;
        }
        if (!IsFloat(format)) {
          ASSERT_EQ(p[3], solid.Get(x, y)[3] + transparent.Get(x, y)[3])
              << "source alpha " << x << ", transparent alpha " << y;
        }
      }
    }
  }
}

TEST_P(GradientKernels, ComposeShadowTargetStacksByMode) {
  const uint32_t format = GetParam();
  struct Case {
    int32_t mode;
    // before is the destination's content ahead of the call. Its alpha is an input: the expected
    // alpha is the larger of it and that of the stack, such as 255 over 10 or 90 over 40.
    Pixel solid, transparent, shadow, before;
    Pixel bytes, floats;
  };
  const Case cases[] = {
      // Both layers transparent: colour 0, the combined alpha kept.
      {kSolidOverTransparent,
       {50, 50, 50, 0},
       {90, 90, 90, 0},
       {0, 0, 0, 0},
       {0, 0, 0, 77},
       {0, 0, 0, 77},
       {0, 0, 0, 77}},
      // Opaque solid over anything: the solid colour.
      {kSolidOverShadowOverTransparent,
       {50, 60, 70, 255},
       {90, 90, 90, 255},
       {0, 0, 0, 200},
       {0, 0, 0, 10},
       {50, 60, 70, 255},
       {50, 60, 70, 255}},
      // Transparent solid: the shadow (half black) over the transparent layer (opaque 200).
      {kSolidOverShadowOverTransparent,
       {50, 60, 70, 0},
       {200, 200, 200, 255},
       {0, 0, 0, 128},
       {0, 0, 0, 255},
       {99, 99, 99, 255},
       {200 * 127 / 255.0f, 200 * 127 / 255.0f, 200 * 127 / 255.0f, 255}},
      // Transparent layer absent, solid 100 opaque under the shadow: the solid darkened,
      // alpha never below the combined one.
      {kTransparentOverShadowOverSolid,
       {100, 100, 100, 255},
       {0, 0, 0, 0},
       {0, 0, 0, 255},
       {0, 0, 0, 255},
       {0, 0, 0, 255},
       {0, 0, 0, 255}},
      {kLayersOverShadow,
       {0, 0, 0, 0},
       {0, 0, 0, 0},
       {10, 20, 30, 40},
       {0, 0, 0, 90},
       {10, 20, 30, 90},
       {10, 20, 30, 90}},
  };
  for (const Case& c : cases) {
    Image destination(format, 2, 3), solid(format, 2, 3), transparent(format, 2, 3),
        shadow(format, 2, 3);
    destination.Fill(c.before);
    solid.Fill(c.solid);
    transparent.Fill(c.transparent);
    shadow.Fill(c.shadow);
    ASSERT_TRUE(ComposeShadowTarget(&destination.view, &solid.view, &transparent.view, &shadow.view,
                                    c.mode));
    // The last column of the last row, reached correctly only if the stride is respected.
    const Pixel p = destination.Get(1, 2);
    for (int ch = 0; ch < 4; ++ch)
      ExpectChannel(format, p[ch], c.bytes[ch], c.floats[ch], "mode case");
  }
}

// Mismatched or unsupported codes write nothing.
TEST(GradientKernelsCodes, OtherCodesAreNotProcessed) {
  for (const uint32_t format : {kFormatGray8, kFormatGPUBGRA}) {
    // Two images of 16 bytes each, at offsets 0 and 32, share this block; the bytes around them
    // show stray writes too.
    std::vector<uint8_t> pixels(64, 0x5A);
    ImageBuffer image, other;
    image.Attach(pixels.data(), 2, 2, 8, 4, format, 1);
    other.Attach(pixels.data() + 32, 2, 2, 8, 4, kFormatBGRA8, 1);
    EXPECT_FALSE(BuildGradientLayer(1.0f, &image, nullptr, nullptr, {}, {5, 5, 0xFFFFFF}));
    EXPECT_FALSE(BlendTintLayer(&image, &other, nullptr, nullptr, false, false));
    // The unsupported image stands first as the source and then as the destination, as either one
    // has to be refused.
    EXPECT_FALSE(CombineTintLayers(&image, &other, &other, &other, true));
    EXPECT_FALSE(CombineTintLayers(&other, &image, &other, &other, true));
    EXPECT_FALSE(ComposeShadowTarget(&image, &other, &other, &other, 1));
    // All 64 bytes must be intact, so the codes have to be checked before the first pixel is
    // written.
    for (uint8_t v : pixels) ASSERT_EQ(v, 0x5A);
  }
}

}  // namespace
