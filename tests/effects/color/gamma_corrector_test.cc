// "Gamma Corrector": its tables, the power of its sliders, the 8-bit table and the float
// power, every pixel format, the scope box, and the frames and values a host may send.
//
// Float tolerance: the float path raises each value with its own single-precision power,
// which lies within 1e-6 of the correctly rounded power (a quarter of a 16-bit step).

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "effects/color/gamma_power.h"
#include "tests/effects/builtin/key_test_support.h"
#include "tests/effects/color/gamma_test_support.h"
#include "tests/support/effect_texts.h"

namespace {

using gammatest::Gradient;
using gammatest::MakeGamma;
using gammatest::Values;

// NaN fails every ordered comparison, so a range check that only rejects values below or above its
// limits lets it through. The tests feed both constants in as samples, sliders and pixel aspects.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// Each lookup is tried with valid indices and with the first index past the end, so adding a
// parameter or a preset means moving the bounds here as well: 3 for parameters, 8 for presets.
TEST(GammaCorrector, AnswersItsTables) {
  const auto effect = MakeGamma();
  EXPECT_STREQ(effect->GetName(), "Gamma Corrector");
  EXPECT_EQ(effect->GetFlags(), 0x23C5u);
  struct Case {
    uint32_t index;
    const char* name;
    uint32_t type;
    float minimum, maximum;
    int32_t x, y, width, height;
  };
  // The zero minimum and maximum of the choice row are placeholders. The range is compared for
  // kParamFloat rows only, since a choice is read through data.choice instead.
  const Case cases[] = {
      {0, "Expand", kParamFloat, 0.25f, 1.0f, 0, 0, 66, 30},
      {1, "Compress", kParamFloat, 1.0f, 4.0f, 66, 0, 66, 30},
      {2, "Video Scope", kParamChoice, 0, 0, 0, 95, 116, 30},
  };
  for (const Case& c : cases) {
    // A fresh, zeroed ParamInfo for each query keeps a field the effect fails to fill from passing
    // on the previous parameter's value.
    ParamInfo info{};
    ASSERT_TRUE(effect->GetParamInfo(c.index, &info));
    EXPECT_STREQ(info.name, c.name);
    EXPECT_EQ(info.type, c.type);
    EXPECT_EQ(info.visible, 1);
    EXPECT_EQ(info.x, c.x);
    EXPECT_EQ(info.y, c.y);
    EXPECT_EQ(info.width, c.width);
    EXPECT_EQ(info.height, c.height);
    if (c.type == kParamFloat) {
      EXPECT_EQ(info.data.range.minimum, c.minimum);
      EXPECT_EQ(info.data.range.maximum, c.maximum);
      EXPECT_EQ(info.data.range.display_format, 3u);
    }
  }
  ParamInfo info{};
  ASSERT_TRUE(effect->GetParamInfo(0, &info));
  EXPECT_EQ(info.default_value.slider, 1.0f);
  info = ParamInfo{};
  ASSERT_TRUE(effect->GetParamInfo(2, &info));
  EXPECT_EQ(info.default_value.choice, 0);
  ASSERT_EQ(info.data.choice.count, 4);
  EXPECT_STREQ(info.data.choice.names[0], "Off");
  EXPECT_STREQ(info.data.choice.names[2], "RGB Parade");
  EXPECT_FALSE(effect->GetParamInfo(3, &info));

  EXPECT_STREQ(effect->GetPresetName(0), "Reset to None");
  EXPECT_STREQ(effect->GetPresetName(7), "Slight Expansion");
  EXPECT_EQ(effect->GetPresetName(8), nullptr);
  ParamPayload slot{};
  // The three refusals cover a preset past the end, a parameter past the end and a null
  // destination, each with the other arguments valid.
  EXPECT_FALSE(effect->GetPresetValue(8, 0, &slot));
  EXPECT_FALSE(effect->GetPresetValue(0, 3, &slot));
  EXPECT_FALSE(effect->GetPresetValue(0, 0, nullptr));
  ASSERT_TRUE(effect->GetPresetValue(3, 2, &slot));  // "Show Histogram"
  EXPECT_EQ(slot.choice, 3);

  // A successful QueryInterface hands over a reference, which the Release below gives back. The
  // pointer must not be used after that.
  void* out = nullptr;
  ASSERT_EQ(effect->QueryInterface(IID_IParamToolTip, &out), S_OK);
  auto* tips = static_cast<IParamToolTip*>(out);
  // Index 3 lies one past the last parameter. It must answer null like the others.
  for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(tips->GetToolTip(i), nullptr);
  tips->Release();
  // MakeGamma holds the effect through an IVideoGPUEffect pointer, yet asking for that interface
  // by its identifier must be refused.
  EXPECT_EQ(effect->QueryInterface(IID_IVideoGPUEffect, &out), E_NOINTERFACE);
}

TEST(GammaCorrector, ItsTextsAreInTheLanguageFile) {
  // The temporary pointer from MakeGamma lives until the end of the full expression, so the effect
  // outlasts the whole call.
  test_support::ExpectTextsInLanguageFile(MakeGamma().get());
}

// The power is the product of the two displayed values; each preset shows its own.
TEST(GammaCorrector, BuildsThePowerFromBothSliders) {
  struct Case {
    float expand, compress, gamma;
  };
  // Expand runs from 0.25 to 1 and compress from 1 to 4, both linearly. Two half-way sliders
  // therefore show 0.625 and 2.5, whose product is 1.5625, and the opposite ends 0.25 and 4 cancel
  // to 1.
  const Case cases[] = {
      {1.0f, 0.0f, 1.0f}, {0.0f, 0.0f, 0.25f},   {1.0f, 1.0f, 4.0f},
      {0.0f, 1.0f, 1.0f}, {0.5f, 0.5f, 1.5625f},
  };
  for (const Case& c : cases)
    EXPECT_FLOAT_EQ(GammaOfSliders(c.expand, c.compress), c.gamma)
        << c.expand << ", " << c.compress;

  // Both arrays are indexed by preset number and must stay in the order of the effect's preset
  // table. Preset 3, for example, leaves the power at 1 and shows scope 3, the histogram.
  const float preset_gamma[] = {1.0f, 1.3f, 0.7f, 1.0f, 1.0f, 1.0f, 1.2f, 0.8f};
  const int32_t preset_scope[] = {0, 1, 1, 3, 2, 1, 0, 0};
  const auto effect = MakeGamma();
  for (uint32_t p = 0; p < 8; ++p) {
    ParamPayload expand{}, compress{}, scope{};
    ASSERT_TRUE(effect->GetPresetValue(p, 0, &expand));
    ASSERT_TRUE(effect->GetPresetValue(p, 1, &compress));
    ASSERT_TRUE(effect->GetPresetValue(p, 2, &scope));
    // The presets hold slider positions, not powers, so the product picks up rounding on the way
    // and is compared within 1e-5 rather than exactly.
    EXPECT_NEAR(GammaOfSliders(expand.slider, compress.slider), preset_gamma[p], 1e-5f)
        << effect->GetPresetName(p);
    EXPECT_EQ(scope.choice, preset_scope[p]) << effect->GetPresetName(p);
  }
}

// Tries both ends of the power's range, 1 itself and a value on either side of it. The two end
// entries must hold for each power, so black and white never shift.
TEST(GammaCorrector, TableKeepsBothEndsAndFollowsThePower) {
  for (const float gamma : {0.25f, 0.7f, 1.0f, 1.3f, 4.0f}) {
    uint8_t table[256];
    BuildGammaTable(gamma, table);
    EXPECT_EQ(table[0], 0) << gamma;
    EXPECT_EQ(table[255], 255) << gamma;
    for (int i = 0; i < 256; ++i) {
      // The expected entry repeats the arithmetic in single precision, multiplying by 1/255 rather
      // than dividing by 255, and truncates. Rounding, or another order of operations, could move
      // an entry by one level. For gamma 4 and i = 128 it gives 16.19, so 16.
      const auto expected =
          static_cast<int>(std::pow(static_cast<float>(i) * (1.0f / 255.0f), gamma) * 255.0f);
      ASSERT_EQ(table[i], expected) << gamma << " at " << i;
      // Truncation could drop a level if i / 255 * 255 came out just under i, so power 1 is also
      // checked to be an exact identity.
      if (gamma == 1.0f) {
        ASSERT_EQ(table[i], i);
      }
    }
  }
  uint8_t lift[256];
  BuildGammaTable(0.7f, lift);
  // For level 128 the power 0.7 gives 0.502^0.7 * 255 = 157.4, stored as 157.
  EXPECT_GT(lift[128], 128);  // below 1 brightens
}

TEST(GammaCorrector, FloatPowerHoldsToOneAndMatchesThePower) {
  for (const float gamma : {0.25f, 0.7f, 1.3f, 2.2f, 4.0f}) {
    // The steps include both 0 and 1. The reference power is taken in double precision, so its own
    // error is negligible beside the 1e-6 allowed.
    for (int i = 0; i <= 100000; ++i) {
      const float x = static_cast<float>(i) / 100000.0f;
      const double exact = std::pow(static_cast<double>(x), static_cast<double>(gamma));
      ASSERT_NEAR(GammaPower(x, gamma), exact, 1e-6) << x << "^" << gamma;
    }
    // The last two values are subnormal floats, where a power built on the exponent bits can go
    // badly wrong. The largest true result here is 1e-30^0.25, about 3e-8, so the check amounts to
    // asking for a result close to zero.
    for (const float tiny : {1e-30f, 1e-38f, 1e-44f})
      EXPECT_NEAR(GammaPower(tiny, gamma), std::pow(static_cast<double>(tiny), gamma), 1e-6);
    // These are exact comparisons. Input outside 0 to 1 is held to the nearer end and NaN becomes
    // 0; a NaN result could not pass, because NaN equals nothing.
    EXPECT_EQ(GammaPower(0.0f, gamma), 0.0f);
    EXPECT_EQ(GammaPower(1.0f, gamma), 1.0f);
    EXPECT_EQ(GammaPower(1.5f, gamma), 1.0f);
    EXPECT_EQ(GammaPower(-0.2f, gamma), 0.0f);
    EXPECT_EQ(GammaPower(kNaN, gamma), 0.0f);
    EXPECT_EQ(GammaPower(kInf, gamma), 1.0f);
    EXPECT_EQ(GammaPower(-kInf, gamma), 0.0f);
  }
}

// The value the effect must give sample c of pixel (x, y) of the 8-bit gradient in format.
float Expected(const host::Frame& bgra, int32_t x, int32_t y, int c, uint32_t format, float gamma) {
  // The ARGB formats store the four channels in the reverse order of BGRA, so sample c is BGRA
  // channel 3 - c: sample 0 is alpha (3) and sample 3 is blue (0).
  const bool swapped = format == kFormatARGB8 || format == kFormatARGBF;
  const int bgra_channel = swapped ? 3 - c : c;
  const uint8_t v = bgra.PictureRow(y)[4 * x + bgra_channel];
  // Alpha returns before any power is applied, in the 8-bit and the float formats alike.
  if (bgra_channel == 3) return v;
  // The 8-bit formats follow the truncating table, while the float formats keep the fraction. For
  // v = 128 and gamma 0.7 the first gives 157 and the second about 157.4.
  if (format == kFormatBGRA8 || format == kFormatARGB8) {
    uint8_t table[256];
    BuildGammaTable(gamma, table);
    return table[v];
  }
  return static_cast<float>(std::pow(v / 255.0, static_cast<double>(gamma)) * 255.0);
}

TEST(GammaCorrector, RaisesColourAndKeepsAlphaInEveryFormat) {
  // One 8-bit picture serves as the reference for all the formats. Its odd width of 23 leaves a
  // remainder after any even-sized group of pixels.
  const host::Frame bgra = Gradient(23, 11);
  for (const uint32_t format : {kFormatBGRA8, kFormatARGB8, kFormatBGRAF, kFormatARGBF}) {
    for (const auto order : {host::RowOrder::kTopDown, host::RowOrder::kBottomUp}) {
      const host::Frame source = keytest::AsFormat(bgra, format, order);
      // Expand 0.6 shows 0.7, so the three compress values give the powers 0.7, 0.91 and 2.8, on
      // both sides of 1.
      for (const float compress : {0.0f, 0.1f, 1.0f}) {
        const float gamma = GammaOfSliders(0.6f, compress);
        host::Frame out;
        const auto effect = MakeGamma();
        ASSERT_TRUE(keytest::RunCPU(effect.get(), Values(0.6f, compress), source, &out));
        // Samples are compared on the 0 to 255 scale, so the float path's 1e-6 is multiplied by
        // 255. The 8-bit formats must match exactly; the 1e-4 added below only absorbs float noise
        // in the comparison.
        const float tolerance = format == kFormatBGRAF || format == kFormatARGBF ? 1e-6f * 255 : 0;
        for (int32_t y = 0; y < 11; ++y)
          for (int32_t x = 0; x < 23; ++x)
            for (int c = 0; c < 4; ++c)
              ASSERT_NEAR(keytest::Sample(out, x, y, c), Expected(bgra, x, y, c, format, gamma),
                          tolerance + 1e-4f)
                  << "format " << format << " at " << x << ", " << y << " channel " << c;
      }
    }
  }
}

// Every byte value in every channel, across whole vectors of pixels and a remainder.
TEST(GammaCorrector, EveryByteGoesThroughTheTable) {
  for (const uint32_t format : {kFormatBGRA8, kFormatARGB8}) {
    host::Frame source;
    source.Allocate(67, 4, format, host::RowOrder::kTopDown);
    // Row y of channel 0 holds 64 * y to 64 * y + 66, so four rows cover all 256 values, wrapping
    // at the end: x = 66 in row 3 gives 258, stored as 2. The step of 85 per channel makes the
    // bytes of one pixel differ, which exposes swapped channels. A width of 67 is 64 pixels and 3
    // over.
    for (int32_t y = 0; y < 4; ++y)
      for (int32_t x = 0; x < 67; ++x)
        for (int c = 0; c < 4; ++c)
          source.PictureRow(y)[4 * x + c] = static_cast<uint8_t>(64 * y + x + 85 * c);
    for (const float compress : {0.0f, 0.1f, 1.0f}) {
      uint8_t table[256];
      BuildGammaTable(GammaOfSliders(0.0f, compress), table);
      host::Frame out;
      const auto effect = MakeGamma();
      ASSERT_TRUE(keytest::RunCPU(effect.get(), Values(0.0f, compress), source, &out));
      // Alpha is the last byte of a BGRA pixel and the first of an ARGB one. It must come through
      // untouched while the other three go through the table.
      const int alpha = format == kFormatBGRA8 ? 3 : 0;
      for (int32_t y = 0; y < 4; ++y)
        for (int32_t x = 0; x < 67; ++x)
          for (int c = 0; c < 4; ++c) {
            const uint8_t in = source.PictureRow(y)[4 * x + c];
            ASSERT_EQ(out.PictureRow(y)[4 * x + c], c == alpha ? in : table[in])
                << "format " << format << " at " << x << ", " << y << " channel " << c;
          }
    }
  }
}

// At power 1 the colours are still held to 0 to 1, with NaN turned to 0, but alpha is not: 3.0 and
// -1.0 in the fourth place of a pixel come out as they went in.
TEST(GammaCorrector, GammaOneOnlyHoldsFloatsToOne) {
  host::Frame source;
  source.Allocate(4, 1, kFormatBGRAF, host::RowOrder::kTopDown);
  const float in[16] = {1.5f, -0.2f, 0.25f, 3.0f, kNaN,  0.5f,  1.0f, -1.0f,
                        0.0f, 2.0f,  0.75f, 0.5f, 1e-3f, -kInf, kInf, 0.0f};
  // The row is addressed in bytes. The 16 floats fill it exactly, as four pixels of 16 bytes.
  std::memcpy(source.PictureRow(0), in, sizeof in);
  const float expected[16] = {1.0f, 0.0f, 0.25f, 3.0f, 0.0f,  0.5f, 1.0f, -1.0f,
                              0.0f, 1.0f, 0.75f, 0.5f, 1e-3f, 0.0f, 1.0f, 0.0f};
  host::Frame out;
  const auto effect = MakeGamma();
  ASSERT_TRUE(keytest::RunCPU(effect.get(), Values(1.0f, 0.0f), source, &out));
  const auto* result = reinterpret_cast<const float*>(out.PictureRow(0));
  // The comparison is exact, so in-range colours such as 1e-3 must come through unchanged and not
  // merely close.
  for (int i = 0; i < 16; ++i) EXPECT_EQ(result[i], expected[i]) << i;
}

TEST(GammaCorrector, PlacesTheScopeBoxInTheBottomRightCorner) {
  struct Case {
    int32_t width, height;
    bool top_down;
    ScopeType type;
    float aspect;
    bool fits;
    RegionRect cpu;  // x, y, width, height
  };
  // The box is half the frame's height, 5 pixels in from the right and bottom edges; y counts
  // stored rows, so it is 5 bottom-up and 1080 - 5 - 540 = 535 top-down. The width is truncated
  // before the aspect is applied: 1.24 * 540 = 669.6 becomes 669, and aspect 2 gives 1338, not
  // 1339. A 100-pixel width is too narrow for 669. Converting a NaN, infinite or huge width to an
  // integer is undefined in C++, so those aspects must be refused.
  const Case cases[] = {
      {1920, 1080, false, ScopeType::Histogram, 1.0f, true, {1246, 5, 669, 540}},
      {1920, 1080, true, ScopeType::Waveform, 1.0f, true, {1246, 535, 669, 540}},
      {720, 480, false, ScopeType::RgbParade, 0.9f, true, {715 - 267, 5, 267, 240}},
      {1920, 1080, false, ScopeType::Histogram, 2.0f, true, {1920 - 1338 - 5, 5, 1338, 540}},
      {1920, 1080, false, ScopeType::Off, 1.0f, false, {}},
      {100, 1080, false, ScopeType::Histogram, 1.0f, false, {}},
      {1, 1, false, ScopeType::Histogram, 1.0f, false, {}},
      {20, 8, false, ScopeType::Histogram, 1.0f, false, {}},
      {1920, 1080, false, ScopeType::Histogram, kNaN, false, {}},
      {1920, 1080, false, ScopeType::Histogram, kInf, false, {}},
      {1920, 1080, false, ScopeType::Histogram, 1e30f, false, {}},
      {1920, 1080, false, ScopeType::Histogram, -1.0f, false, {}},
  };
  for (const Case& c : cases) {
    RegionRect box{};
    ASSERT_EQ(GammaScopeBoxCPU(c.width, c.height, c.top_down, c.type, c.aspect, &box), c.fits)
        << c.width << " x " << c.height << " aspect " << c.aspect;
    // A refused box has no defined contents to compare, so only the answer counts.
    if (!c.fits) continue;
    EXPECT_EQ(box.x, c.cpu.x);
    EXPECT_EQ(box.y, c.cpu.y);
    EXPECT_EQ(box.width, c.cpu.width);
    EXPECT_EQ(box.height, c.cpu.height);
  }
  // On the GPU flush with the right edge and the first row, sized from the smaller side.
  RegionRect box{};
  // No margin here: x is 1920 - 669 = 1251.
  ASSERT_TRUE(GammaScopeBoxGPU(1920, 1080, ScopeType::Histogram, 1.0f, &box));
  EXPECT_EQ(box.x, 1251);
  EXPECT_EQ(box.y, 0);
  EXPECT_EQ(box.width, 669);
  EXPECT_EQ(box.height, 540);
  // The smaller side is the width, 400, so the box is 200 high and 1.24 * 200 = 248 wide. The CPU
  // box would take its size from the height of 900.
  ASSERT_TRUE(GammaScopeBoxGPU(400, 900, ScopeType::Waveform, 1.0f, &box));
  EXPECT_EQ(box.width, 248);
  EXPECT_EQ(box.height, 200);
  // Aspect 3 would need 669 * 3 = 2007 columns of the 1920.
  EXPECT_FALSE(GammaScopeBoxGPU(1920, 1080, ScopeType::Histogram, 3.0f, &box));
  EXPECT_FALSE(GammaScopeBoxGPU(1, 1, ScopeType::Waveform, 1.0f, &box));
  EXPECT_FALSE(GammaScopeBoxGPU(1920, 1080, ScopeType::Off, 1.0f, &box));
  EXPECT_EQ(ScopeOfGammaChoice(1), ScopeType::Waveform);
  EXPECT_EQ(ScopeOfGammaChoice(2), ScopeType::RgbParade);
  EXPECT_EQ(ScopeOfGammaChoice(3), ScopeType::Histogram);
  // Any choice outside 1 to 3 means no scope, which lets the effect take an unknown stored value
  // without failing.
  for (const int32_t other : {0, 4, -1, 1000}) EXPECT_EQ(ScopeOfGammaChoice(other), ScopeType::Off);
}

// The scope replaces only its box: at the bottom of the picture whichever way the rows run,
// the rest is the corrected picture.
TEST(GammaCorrector, DrawsEachScopeIntoItsBoxOnly) {
  for (const auto order : {host::RowOrder::kTopDown, host::RowOrder::kBottomUp}) {
    const host::Frame source = keytest::AsFormat(Gradient(160, 90), kFormatBGRA8, order);
    host::Frame plain;
    const auto effect = MakeGamma();
    // The same sliders with the scope off give the reference picture, so any difference from it
    // comes from the scope alone.
    ASSERT_TRUE(keytest::RunCPU(effect.get(), Values(0.6f, 0.0f), source, &plain));
    // Box 55 x 45 at column 100, its last row 5 rows above the bottom of the picture.
    const int32_t left = 100, top = 90 - 5 - 45;
    for (const int32_t scope : {1, 2, 3}) {
      host::Frame out;
      ASSERT_TRUE(keytest::RunCPU(effect.get(), Values(0.6f, 0.0f, scope), source, &out));
      int64_t changed_inside = 0;
      for (int32_t y = 0; y < 90; ++y)
        for (int32_t x = 0; x < 160; ++x) {
          // The bounds are half open: columns 100 to 154 and rows 40 to 84, which leaves rows 85
          // to 89 as picture. PictureRow counts from the top of the picture, so the same bounds
          // serve both row orders.
          const bool inside = x >= left && x < left + 55 && y >= top && y < top + 45;
          const bool same =
              std::memcmp(out.PictureRow(y) + 4 * x, plain.PictureRow(y) + 4 * x, 4) == 0;
          if (!inside) {
            ASSERT_TRUE(same) << "scope " << scope << " at " << x << ", " << y;
          }
          changed_inside += inside && !same ? 1 : 0;
        }
      // Some scope pixels may happen to equal the picture beneath, so not all 2475 need to differ.
      // The integer product sets the bar at more than 2227.
      EXPECT_GT(changed_inside, 55 * 45 * 9 / 10) << "scope " << scope;
    }
  }
}

// The scope's labels read upright in either row order: the box of a top-down frame is the
// box of the same picture stored bottom-up.
TEST(GammaCorrector, ScopeStandsUprightInEitherRowOrder) {
  const host::Frame down = keytest::AsFormat(Gradient(160, 90), kFormatBGRA8);
  const host::Frame up =
      keytest::AsFormat(Gradient(160, 90), kFormatBGRA8, host::RowOrder::kBottomUp);
  const auto effect = MakeGamma();
  host::Frame a, b;
  // Sliders 1 and 0 give power 1, whose table changes nothing, so the frames can differ only
  // through row handling or the scope.
  ASSERT_TRUE(keytest::RunCPU(effect.get(), Values(1.0f, 0.0f, 3), down, &a));
  ASSERT_TRUE(keytest::RunCPU(effect.get(), Values(1.0f, 0.0f, 3), up, &b));
  EXPECT_EQ(keytest::Compare(a, b).worst, 0.0f);
}

TEST(GammaCorrector, LeavesOtherFormatsAndMismatchedFramesUnwritten) {
  const auto effect = MakeGamma();
  const FrameInfo info = host::StillFrameInfo();
  struct Case {
    uint32_t source_format, destination_format;
    int32_t source_bpp, destination_bpp;
    int32_t scope;  // a frame the effect can draw into gets its scope
  };
  // The first rows are formats the effect does not process, the middle ones differ between source
  // and destination, and the last two pair a known format with the wrong pixel size.
  const Case cases[] = {
      {2, 2, 4, 4, 3},
      {5, 5, 16, 16, 3},
      {kFormatGray8, kFormatGray8, 1, 1, 3},
      {kFormatGrayF, kFormatGrayF, 4, 4, 3},
      {kFormatBGRAF, kFormatBGRA8, 16, 4, 0},  // a float source into an 8-bit frame
      {kFormatBGRA8, kFormatBGRAF, 4, 16, 0},
      {kFormatBGRA8, kFormatARGB8, 4, 4, 0},
      {kFormatBGRA8, kFormatBGRA8, 1, 1, 3},  // a format whose pixels are not four bytes
      {kFormatBGRAF, kFormatBGRAF, 4, 4, 3},
  };
  for (const Case& c : cases) {
    const host::ComPtr<host::VideoHost> video_host(new host::VideoHost());
    video_host->SetParamValues(Values(0.3f, 0.4f, c.scope));
    // Both buffers have room for 16 bytes a pixel, the largest size in the cases. The destination
    // is filled with 0xA5 and the source with 7, so even a plain copy would show.
    std::vector<uint8_t> in(64 * 64 * 16, 7), dst(64 * 64 * 16, 0xA5);
    const HostFrame source{in.data(),       64, 64, 64 * c.source_bpp, c.source_bpp, {},
                           c.source_format, 1};
    HostFrame destination{
        dst.data(), 64, 64, 64 * c.destination_bpp, c.destination_bpp, {}, c.destination_format, 1};
    // Leaving the frame alone still counts as success: the call must return true although nothing
    // is written.
    EXPECT_TRUE(effect->ProcessFrame(video_host.get(), &source, nullptr, &destination, &info));
    EXPECT_EQ(std::count(dst.begin(), dst.end(), 0xA5), static_cast<long>(dst.size()))
        << "formats " << c.source_format << " -> " << c.destination_format;
  }
}

// Values and frames a host may send: every call answers, writes only inside the
// destination (the sanitizer builds check that) and holds sliders to their range.
TEST(GammaCorrector, SurvivesHostileValuesAndFrames) {
  const host::Frame gradient = Gradient(31, 17);
  struct Setting {
    float expand, compress;
    int32_t scope;
    float same_as_expand, same_as_compress;  // the held values
  };
  // The held values are what the effect must fall back to: 5 and -3 go to the nearest ends, 1 and
  // 0, the infinities likewise, and NaN goes to the neutral end of each slider, 1 for expand and 0
  // for compress.
  const Setting settings[] = {
      {kNaN, kNaN, 1, 1.0f, 0.0f},  {5.0f, -3.0f, 2, 1.0f, 0.0f}, {-kInf, kInf, 3, 0.0f, 1.0f},
      {0.5f, 0.5f, -1, 0.5f, 0.5f}, {0.5f, 0.5f, 99, 0.5f, 0.5f},
  };
  const auto effect = MakeGamma();
  for (const Setting& s : settings) {
    host::Frame held, wild;
    // Choices -1 and 99 show no scope, so their reference frame is rendered with choice 0.
    const int32_t shown = ScopeOfGammaChoice(s.scope) == ScopeType::Off ? 0 : s.scope;
    ASSERT_TRUE(keytest::RunCPU(effect.get(), Values(s.same_as_expand, s.same_as_compress, shown),
                                gradient, &held));
    ASSERT_TRUE(
        keytest::RunCPU(effect.get(), Values(s.expand, s.compress, s.scope), gradient, &wild));
    EXPECT_EQ(keytest::Compare(held, wild).worst, 0.0f) << s.expand << ", " << s.compress;
  }
  FrameInfo field = host::StillFrameInfo();
  field.flags |= kFrameFieldBased;
  field.field_code = 1;
  FrameInfo odd = host::StillFrameInfo();
  odd.field_code = 7;
  FrameInfo wide = host::StillFrameInfo();
  wide.pixel_aspect = 1e30;
  FrameInfo nan_aspect = host::StillFrameInfo();
  nan_aspect.pixel_aspect = std::numeric_limits<double>::quiet_NaN();
  // The sizes straddle the point where a box fits. On 12 x 10 a box of 6 x 5 with its 5-pixel
  // margins takes 11 of the 12 columns and all 10 rows; a single row or column leaves no room.
  const int32_t sizes[][2] = {{1, 1}, {7, 1}, {1, 9}, {12, 10}, {13, 11}, {400, 30}};
  for (const auto& size : sizes)
    for (const uint32_t format : {kFormatBGRA8, kFormatARGBF})
      for (const FrameInfo& info : {host::StillFrameInfo(), field, odd, wide, nan_aspect})
        for (const int32_t scope : {1, 2, 3}) {
          const host::Frame source = keytest::AsFormat(Gradient(size[0], size[1]), format);
          host::Frame out;
          EXPECT_TRUE(keytest::RunCPU(effect.get(), Values(0.2f, 0.9f, scope), source, &out, info));
        }
  // A host without memory still gets the corrected picture, without the scope.
  host::Frame out, plain;
  // Failing to get memory must not fail the call, so the result is compared with a render that
  // never asked for a scope.
  ASSERT_TRUE(keytest::RunCPU(effect.get(), Values(0.2f, 0.9f, 3), gradient, &out,
                              host::StillFrameInfo(), true));
  ASSERT_TRUE(keytest::RunCPU(effect.get(), Values(0.2f, 0.9f, 0), gradient, &plain));
  EXPECT_EQ(keytest::Compare(out, plain).worst, 0.0f);
  // Missing arguments are refused.
  const HostFrame in = gradient.ToHostFrame();
  HostFrame to = out.ToHostFrame();
  const FrameInfo info = host::StillFrameInfo();
  const host::ComPtr<host::VideoHost> video_host(new host::VideoHost());
  // Each call drops one required argument and keeps the rest, so each refusal has a single cause.
  // The third argument is null throughout and is not that cause, since the format test above
  // passes null there and succeeds.
  EXPECT_FALSE(effect->ProcessFrame(nullptr, &in, nullptr, &to, &info));
  EXPECT_FALSE(effect->ProcessFrame(video_host.get(), nullptr, nullptr, &to, &info));
  EXPECT_FALSE(effect->ProcessFrame(video_host.get(), &in, nullptr, nullptr, &info));
  EXPECT_FALSE(effect->ProcessFrame(video_host.get(), &in, nullptr, &to, nullptr));
}

}  // namespace
