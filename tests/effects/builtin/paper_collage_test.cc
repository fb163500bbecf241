// "Paper Collage" on the CPU: its tables, the level table and the per-frame values of the
// edge cases, the collage against the plain form over full padded canvases, formats,
// bad input and memory running out in the middle of a frame.

#include "effects/builtin/paper_collage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "effects/builtin/paper_collage_render.h"
#include "framework/allocators.h"
#include "host/gallery/sample_frames.h"
#include "imageops/compositing.h"
#include "imageops/convolution_filters.h"
#include "imageops/format_conversion.h"
#include "imageops/image_copies.h"
#include "tests/effects/builtin/key_test_support.h"

namespace {

using keytest::Make;
using keytest::RunCPU;
using keytest::Sample;
using keytest::Values;

// Two parameters share the name "Shadow"; the panel name reaches the colour, so the
// strength (index 10) is set here.
std::vector<ParamValue> WithShadowStrength(std::vector<ParamValue> values, float strength) {
  // The payload holds the normalised value, not panel units, so full strength is 1.0f here where
  // an assignment string would say 100.
  values[10].payload.slider = strength;
  return values;
}

// Pins the tables a host reads: parameters, tool tips, preset names and preset values. Saved
// settings and panels refer to these entries by index, so the order of the rows matters as much as
// their contents.
TEST(PaperCollageTables, ParametersToolTipsAndPresets) {
  const auto effect = Make("Paper Collage");
  ASSERT_TRUE(effect);
  EXPECT_STREQ(effect->GetName(), "Paper Collage");
  EXPECT_EQ(effect->GetFlags(), 0x3C1u);
  struct Expected {
    const char* name;
    uint32_t type;
    float minimum, maximum;
    uint32_t decimals;
    // A colour and a float share the same 32 bits of the payload, so one integer column serves
    // both kinds of row: 0xRRGGBB for colours, the bit pattern for floats.
    uint32_t default_bits;
    int32_t x, y;
  };
  // Takes the float's exact bits, so a default that differs in its last bit fails, which a
  // comparison with a tolerance would let pass.
  auto bits = [](float v) {
    uint32_t b;
    std::memcpy(&b, &v, 4);
    return b;
  };
  const Expected expected[] = {
      {"Rounding", kParamFloat, 0, 100, 1, bits(0.5f), 0, 0},
      {"Layers", kParamFloat, 2, 8, 0, bits(0.5f), 66, 0},
      {"Balance", kParamFloat, -100, 100, 0, bits(0.5f), 132, 0},
      {"Foreground", kParamColour, 0, 0, 0, 0xFFFFFF, 0, 90},
      {"Background", kParamColour, 0, 0, 0, 0x7F7F7F, 66, 90},
      {"Blend Colors", kParamFloat, 0, 100, 1, bits(1.0f), 132, 90},
      {"Contrast", kParamFloat, 0, 100, 1, bits(1.0f), 198, 90},
      {"Distance", kParamFloat, 0, 100, 1, bits(0.5f), 0, 180},
      {"Angle", kParamFloat, 0, 360, 1, bits(0.0f), 66, 180},
      {"Shadow", kParamColour, 0, 0, 0, 0x000000, 132, 180},
      {"Shadow", kParamFloat, 0, 100, 1, bits(0.5f), 198, 180},
  };
  for (uint32_t i = 0; i < 11; ++i) {
    ParamInfo info{};
    ASSERT_TRUE(effect->GetParamInfo(i, &info)) << i;
    EXPECT_STREQ(info.name, expected[i].name) << i;
    EXPECT_EQ(info.type, expected[i].type) << i;
    EXPECT_EQ(info.default_value.colour, expected[i].default_bits) << i;
    // Colour rows have no range; the zeros in their table columns are placeholders and are not
    // compared.
    if (info.type == kParamFloat) {
      EXPECT_EQ(info.data.range.minimum, expected[i].minimum) << i;
      EXPECT_EQ(info.data.range.maximum, expected[i].maximum) << i;
      EXPECT_EQ(info.data.range.display_format, expected[i].decimals) << i;
    }
    EXPECT_EQ(info.x, expected[i].x) << i;
    EXPECT_EQ(info.y, expected[i].y) << i;
    EXPECT_EQ(info.width, 48) << i;
    EXPECT_EQ(info.height, 30) << i;
    EXPECT_EQ(info.visible, 1) << i;
  }
  ParamInfo info{};
  // The indices run from 0 to 10, so 11 is the first one that must be refused.
  EXPECT_FALSE(effect->GetParamInfo(11, &info));

  void* out = nullptr;
  // A successful QueryInterface hands over a reference, which the Release after the tool tip
  // checks gives back.
  ASSERT_EQ(effect->QueryInterface(IID_IParamToolTip, &out), S_OK);
  auto* tips = static_cast<IParamToolTip*>(out);
  EXPECT_STREQ(tips->GetToolTip(0), "Sets smoothness of the curves");
  EXPECT_STREQ(tips->GetToolTip(9), "Tool to select color of shadow");
  EXPECT_STREQ(tips->GetToolTip(10), "Sets strength of Shadow color\n");
  EXPECT_EQ(tips->GetToolTip(11), nullptr);
  tips->Release();

  EXPECT_STREQ(effect->GetPresetName(0), "Backlit");
  EXPECT_STREQ(effect->GetPresetName(12), "Topagraphic Map");
  EXPECT_STREQ(effect->GetPresetName(13), "Yellow");
  EXPECT_EQ(effect->GetPresetName(14), nullptr);
  // Read as a signed number this index would be -1 and slip under a plain upper bound check, so it
  // is tried next to the ordinary first index past the end.
  EXPECT_EQ(effect->GetPresetName(0xFFFFFFFFu), nullptr);

  uint8_t slot[8];
  // The fill pattern makes a write visible: the refused calls below must leave the slot as it is
  // here.
  std::memset(slot, 0xAB, sizeof slot);
  EXPECT_FALSE(effect->GetPresetValue(14, 0, slot));
  EXPECT_FALSE(effect->GetPresetValue(0, 11, slot));
  EXPECT_FALSE(effect->GetPresetValue(0xFFFFFFFFu, 0, slot));
  EXPECT_FALSE(effect->GetPresetValue(0, 0, nullptr));
  EXPECT_EQ(slot[0], 0xAB) << "a refused preset writes nothing";

  // Silhouette's Blend Colors sits just above 1, the angles of the coloured presets just
  // below 0.15, and every slot's high four bytes are zero.
  auto value = [&](uint32_t preset, uint32_t parameter) {
    uint8_t v[8];
    EXPECT_TRUE(effect->GetPresetValue(preset, parameter, v));
    // The OR of the four bytes is zero only if every one of them is, so a single comparison covers
    // the upper half of the slot.
    EXPECT_EQ(v[4] | v[5] | v[6] | v[7], 0) << preset << "," << parameter;
    ParamPayload p;
    std::memcpy(&p, v, 8);
    return p;
  };
  EXPECT_GT(value(11, 5).slider, 1.0f);
  // nextafter towards zero gives the largest float below 0.15f; the comparison is exact, so a
  // table entry of plain 0.15f would fail.
  EXPECT_EQ(value(2, 8).slider, std::nextafter(0.15f, 0.0f));
  EXPECT_EQ(value(2, 3).colour, 0xFF8000u);
  EXPECT_EQ(value(8, 9).colour, 0xFFFF00u);
  EXPECT_EQ(value(1, 10).slider, 0.5f);
}

// Checks the two outputs of BuildLevelTable together: V holds one grey value per layer, and T maps
// each of the 256 grey levels to one of those values.
TEST(PaperCollageLevels, LayerValuesAndSlices) {
  struct Case {
    int32_t n;
    std::vector<int> values;
  };
  // The values lie near i x 255 / (n - 1) but can't be recomputed that way: with seven layers the
  // sixth is 211 where the formula gives 212.5, and with eight the last is 254, not 255. Code that
  // needs a layer's value has to read V.
  const Case cases[] = {
      {5, {0, 63, 127, 191, 255}},
      {8, {0, 36, 72, 109, 145, 182, 218, 254}},
      {6, {0, 51, 102, 153, 204, 255}},
      {7, {0, 42, 85, 127, 170, 211, 255}},
      {2, {0, 255}},
  };
  for (const Case& c : cases) {
    uint8_t T[256], V[8];
    BuildLevelTable(0.5f, c.n, T, V);
    for (int32_t i = 0; i < c.n; ++i) EXPECT_EQ(V[i], c.values[i]) << c.n << " layers, " << i;
    for (int g = 0; g < 256; ++g) {
      bool found = false;
      for (int32_t i = 0; i < c.n; ++i) found |= T[g] == V[i];
      EXPECT_TRUE(found) << "every level is a layer's value: " << g;
      if (g > 0) {
        // The table must not fall: otherwise a brighter pixel could land in a lower layer, and the
        // slices would no longer be connected ranges of grey.
        EXPECT_GE(T[g], T[g - 1]) << g;
      }
    }
  }
  // Defaults: the pivot is 127 and the five layers take 0-50, 51-101, 102-151, 152-202
  // and 203-255.
  uint8_t T[256], V[8];
  BuildLevelTable(0.5f, 5, T, V);
  EXPECT_EQ(paper::PivotOf(0.5f), 127);
  const int first[] = {0, 51, 102, 152, 203};
  // Each boundary is tested from both sides. For layer 1, T[51] must be V[1] = 63 and T[50] must
  // still be V[0] = 0, so a slice that starts one level early or late fails.
  for (int layer = 0; layer < 5; ++layer) {
    EXPECT_EQ(T[first[layer]], V[layer]) << layer;
    if (layer > 0) {
      EXPECT_EQ(T[first[layer] - 1], V[layer - 1]) << layer;
    }
  }
  // A balance outside 0..1 keeps the pivot where the table has meaning.
  for (float balance : {-3.0f, 0.0f, 1.0f, 5.0f, NAN}) {
    const int32_t p = paper::PivotOf(balance);
    EXPECT_GE(p, 1);
    EXPECT_LE(p, 254);
    // The resulting table is not compared; the call only has to cope with each pivot, including
    // the one derived from a NaN balance.
    BuildLevelTable(balance, 8, T, V);
  }
  // The slider spans 2 to 8 layers: 0.5 gives 2 + 0.5 x 6 = 5, and 0.005 gives 2.03, which must
  // count as 2.
  EXPECT_EQ(paper::LayerCountOf(0.5f), 5);
  EXPECT_EQ(paper::LayerCountOf(1.0f), 8);
  EXPECT_EQ(paper::LayerCountOf(0.005f), 2);
}

// Covers the integer helpers behind the shadow and the layer colours, where a change of one in
// rounding would shift a shadow by a pixel or a colour by a code.
TEST(PaperCollageLevels, ShadowOffsetsAndColourArithmetic) {
  struct Case {
    float angle;
    bool field;
    int32_t dx, dy;
  };
  // Angles are fractions of a full turn, and a negative dy points up. At 0.15, or 54 degrees, a
  // distance of 16 gives 9.40 and -12.94, which go away from zero to 10 and -13. On a field-based
  // frame the vertical part is halved first or after, -6.47 or -6.5, and becomes -7 either way.
  const Case cases[] = {{0.0f, false, 16, 0},
                        {0.25f, false, 0, -16},
                        {0.15f, false, 10, -13},
                        {0.15f, true, 10, -7},
                        {0.5f, false, -16, 0}};
  for (const Case& c : cases) {
    const paper::Offset o = paper::ShadowOffsetOf(16, paper::ShadowAngleOf(c.angle), c.field);
    EXPECT_EQ(o.dx, c.dx) << c.angle;
    EXPECT_EQ(o.dy, c.dy) << c.angle;
  }
  // The two weights sum to 255 but the shift divides by 256, so even full weight loses a little:
  // 255 x 255 = 65025, and 65025 >> 8 = 254. The mixed case is 38300 >> 8 = 149.
  EXPECT_EQ(paper::LerpColorByte(255, 255, 255), 254);
  EXPECT_EQ(paper::LerpColorByte(255, 0, 0), 0);
  EXPECT_EQ(paper::LerpColorByte(200, 100, 128), (200 * 128 + 100 * 127) >> 8);

  // "Inverted": the dark side is the brighter one, so the lower layers are raised and the
  // upper ones lowered; the outermost pair by the full contrast, an odd middle untouched.
  paper::LayerRgb colours[5] = {
      {200, 200, 200}, {150, 150, 150}, {100, 100, 100}, {60, 60, 60}, {20, 20, 20}};
  const uint32_t counts[5] = {1, 1, 1, 1, 1};
  // At full contrast the outer pair goes to the limits: 200 gains its missing 55 and 20 loses all
  // of its 20.
  paper::ApplyLayerContrast(colours, counts, 5, 1.0f);
  EXPECT_EQ(colours[0].red, 255);
  EXPECT_EQ(colours[4].red, 0);
  // The second pair moves half the way. 150 is 105 short of white and gains 105 / 2 = 52, giving
  // 202; 60 loses half of itself and becomes 30.
  EXPECT_EQ(colours[1].red, 150 + (105 * 1 / 2));
  EXPECT_EQ(colours[3].red, 60 - (60 * 1 / 2));
  EXPECT_EQ(colours[2].red, 100);
  paper::LayerRgb unchanged[2] = {{10, 20, 30}, {40, 50, 60}};
  // Zero contrast must leave the colours as they are, whichever side is the brighter one.
  paper::ApplyLayerContrast(unchanged, counts, 2, 0.0f);
  EXPECT_EQ(unchanged[0].green, 20);
  EXPECT_EQ(unchanged[1].blue, 60);
}

// The collage as the plain form draws it: full padded canvases P, S and K, every layer a
// fill, rectangle copies, the 3 x 3 mean of the whole cut canvas, a channel copy and a
// composite. The effect draws only what reaches the frame; both must agree bit for bit.
void PlainCollage(const ImageBuffer& C, ImageBuffer& G, float balance, int32_t n, int32_t d,
                  uint32_t shadow, uint32_t fg, uint32_t bg, float blend, float theta,
                  float contrast, float shadow_weight, bool field) {
  uint8_t T[256], V[8];
  BuildLevelTable(balance, n, T, V);
  const int32_t w = C.width, h = C.height;
  std::vector<ImageBuffer> masks(static_cast<size_t>(n));
  paper::LayerStats stats;
  uint64_t sums[8][3] = {};
  for (auto& m : masks) ASSERT_TRUE(m.Allocate(w, h, 1, nullptr, kFormatGray8, 0));
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) {
      // G is the grey image on entry and the collage on return, so all levels are read here before
      // the last copy overwrites it. Its three colour bytes are equal; the red one is read.
      const uint8_t L = T[G.Row(y)[4 * x + 2]];
      for (int32_t i = 0; i < n; ++i) {
        // The masks are nested rather than separate: mask i covers layer i and every layer above
        // it. With five layers a pixel at level 127 is set in masks 0, 1 and 2. Mask 0 covers the
        // whole frame, as no level lies below V[0], and later layers are painted over earlier
        // ones.
        masks[static_cast<size_t>(i)].Row(y)[x] = L >= V[i] ? 255 : 0;
        // The colour statistics use equality instead, so a pixel counts towards its own layer and
        // not towards the ones beneath it.
        if (L == V[i]) {
          for (int c = 0; c < 3; ++c) sums[i][c] += C.Row(y)[4 * x + 2 - c];
          ++stats.count[i];
        }
      }
    }
  for (int32_t i = 0; i < n; ++i) {
    // A layer without pixels has no mean; skipping it avoids a division by zero.
    if (stats.count[i] == 0) continue;
    // The division truncates, as in whole-number means: a sum of 299 over 2 pixels gives 149. Red
    // is index 0 because the sums were gathered from byte 2 downwards.
    stats.red[i] = static_cast<uint32_t>(std::min<uint64_t>(sums[i][0] / stats.count[i], 255));
    stats.green[i] = static_cast<uint32_t>(std::min<uint64_t>(sums[i][1] / stats.count[i], 255));
    stats.blue[i] = static_cast<uint32_t>(std::min<uint64_t>(sums[i][2] / stats.count[i], 255));
  }
  // The margin on each side has room for n steps of the shadow distance: five layers at distance 4
  // give D = 20, so the canvas is 40 wider and 40 higher than the frame.
  const int32_t D = n * d, W = w + 2 * D, H = h + 2 * D;
  ImageBuffer P, S, K;
  ASSERT_TRUE(P.Allocate(W, H, 4, nullptr, kFormatBGRA8, 0));
  ASSERT_TRUE(S.Allocate(W, H, 4, nullptr, kFormatBGRA8, 0));
  ASSERT_TRUE(K.Allocate(W, H, 1, nullptr, kFormatGray8, 0));
  // K is cleared once, not per layer, and that shapes the result. The shifted copy below leaves a
  // strip of the previous mask in place: with an offset of (4, 0), columns D to D + 3 still hold
  // the layer before. Clearing K inside the loop could change pixels within the frame.
  FillImage(&K, 0);
  const paper::LayerRgb b = paper::RgbOf(bg);
  // The canvas starts as opaque background colour, and the layers and shadows are then composited
  // onto it in place.
  FillImage(&S, 0xFF000000u | b.red << 16 | b.green << 8 | b.blue);
  paper::LayerRgb colours[8];
  paper::MixLayerColours(stats, n, V, fg, bg, paper::WeightOf(blend), colours);
  // Contrast works on the mixed colours, so it has to follow MixLayerColours, and both must be
  // done before the loop, which takes the colours of two neighbouring layers.
  paper::ApplyLayerContrast(colours, stats.count, n, contrast);
  const paper::Offset o = paper::ShadowOffsetOf(d, theta, field);
  paper::LayerRgb running = paper::RgbOf(shadow);
  auto pack = [](const paper::LayerRgb& c) {
    return static_cast<uint32_t>(c.red << 16 | c.green << 8 | c.blue);
  };
  for (int32_t i = 0; i < n; ++i) {
    // The shadow colour is carried from layer to layer. Each step blends in the colour of the
    // layer beneath, on which the shadow falls; the bottom layer has none beneath it and uses its
    // own colour.
    running = paper::NextShadowColour(running, colours[i > 0 ? i - 1 : 0],
                                      paper::WeightOf(shadow_weight));
    const ImageBuffer& m = masks[static_cast<size_t>(i)];
    // With no distance the shadow pass is left out altogether. A shadow at offset zero would not
    // be hidden by its layer, since the 3 x 3 mean spreads the mask one pixel past its edges and
    // would leave a dark rim.
    if (d != 0) {
      // The fill writes all four channels, with alpha 0 from pack, so it must come before
      // CopyChannel puts the mask into channel 3.
      FillImage(&P, pack(running));
      CopyImageRect(&m, 0, 0, w, h, &K, D + o.dx, D + o.dy);
      SmoothLayerMask(K, nullptr);
      CopyChannel(&K, &P, 0, 3);
      AlphaCompositeImages(&P, &S, &S, 0);
    }
    FillImage(&P, pack(colours[i]));
    // The shadow pass left K shifted and smoothed, so the mask is copied again, unshifted, to give
    // the layer itself a hard edge.
    CopyImageRect(&m, 0, 0, w, h, &K, D, D);
    CopyChannel(&K, &P, 0, 3);
    AlphaCompositeImages(&P, &S, &S, 0);
  }
  // The copy brings the canvas alpha along with the colours; a caller that wants the source's
  // alpha has to put it back afterwards.
  CopyImageRect(&S, D, D, w, h, &G, 0, 0);
}

// Compares RenderPaperCollage alone with the plain form, without blur or format conversion, so a
// difference here points at the drawing of the layers.
TEST(PaperCollageRender, DrawsWhatThePlainCanvasesDraw) {
  struct Case {
    const char* what;
    int32_t n, d;
    float angle;
    bool field;
    float contrast, blend, weight;
  };
  const Case cases[] = {
      {"defaults of a 270-line frame", 5, 4, 0.0f, false, 1.0f, 1.0f, 0.5f},
      {"eight layers, a long shadow up and left", 8, 9, 0.65f, false, 0.355f, 0.3f, 0.0f},
      {"a shadow longer than the margin", 3, 30, 0.15f, false, 0.5f, 0.0f, 0.11f},
      {"field-based", 6, 7, 0.8f, true, 0.7f, 0.5f, 0.3f},
      {"no shadow", 4, 0, 0.3f, false, 1.0f, 1.0f, 0.5f},
  };
  for (const host::gallery::SampleFrame& sample : host::gallery::DrawSampleFrames()) {
    ImageBuffer C, grey;
    const HostFrame frame = sample.frame.ToHostFrame();
    ASSERT_TRUE(C.AttachHostFrame(&frame));
    ASSERT_TRUE(grey.Allocate(C.width, C.height, 4, nullptr, kFormatBGRA8, 0));
    ToGray(&C, &grey);
    for (const Case& c : cases) {
      ImageBuffer fast, plain;
      ASSERT_TRUE(fast.Allocate(C.width, C.height, 4, nullptr, kFormatBGRA8, 0));
      ASSERT_TRUE(plain.Allocate(C.width, C.height, 4, nullptr, kFormatBGRA8, 0));
      // Both renderers read their levels from the image they then overwrite, so each needs its own
      // copy of the same grey picture.
      CopyImage(&grey, &fast);
      CopyImage(&grey, &plain);
      const float theta = paper::ShadowAngleOf(c.angle);
      // The balance of 0.45 and the three unrelated colours keep swapped arguments or channels
      // from cancelling out, as they could with greys or a centred pivot.
      RenderPaperCollage(C, fast, 0.45f, c.n, c.d, 0x203040, 0x43FEFF, 0x5B4639, c.blend, theta,
                         c.contrast, c.weight, c.field ? 1 : 0, nullptr);
      PlainCollage(C, plain, 0.45f, c.n, c.d, 0x203040, 0x43FEFF, 0x5B4639, c.blend, theta,
                   c.contrast, c.weight, c.field);
      // Differences are counted over the picture bytes of each row, not the stride, and reported
      // once per case instead of once per byte.
      int64_t differing = 0;
      for (int32_t y = 0; y < C.height; ++y)
        for (int32_t i = 0; i < 4 * C.width; ++i) differing += fast.Row(y)[i] != plain.Row(y)[i];
      EXPECT_EQ(differing, 0) << sample.name << ": " << c.what;
    }
  }
}

TEST(PaperCollageRender, TheFrameIsThePlainFormOfEveryStep) {
  // The whole CPU path on a code-0 frame against its steps one by one: grey image, tent
  // blur of the grey image in place, the plain collage, the source's alpha.
  struct Case {
    const char* what;
    std::vector<std::string> settings;
    bool field;
  };
  const Case cases[] = {
      {"defaults", {}, false},
      {"eight layers, long shadow, field-based", {"Layers=8", "Distance=90", "Angle=120"}, true},
      {"strong rounding", {"Rounding=100", "Layers=3", "Distance=20"}, false},
  };
  for (const host::gallery::SampleFrame& sample : host::gallery::DrawSampleFrames()) {
    for (const Case& c : cases) {
      const auto effect = Make("Paper Collage");
      FrameInfo info = host::StillFrameInfo();
      if (c.field) {
        // The flag is added to those of a still frame, so the other flags stay the same between
        // the two kinds of run.
        info.flags |= kFrameFieldBased;
        info.field_code = 0;
      }
      host::Frame out;
      const auto values = Values(effect.get(), c.settings);
      ASSERT_TRUE(RunCPU(effect.get(), values, sample.frame, &out, info));

      ImageBuffer C, G;
      const HostFrame frame = sample.frame.ToHostFrame();
      ASSERT_TRUE(C.AttachHostFrame(&frame));
      ASSERT_TRUE(G.Allocate(C.width, C.height, 4, nullptr, kFormatBGRA8, 0));
      ToGray(&C, &G);
      const float lines = static_cast<float>(C.height);
      const int f = c.field ? 1 : 0;
      // The blur extent follows the frame height: on 270 lines the default slider gives 270 x 0.5
      // x 0.15 = 20.25, so 20 taps.
      const int32_t taps = paper::LinesOf(lines, values[0].payload.slider, 0.15f, 1.0f);
      // On a field-based frame the first extent is twice the second, 40 and 20 for 20 taps. The
      // blur must precede the collage, because the layer boundaries are cut from the blurred grey
      // levels.
      TentBlur(&G, &G, static_cast<float>((f + 1) * taps), static_cast<float>(taps), nullptr,
               false);
      // The last slider goes in as its complement: the renderer wants the weight of the carried
      // shadow colour, so a strength of 1 becomes weight 0.
      PlainCollage(
          C, G, values[2].payload.slider, paper::LayerCountOf(values[1].payload.slider),
          paper::LinesOf(lines, values[7].payload.slider, 0.03f, static_cast<float>(f + 1)),
          values[9].payload.colour, values[3].payload.colour, values[4].payload.colour,
          values[5].payload.slider, paper::ShadowAngleOf(values[8].payload.slider),
          values[6].payload.slider, 1.0f - values[10].payload.slider, c.field);
      // Restores the source's alpha, which the collage replaced with that of its canvas.
      CopyChannel(&C, &G, 3, 3);
      int64_t differing = 0;
      for (int32_t y = 0; y < C.height; ++y)
        for (int32_t i = 0; i < 4 * C.width; ++i) differing += out.PictureRow(y)[i] != G.Row(y)[i];
      EXPECT_EQ(differing, 0) << sample.name << ": " << c.what;
    }
  }
}

// A frame of two halves, alpha 200: dark blue and light orange, the dark one on the left
// unless light_left.
host::Frame Halves(int32_t width, int32_t height, uint32_t format, bool light_left = false) {
  // Alpha 200 is neither 0 nor 255, so an alpha that was cleared or forced opaque shows up in the
  // tests.
  const uint8_t dark[4] = {90, 20, 10, 200}, light[4] = {40, 160, 250, 200};
  host::Frame left = keytest::Uniform(width, height, format, light_left ? light : dark);
  const host::Frame right = keytest::Uniform(width, height, format, light_left ? dark : light);
  // Taking the pixel size from the frame lets the same copy serve byte and float formats. For odd
  // widths the right half is the larger one: width 5 splits into 2 and 3, and a frame one pixel
  // wide consists of the right colour only.
  const int32_t bytes = left.bytes_per_pixel();
  for (int32_t y = 0; y < height; ++y)
    std::memcpy(left.PictureRow(y) + bytes * (width / 2), right.PictureRow(y) + bytes * (width / 2),
                static_cast<size_t>(bytes * (width - width / 2)));
  return left;
}

// Runs one picture through the four colour formats and expects the same colours from each, so a
// mistake in converting to or from the work format shows up as a wrong channel.
TEST(PaperCollage, FlatLayersOfTheMeanColoursInEveryFormat) {
  // No smoothing, no shadow, no contrast, full blend: every layer shows 255 x mean >> 8.
  const std::vector<std::string> flat = {"Rounding=0", "Distance=0", "Contrast=0",
                                         "Blend Colors=100"};
  for (uint32_t format : {kFormatBGRA8, kFormatARGB8, kFormatBGRAF, kFormatARGBF}) {
    const auto effect = Make("Paper Collage");
    host::Frame out;
    ASSERT_TRUE(RunCPU(effect.get(), Values(effect.get(), flat), Halves(16, 8, format), &out));
    const bool swapped = format == kFormatARGB8 || format == kFormatARGBF;
    auto channel = [&](int bgra) { return swapped ? 3 - bgra : bgra; };
    // Full blend has weight 255 of 256, so each mean loses a little: 90 x 255 = 22950, and 22950
    // >> 8 = 89. In the same way 250 becomes 249.
    const int expected_left[3] = {(90 * 255) >> 8, (20 * 255) >> 8, (10 * 255) >> 8};
    const int expected_right[3] = {(40 * 255) >> 8, (160 * 255) >> 8, (250 * 255) >> 8};
    for (int c = 0; c < 3; ++c) {
      // Columns 2 and 12 lie well inside the halves, which meet at column 8. The tolerance only
      // takes up the rounding of float samples scaled by 255.
      EXPECT_NEAR(Sample(out, 2, 3, channel(c)), expected_left[c], 0.01) << format << " " << c;
      EXPECT_NEAR(Sample(out, 12, 3, channel(c)), expected_right[c], 0.01) << format << " " << c;
    }
    EXPECT_NEAR(Sample(out, 2, 3, channel(3)), 200, 0.01) << "the source's alpha";
    EXPECT_NEAR(Sample(out, 12, 3, channel(3)), 200, 0.01) << "the source's alpha";
  }
}

TEST(PaperCollage, TheLightLayerCastsItsShadowToTheRight) {
  // Blend Colors 0: the pure ramp, white over black; a black shadow at full strength.
  const auto effect = Make("Paper Collage");
  const std::vector<std::string> settings = {
      "Rounding=0",         "Contrast=0",   "Blend Colors=0", "Foreground=#FFFFFF",
      "Background=#000000", "Distance=100", "Layers=2"};
  // The light layer on the left: its shadow falls on the dark one to the right.
  const host::Frame source = Halves(64, 40, kFormatBGRA8, true);
  host::Frame out;
  ASSERT_TRUE(
      RunCPU(effect.get(), WithShadowStrength(Values(effect.get(), settings), 1.0f), source, &out));
  // d = trunc(40 x 1 x 0.03) = 1: one column right of the edge is in shadow.
  const float lit = Sample(out, 20, 20, 0), dark_far = Sample(out, 50, 20, 0);
  // Column 32 is the first of the right half of 64, which a shift of one pixel to the right
  // reaches; the default angle of 0 points that way.
  const float edge = Sample(out, 32, 20, 0);
  EXPECT_GT(lit, dark_far);
  EXPECT_LT(edge, dark_far + 1.0f) << "the shadow is never lighter than the layer it falls on";
}

TEST(PaperCollage, BadInputNeverCrashesAndLeavesOddFormatsAlone) {
  const auto effect = Make("Paper Collage");
  const FrameInfo info = host::StillFrameInfo();
  const host::ComPtr<host::VideoHost> video_host(new host::VideoHost());
  host::Frame frame = Halves(8, 8, kFormatBGRA8);
  HostFrame f = frame.ToHostFrame();
  EXPECT_FALSE(effect->ProcessFrame(nullptr, &f, nullptr, &f, &info));
  EXPECT_FALSE(effect->ProcessFrame(video_host.get(), nullptr, nullptr, &f, &info));
  EXPECT_FALSE(effect->ProcessFrame(video_host.get(), &f, nullptr, nullptr, &info));
  EXPECT_FALSE(effect->ProcessFrame(video_host.get(), &f, nullptr, &f, nullptr));

  // Formats 2 and 5: nothing is written, and the call still succeeds.
  for (uint32_t format : {2u, 5u}) {
    std::vector<uint8_t> pixels(8 * 8 * 4, 7), target(8 * 8 * 4, 9);
    // Both descriptions borrow the size and stride of a real 8 x 8 frame and have their pixels and
    // format replaced. The target holds 9 and the source 7, so even a plain copy would be noticed.
    HostFrame in = frame.ToHostFrame(), out = frame.ToHostFrame();
    in.pixels = pixels.data();
    out.pixels = target.data();
    in.format = out.format = format;
    EXPECT_TRUE(effect->ProcessFrame(video_host.get(), &in, nullptr, &out, &info)) << format;
    EXPECT_EQ(target, std::vector<uint8_t>(8 * 8 * 4, 9)) << format;
  }

  // Tiny frames and extreme settings in every format; field-based frames too.
  FrameInfo field = info;
  // Uses field code 1, where the step-by-step test above uses 0.
  field.flags |= kFrameFieldBased;
  field.field_code = 1;
  const std::vector<std::vector<std::string>> extremes = {
      {},
      {"Rounding=100", "Distance=100", "Layers=8", "Angle=200", "Shadow=#FF00FF"},
      {"Rounding=100", "Distance=100", "Layers=2", "Balance=-100", "Contrast=100"},
      {"Balance=100", "Blend Colors=0", "Contrast=100", "Angle=90"},
  };
  // These sizes push the derived lengths to their ends: at full distance a frame of one line gives
  // 0.03, so no shadow, and one of 40 lines gives 1.2, so a shadow of one pixel. Only success is
  // checked, not the picture.
  for (uint32_t format : {kFormatBGRA8, kFormatARGB8, kFormatBGRAF, kFormatARGBF})
    for (auto [w, h] : {std::pair{1, 1}, {2, 3}, {1, 40}, {40, 1}, {5, 5}})
      for (const auto& settings : extremes) {
        host::Frame out;
        EXPECT_TRUE(RunCPU(effect.get(), Values(effect.get(), settings), Halves(w, h, format), &out,
                           field));
        EXPECT_TRUE(
            RunCPU(effect.get(), Values(effect.get(), settings), Halves(w, h, format), &out));
      }

  // Values no panel sets: out of range and not a number.
  std::vector<ParamValue> wild = Values(effect.get(), {});
  for (ParamValue& v : wild)
    if (v.type == kParamFloat) v.payload.slider = std::nanf("");
  // Three sliders get values far outside 0..1 in both directions; the other floats, from Balance
  // to the shadow strength, stay NaN, and the colours keep their defaults.
  wild[0].payload.slider = 1e30f;
  wild[1].payload.slider = -7.0f;
  wild[7].payload.slider = 40.0f;
  host::Frame out;
  EXPECT_TRUE(RunCPU(effect.get(), wild, Halves(30, 20, kFormatBGRA8), &out));
}

// A host allocator that hands out a number of images and then refuses, and counts what
// is still out.
class BudgetAllocator : public CBasicAllocator {
 public:
  explicit BudgetAllocator(int budget) : budget_(budget) {}
  bool AllocateImage(void** out, int32_t width, int32_t height, int32_t bytes_per_pixel,
                     int32_t* stride) override {
    *out = nullptr;
    // Once the budget is used up it stays at zero, so every later request in the frame is refused
    // as well, not just one.
    if (budget_ == 0) return false;
    --budget_;
    *stride = (width * bytes_per_pixel + 63) / 64 * 64;
    *out = std::calloc(static_cast<size_t>(*stride) * static_cast<size_t>(height), 1);
    // Counts only blocks that were handed out, which FreeImage mirrors by ignoring null, so live()
    // is zero exactly when each block has been returned. The stride above is rounded up to 64
    // bytes: 24 pixels of 4 bytes take 96 and get 128, so rows are not tightly packed.
    live_ += *out != nullptr;
    return *out != nullptr;
  }
  void FreeImage(void* block) override {
    if (block == nullptr) return;
    std::free(block);
    --live_;
  }
  int live() const { return live_; }
  int left() const { return budget_; }

 private:
  int budget_;
  int live_ = 0;
};

// What one run under a budget reports: the effect's answer, the images still out after the call,
// and whether any budget remained.
struct Budgeted {
  bool result;
  int live;
  bool unlimited;  // the budget was never reached
};

// Unlike RunCPU this does not allocate the destination. The caller does, with known contents, so
// that it can tell afterwards whether a failed frame was written to.
Budgeted RunWithBudget(IVideoGPUEffect* effect, const std::vector<ParamValue>& values,
                       const host::Frame& source, host::Frame* destination, int budget) {
  const host::ComPtr<host::VideoHost> video_host(new host::VideoHost());
  auto* allocator = new BudgetAllocator(budget);
  video_host->Offer(IID_IMemoryAllocator, static_cast<IMemoryAllocator*>(allocator));
  video_host->SetParamValues(values);
  const HostFrame in = source.ToHostFrame();
  HostFrame out = destination->ToHostFrame();
  const FrameInfo info = host::StillFrameInfo();
  Budgeted b;
  b.result = effect->ProcessFrame(video_host.get(), &in, nullptr, &out, &info);
  // The counters are read before this function drops its own reference, which keeps the allocator
  // alive up to that point.
  b.live = allocator->live();
  // A frame that needs exactly the budget leaves zero and does not count as unlimited; the loops
  // then make one more run, with one image to spare, before they stop.
  b.unlimited = allocator->left() > 0;
  allocator->Release();
  return b;
}

// Raises the budget one image at a time, so that each allocation of a frame is in turn the first
// to fail, until a run has budget left over.
TEST(PaperCollage, MemoryRunningOutMidFrame) {
  const auto effect = Make("Paper Collage");
  // Without smoothing and shadow, the images are the work images, then the layer masks and
  // the slicing row: whichever cannot be had, the frame fails and the destination is as
  // the host gave it.
  const auto values = Values(effect.get(), {"Rounding=0", "Distance=0", "Layers=3"});
  const host::Frame source = Halves(24, 10, kFormatARGB8);
  host::Frame full;
  full.Allocate(24, 10, kFormatARGB8, host::RowOrder::kTopDown);
  // The picture of a run with ample budget is the reference for every successful run below.
  ASSERT_TRUE(RunWithBudget(effect.get(), values, source, &full, 1000).result);
  for (int budget = 0;; ++budget) {
    host::Frame out =
        keytest::Uniform(24, 10, kFormatARGB8, std::array<uint8_t, 4>{1, 2, 3, 4}.data());
    const Budgeted b = RunWithBudget(effect.get(), values, source, &out, budget);
    // A budget that runs out exactly at the frame's last image still renders it.
    EXPECT_TRUE(b.result || !b.unlimited) << budget;
    EXPECT_EQ(b.live, 0) << budget << ": every image is given back";
    for (int32_t y = 0; y < 10; ++y)
      for (int32_t x = 0; x < 24; ++x) {
        const uint8_t* p = out.PictureRow(y) + 4 * x;
        if (b.result) {
          // Success under a tight budget must give the full picture, so a step that is skipped for
          // lack of memory may not be reported as success.
          ASSERT_EQ(std::memcmp(p, full.PictureRow(y) + 4 * x, 4), 0) << budget;
        } else {
          // The fill was given as B, G, R, A = 1, 2, 3, 4, and this format stores the channels in
          // reverse, hence 4, 3, 2, 1 in memory.
          ASSERT_TRUE(p[0] == 4 && p[1] == 3 && p[2] == 2 && p[3] == 1)
              << budget << ": the destination untouched";
        }
      }
    if (b.unlimited) break;
  }
  // With smoothing and shadows every step may fail: the frame fails, nothing is kept, and
  // the destination keeps what it held.
  const auto defaults = Values(effect.get(), {});
  // One format the effect can work on directly and one in floats, so the sequence of allocations
  // is tried with both sample types.
  for (uint32_t format : {kFormatBGRA8, kFormatBGRAF}) {
    const host::Frame frame = Halves(40, 30, format);
    for (int budget = 0;; ++budget) {
      host::Frame out;
      out.Allocate(40, 30, format, host::RowOrder::kTopDown);
      const Budgeted b = RunWithBudget(effect.get(), defaults, frame, &out, budget);
      EXPECT_TRUE(b.result || !b.unlimited);
      EXPECT_EQ(b.live, 0) << format << ", " << budget;
      // Channel 3 is alpha in both formats: 200 from the source after success, and after a failure
      // the 0 that the fresh frame held.
      EXPECT_NEAR(Sample(out, 3, 3, 3), b.result ? 200 : 0, 0.01) << format << ", " << budget;
      if (b.unlimited) break;
    }
  }
}

}  // namespace
