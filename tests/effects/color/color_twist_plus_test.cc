// "Video Tuneup Plus" on the CPU: its tables, the colour matrix against the sliders'
// formulas, the twist on every pixel format, the scope box and the three-scope panel, and
// the frames and values a host may send.

#include "effects/color/color_twist_plus.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "effects/color/video_scope.h"
#include "host/frame.h"
#include "imageops/compositing.h"
#include "imageops/image_copies.h"
#include "tests/effects/builtin/key_test_support.h"
#include "tests/support/effect_texts.h"

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

host::ComPtr<IVideoGPUEffect> MakeTuneup() {
  return host::ComPtr<IVideoGPUEffect>(EffectObject<CColorTwistPlus>::Create());
}

// The stored values of one frame: the sliders and the scope choice.
std::vector<ParamValue> Values(const TuneupSliders& s, int32_t scopes = kScopesNone) {
  std::vector<ParamValue> values(kTuneupParams);
  // The order here must follow the parameter indices, since the loop below stores entry i as
  // parameter i and stops at kVideoScopes, the one parameter held as a choice instead of a float.
  const float sliders[] = {s.contrast, s.centre, s.brightness, s.saturation, s.hue};
  for (uint32_t i = 0; i < kVideoScopes; ++i) {
    values[i].type = kParamFloat;
    values[i].payload.slider = sliders[i];
  }
  values[kVideoScopes].type = kParamChoice;
  values[kVideoScopes].payload.choice = scopes;
  return values;
}

// What a colour (alpha-last channel order) becomes by the sliders' formulas, one step
// after another as a pixel passes them, hue aside (the hue slider stays at 0.5).
void ByFormulas(const TuneupSliders& s, bool eight_bit, const double in[3], double out[3]) {
  // The defaults are not quite neutral: contrast 0.5 gives 0.46 * 0.46 * 3.8 + 0.2 = 1.00408. The
  // gain is smallest at contrast 0.04, where it is 0.2, and rises again slightly to 0.20608 at 0.
  const double k = (s.contrast - 0.04) * (s.contrast - 0.04) * 3.8 + 0.2;
  // The two scales are not exact multiples of each other. Both give 0 at brightness 0.5, but full
  // brightness adds 256 to an 8-bit sample and 1.0, which is 255 on that scale, to a float one.
  const double b = eight_bit ? 512.0 * s.brightness - 256.0 : 2.0 * s.brightness - 1.0;
  const double c = (eight_bit ? 255.0 : 1.0) * s.centre;
  // The exponent is log2(3), so 0.5 gives 3 * (1/3) = 1 and leaves colours as they are, 0 gives 0
  // and 1 gives 3.
  const double sat = 3.0 * std::pow(s.saturation, 1.58496);
  // The weights add up to 1, so a grey input has itself as luma and passes the saturation step
  // unchanged.
  const double w[3] = {0.3086, 0.6094, 0.0820};
  const double luma = w[0] * in[0] + w[1] * in[1] + w[2] * in[2];
  // Brightness goes in before the contrast gain and is multiplied by it; the centre is taken off
  // before the gain and put back after, so it is the level contrast leaves in place. Nothing is
  // clamped here, because the result is compared with the bare matrix.
  for (int j = 0; j < 3; ++j) out[j] = k * (sat * in[j] + (1.0 - sat) * luma + b - c) + c;
}

TEST(VideoTuneupPlus, AnswersItsTables) {
  const auto effect = MakeTuneup();
  EXPECT_STREQ(effect->GetName(), "Video Tuneup Plus");
  EXPECT_EQ(effect->GetFlags(), 0x23C1u);
  ParamInfo info{};
  ASSERT_TRUE(effect->GetParamInfo(kContrastCenter, &info));
  EXPECT_EQ(info.type, kParamFloat);
  EXPECT_EQ(info.default_value.slider, 0.5f);
  EXPECT_EQ(info.data.range.minimum, -100.0f);
  EXPECT_EQ(info.data.range.maximum, 100.0f);
  EXPECT_EQ(info.x, 66);
  info = ParamInfo{};
  ASSERT_TRUE(effect->GetParamInfo(kVideoScopes, &info));
  EXPECT_EQ(info.type, kParamChoice);
  ASSERT_EQ(info.data.choice.count, 5);
  EXPECT_STREQ(info.data.choice.names[1], "Vector (color)");
  EXPECT_STREQ(info.data.choice.names[4], "All Three");
  EXPECT_EQ(info.y, 197);
  // Valid parameter indices are 0 to 5, so 6 is the first one refused.
  EXPECT_FALSE(effect->GetParamInfo(6, &info));

  EXPECT_STREQ(effect->GetPresetName(4), "B&W Bloom");
  EXPECT_STREQ(effect->GetPresetName(13), "Washed Out");
  // Presets run from 0 to 13. The null name marks the end, which is what a loop over all presets
  // stops on.
  EXPECT_EQ(effect->GetPresetName(14), nullptr);
  ParamPayload slot{};
  ASSERT_TRUE(effect->GetPresetValue(8, kBrightness, &slot));  // "Darken"
  EXPECT_EQ(slot.slider, 0.355f);
  ASSERT_TRUE(effect->GetPresetValue(11, kVideoScopes, &slot));  // "Show All Scopes"
  EXPECT_EQ(slot.choice, kScopesAllThree);
  ASSERT_TRUE(effect->GetPresetValue(7, kHue, &slot));  // "Brighten"
  EXPECT_EQ(slot.slider, 0.495f);
  // Both indices are checked, the preset and the parameter, and a null slot is refused even when
  // they are valid.
  EXPECT_FALSE(effect->GetPresetValue(14, 0, &slot));
  EXPECT_FALSE(effect->GetPresetValue(0, 6, &slot));
  EXPECT_FALSE(effect->GetPresetValue(0, 0, nullptr));

  void* out = nullptr;
  ASSERT_EQ(effect->QueryInterface(IID_IParamToolTip, &out), S_OK);
  auto* tips = static_cast<IParamToolTip*>(out);
  // The interface is offered although it has no tip to give. The loop goes one past the last
  // parameter, so index 6 has to answer null as well.
  for (uint32_t i = 0; i < 7; ++i) EXPECT_EQ(tips->GetToolTip(i), nullptr);
  // A successful QueryInterface hands over a reference of its own, which has to be given back
  // here.
  tips->Release();
  // The object is used through IVideoGPUEffect throughout, yet it does not answer to that
  // identifier. The out pointer still holds the earlier interface at this point, so the null check
  // below shows that a refusal clears it.
  EXPECT_EQ(effect->QueryInterface(IID_IVideoGPUEffect, &out), E_NOINTERFACE);
  EXPECT_EQ(out, nullptr);
}

TEST(VideoTuneupPlus, ItsTextsAreInTheLanguageFile) {
  // The temporary ComPtr lives until the end of the full expression, so the raw pointer stays
  // valid for the whole call.
  test_support::ExpectTextsInLanguageFile(MakeTuneup().get());
}

TEST(VideoTuneupPlus, TheMatrixFollowsTheSlidersFormulas) {
  struct Case {
    const char* name;
    TuneupSliders sliders;
    bool eight_bit;
  };
  // Hue stays at 0.5 in each case because ByFormulas has no hue step; any other value would make
  // the two sides differ.
  const Case cases[] = {
      {"defaults, 8-bit", {}, true},
      {"defaults, float", {}, false},
      {"contrast about a low centre", {0.75f, 0.25f, 0.5f, 0.5f, 0.5f}, true},
      {"flat contrast, high centre, float", {0.1f, 0.9f, 0.5f, 0.5f, 0.5f}, false},
      {"brightest", {0.5f, 0.5f, 1.0f, 0.5f, 0.5f}, true},
      {"darkest, float", {0.5f, 0.5f, 0.0f, 0.5f, 0.5f}, false},
      {"grey", {0.5f, 0.5f, 0.5f, 0.0f, 0.5f}, true},
      {"most saturated", {0.5f, 0.5f, 0.5f, 1.0f, 0.5f}, false},
      {"everything at once", {0.9f, 0.3f, 0.6f, 0.7f, 0.5f}, true},
      {"contrast and saturation at 0", {0.0f, 0.0f, 0.2f, 0.0f, 0.5f}, false},
  };
  // The twist is linear plus an offset, so black fixes the offsets and the three pure channels fix
  // the nine factors. The last colour checks that they add up in a mixture.
  const double colours[][3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0.2, 0.5, 0.9}};
  for (const Case& c : cases) {
    float twist[3][4];
    // The result has one row per output channel: three factors and, in the fourth column, an
    // offset on the scale of the samples. The matrix therefore has to be built for the same scale
    // as the input, 255 or 1.
    ColorTwistOf(TuneupMatrix(c.sliders, c.eight_bit), twist);
    const double scale = c.eight_bit ? 255.0 : 1.0;
    for (const auto& colour : colours) {
      const double in[3] = {colour[0] * scale, colour[1] * scale, colour[2] * scale};
      double expected[3];
      ByFormulas(c.sliders, c.eight_bit, in, expected);
      for (int i = 0; i < 3; ++i) {
        const double got =
            twist[i][0] * in[0] + twist[i][1] * in[1] + twist[i][2] * in[2] + twist[i][3];
        // The tolerance grows with the scale, to 0.051 for 8-bit and 0.0002 for float. Results may
        // lie outside the sample range: black at contrast 0.75 about centre 0.25 gives 2.11558 *
        // (0 - 63.75) + 63.75 = -71.1.
        EXPECT_NEAR(got, expected[i], 2e-4 * scale) << c.name << ", channel " << i;
      }
    }
  }
}

TEST(VideoTuneupPlus, TheHueStepTurnsColoursAboutGrey) {
  // The identity at 0.5; +180 and -180 degrees alike.
  ColorMatrix plain = IdentityColorMatrix();
  // A rotation by zero must leave the identity alone, so the hue step adds nothing of its own when
  // the slider is in the middle.
  HueRotateColorMatrix(plain, 0.0f);
  for (int i = 0; i < 5; ++i)
    for (int j = 0; j < 5; ++j) EXPECT_NEAR(plain.m[i][j], i == j ? 1.0f : 0.0f, 1e-6f);
  const ColorMatrix low = TuneupMatrix({0.5f, 0.5f, 0.5f, 0.5f, 0.0f}, false);
  const ColorMatrix high = TuneupMatrix({0.5f, 0.5f, 0.5f, 0.5f, 1.0f}, false);
  for (int i = 0; i < 5; ++i)
    for (int j = 0; j < 5; ++j) EXPECT_NEAR(low.m[i][j], high.m[i][j], 1e-5f);

  // At 0.75 (-90 degrees) pure channels land where the step puts them, before clamping.
  float twist[3][4];
  ColorTwistOf(TuneupMatrix({0.5f, 0.5f, 0.5f, 0.5f, 0.75f}, false), twist);
  // The lambda holds twist by reference, so after twist is filled again for the grey check below,
  // the same lambda applies the new matrix.
  const auto apply = [&](float c0, float c1, float c2, int i) {
    return twist[i][0] * c0 + twist[i][1] * c1 + twist[i][2] * c2 + twist[i][3];
  };
  // These are fixed results, as ByFormulas leaves hue out. They include the default gain of
  // 1.00408 about 0.5. Channel 0 alone at full strength gives 0.037, -0.539 and 0.619; in a
  // finished frame the negative one would be held at 0.
  const float first[3] = {0.037f, -0.539f, 0.619f};
  const float last[3] = {-1.058f, 0.105f, -0.472f};
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(apply(1, 0, 0, i), first[i], 1e-3f) << i;
    EXPECT_NEAR(apply(0, 0, 1, i), last[i], 1e-3f) << i;
  }
  // Grey stays nearly grey at any angle.
  ColorTwistOf(TuneupMatrix({0.5f, 0.5f, 0.5f, 0.5f, 0.3f}, false), twist);
  const float g0 = apply(0.5f, 0.5f, 0.5f, 0);
  // Grey is not kept exactly: 0.02 allows the channels to part by about 5 steps of an 8-bit
  // sample.
  for (int i = 1; i < 3; ++i) EXPECT_NEAR(apply(0.5f, 0.5f, 0.5f, i), g0, 0.02f);
}

// A frame whose pixels differ, with alpha varying too (alpha-last order, format 0).
host::Frame Textured(int32_t w, int32_t h) {
  host::Frame bgra;
  bgra.Allocate(w, h, kFormatBGRA8, host::RowOrder::kTopDown);
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) {
      uint8_t* p = bgra.PictureRow(y) + 4 * x;
      // The casts keep the low eight bits, so the pattern wraps instead of saturating: x = 36, y =
      // 8 gives 260, stored as 4. Frames of any size get valid bytes.
      p[0] = static_cast<uint8_t>(x * 7 + y);
      p[1] = static_cast<uint8_t>(y * 5 + x);
      p[2] = static_cast<uint8_t>(x * 3 + y * 11);
      p[3] = static_cast<uint8_t>(255 - x - y);
    }
  return bgra;
}

// Only the two four-channel float formats count. kFormatGrayF answers false, so a caller that
// derives 16 or 4 bytes per pixel from this must not pass it.
bool IsFloat(uint32_t format) {
  return format == kFormatBGRAF || format == kFormatARGBF;
}

// Channel index in memory of alpha-last channel c.
int MemoryChannel(uint32_t format, int c) {
  // Alpha-first formats hold the four channels in fully reversed order, so colour channel 0 is at
  // index 3 and alpha, channel 3, at index 0.
  return format == kFormatARGB8 || format == kFormatARGBF ? 3 - c : c;
}

TEST(VideoTuneupPlus, TwistsEveryFormatAndKeepsTheSourceAlpha) {
  const TuneupSliders settings[] = {
      {},
      {0.65f, 0.25f, 0.5f, 0.45f, 0.5f},
      {0.9f, 0.3f, 0.6f, 0.8f, 0.62f},
  };
  for (const TuneupSliders& s : settings) {
    for (const uint32_t format : {kFormatBGRA8, kFormatARGB8, kFormatBGRAF, kFormatARGBF}) {
      for (const auto order : {host::RowOrder::kTopDown, host::RowOrder::kBottomUp}) {
        // 37 columns: whole vector steps and a remainder in every row.
        const host::Frame source = keytest::AsFormat(Textured(37, 9), format, order);
        host::Frame out;
        const auto effect = MakeTuneup();
        ASSERT_TRUE(keytest::RunCPU(effect.get(), Values(s), source, &out));
        const bool is_float = IsFloat(format);
        float twist[3][4];
        // The expected values come from the effect's own matrix, which lets the third setting turn
        // the hue. The matrix itself is checked against the formulas in a separate test; this one
        // checks how it is applied to pixels.
        ColorTwistOf(TuneupMatrix(s, !is_float), twist);
        // Sample reports float frames on a 0 to 255 scale too, while their matrix works on 0 to 1,
        // so samples are scaled down before the twist and the result is scaled back up.
        const double scale = is_float ? 1.0 / 255.0 : 1.0;
        for (int32_t y = 0; y < 9; ++y)
          for (int32_t x = 0; x < 37; ++x) {
            double in[3];
            for (int c = 0; c < 3; ++c)
              in[c] = keytest::Sample(source, x, y, MemoryChannel(format, c)) * scale;
            for (int i = 0; i < 3; ++i) {
              double expected =
                  twist[i][0] * in[0] + twist[i][1] * in[1] + twist[i][2] * in[2] + twist[i][3];
              // The clamp comes last, after the whole sum, so intermediate values may leave the
              // range and return.
              expected = std::clamp(expected / scale, 0.0, 255.0);
              const float got = keytest::Sample(out, x, y, MemoryChannel(format, i));
              // An 8-bit result rounded to nearest is at most half a step from the exact value;
              // one that was cut off instead could miss by nearly a whole step and would fail.
              ASSERT_NEAR(got, expected, is_float ? 1e-3 : 0.5 + 1e-3)
                  << "format " << format << " at " << x << ", " << y << " channel " << i;
            }
            const int a = MemoryChannel(format, 3);
            // Alpha is compared exactly, with no tolerance, because it must be carried over and
            // not computed. It varies from pixel to pixel in Textured, so writing a constant 255
            // would fail.
            ASSERT_EQ(keytest::Sample(out, x, y, a), keytest::Sample(source, x, y, a));
          }
      }
    }
  }
}

TEST(VideoTuneupPlus, DefaultsScaleAboutTheMiddleByAHair) {
  host::Frame grey;
  grey.Allocate(256, 1, kFormatBGRA8, host::RowOrder::kTopDown);
  // Pixel v has all four bytes set to v, alpha included, so the column number is also the grey
  // level.
  for (int v = 0; v < 256; ++v) std::memset(grey.PictureRow(0) + 4 * v, v, 4);
  host::Frame out;
  const auto effect = MakeTuneup();
  ASSERT_TRUE(keytest::RunCPU(effect.get(), Values({}), grey, &out));
  for (int v = 0; v < 256; ++v) {
    // The default gain moves a level by 0.00408 * (v - 127.5), which crosses a rounding boundary
    // only near the ends. Level 4 becomes 3.496 and rounds to 3, while 5 becomes 4.5002 and stays
    // 5. Levels 0 and 255 would move outwards too but are held by the clamp.
    const int expected = v >= 1 && v <= 4 ? v - 1 : (v >= 251 && v <= 254 ? v + 1 : v);
    for (int c = 0; c < 3; ++c) EXPECT_EQ(out.PictureRow(0)[4 * v + c], expected) << v;
  }
  // Contrast 0.75 about 0.25: k = 2.11558 about 63.75.
  ASSERT_TRUE(keytest::RunCPU(effect.get(), Values({0.75f, 0.25f, 0.5f, 0.5f, 0.5f}), grey, &out));
  EXPECT_EQ(out.PictureRow(0)[4 * 0], 0);
  // 2.11558 * (100 - 63.75) + 63.75 = 140.44, which rounds to 140. The same sum gives -71.1 for
  // level 0 and 468.3 for level 255, so those two check the clamp.
  EXPECT_EQ(out.PictureRow(0)[4 * 100], 140);
  EXPECT_EQ(out.PictureRow(0)[4 * 255], 255);
  // On float, black drops below 0 and is held there.
  const host::Frame black = keytest::AsFormat(grey, kFormatBGRAF);
  ASSERT_TRUE(keytest::RunCPU(effect.get(), Values({}), black, &out));
  // The unclamped value is 1.00408 * (0 - 0.5) + 0.5 = -0.00204.
  EXPECT_EQ(reinterpret_cast<const float*>(out.PictureRow(0))[0], 0.0f);
}

// Every output sample of a grey ramp through the settings, alpha-last channel 0.
std::vector<float> RampThrough(const TuneupSliders& s, uint32_t format) {
  host::Frame grey;
  grey.Allocate(256, 1, kFormatBGRA8, host::RowOrder::kTopDown);
  for (int v = 0; v < 256; ++v) std::memset(grey.PictureRow(0) + 4 * v, v, 4);
  host::Frame out;
  const auto effect = MakeTuneup();
  // EXPECT is needed here because the ASSERT macros return without a value, which does not compile
  // in a function that returns one.
  EXPECT_TRUE(keytest::RunCPU(effect.get(), Values(s), keytest::AsFormat(grey, format), &out));
  std::vector<float> samples;
  for (int v = 0; v < 256; ++v)
    for (int c = 0; c < 3; ++c)
      samples.push_back(keytest::Sample(out, v, 0, MemoryChannel(format, c)));
  return samples;
}

TEST(VideoTuneupPlus, SlidersAtTheirLimitsSaturateAndNeverWrap) {
  const TuneupSliders limits[] = {
      {1.0f, 0.5f, 0.5f, 1.0f, 0.5f},  {1.0f, 0.0f, 1.0f, 1.0f, 0.0f},
      {1.0f, 1.0f, 0.0f, 1.0f, 1.0f},  {0.0f, 0.0f, 0.0f, 0.0f, 0.5f},
      {1.0f, 0.5f, 0.5f, 0.0f, 0.75f},
  };
  for (const TuneupSliders& s : limits)
    for (const uint32_t format : {kFormatBGRA8, kFormatBGRAF}) {
      const std::vector<float> samples = RampThrough(s, format);
      for (float v : samples) {
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 255.0f + 1e-3f);
      }
      // A grey ramp through a contrast and brightness change stays in order: nothing
      // wraps around from white to black.
      if (s.saturation == 0.0f || s.hue == 0.5f) {
        // RampThrough stores three samples per grey level, so the entry three places back is the
        // same channel one level darker. The order is asked for only where the hue slider has no
        // effect: at its middle, or with saturation 0. The small allowance covers float rounding.
        for (size_t i = 3; i < samples.size(); ++i) ASSERT_GE(samples[i] + 1e-3f, samples[i - 3]);
      }
    }
  // Brightest and darkest brightness at full contrast.
  for (float v : RampThrough({1.0f, 0.5f, 1.0f, 0.5f, 0.5f}, kFormatBGRA8)) EXPECT_EQ(v, 255.0f);
  // Full contrast has a gain of 3.70208. Even white ends far below zero here: 3.70208 * (255 - 256
  // - 127.5) + 127.5 = -348.2. With brightness 1 above, black reaches 603.2 in the same way.
  for (float v : RampThrough({1.0f, 0.5f, 0.0f, 0.5f, 0.5f}, kFormatBGRA8)) EXPECT_EQ(v, 0.0f);
}

TEST(VideoTuneupPlus, SaturationZeroGivesGreyWhateverTheHue) {
  for (const float hue : {0.0f, 0.3f, 0.5f, 0.9f}) {
    // Float frames keep small differences between channels that rounding to 8 bits would hide; the
    // tolerance below is on the 0 to 255 scale of Sample.
    const host::Frame source = keytest::AsFormat(Textured(16, 4), kFormatBGRAF);
    host::Frame out;
    const auto effect = MakeTuneup();
    ASSERT_TRUE(keytest::RunCPU(effect.get(), Values({0.5f, 0.5f, 0.5f, 0.0f, hue}), source, &out));
    for (int32_t y = 0; y < 4; ++y)
      for (int32_t x = 0; x < 16; ++x) {
        EXPECT_NEAR(keytest::Sample(out, x, y, 0), keytest::Sample(out, x, y, 1), 1e-3f) << hue;
        EXPECT_NEAR(keytest::Sample(out, x, y, 0), keytest::Sample(out, x, y, 2), 1e-3f) << hue;
      }
  }
}

TEST(VideoTuneupPlus, SliderValuesOutOfRangeAreHeldAndNaNsGiveTheDefaults) {
  const host::Frame source = Textured(24, 6);
  // A new effect for each run means that no state from one set of sliders can reach the next
  // result.
  const auto run = [&](const TuneupSliders& s) {
    host::Frame out;
    const auto effect = MakeTuneup();
    EXPECT_TRUE(keytest::RunCPU(effect.get(), Values(s), source, &out));
    return out;
  };
  const host::Frame defaults = run({});
  // NaN needs a rule of its own, since each ordered comparison with it is false and a plain range
  // check would not catch it. It has to give the slider's default, not either limit.
  EXPECT_EQ(keytest::Compare(run({kNaN, kNaN, kNaN, kNaN, kNaN}), defaults).worst, 0.0f);
  // The pictures must be identical: an infinity, a huge number and a value just past the range all
  // act as the limit itself. The next check does the same for the lower end.
  EXPECT_EQ(keytest::Compare(run({kInf, 1e30f, 7.0f, kInf, 2.0f}), run({1, 1, 1, 1, 1})).worst,
            0.0f);
  EXPECT_EQ(keytest::Compare(run({-kInf, -1e30f, -7.0f, -kInf, -2.0f}), run({0, 0, 0, 0, 0})).worst,
            0.0f);
}

TEST(VideoTuneupPlus, FloatSamplesOutsideTheRangeAreHeldAndAlphaIsNot) {
  host::Frame source;
  source.Allocate(4, 1, kFormatARGBF, host::RowOrder::kTopDown);
  float* p = reinterpret_cast<float*>(source.PictureRow(0));
  // Alpha comes first in each group of four, so the alphas are 1.5, -0.25, 0.5 and NaN. The colour
  // samples of the first two pixels include a NaN, both infinities and 2.0.
  const float in[16] = {1.5f, kNaN, 0.5f, kInf, -0.25f, -kInf, 2.0f, 0.5f,
                        0.5f, 0.2f, 0.4f, 0.6f, kNaN,   0.1f,  0.1f, 0.1f};
  std::memcpy(p, in, sizeof in);
  host::Frame out;
  const auto effect = MakeTuneup();
  ASSERT_TRUE(keytest::RunCPU(effect.get(), Values({}), source, &out));
  const float* q = reinterpret_cast<const float*>(out.PictureRow(0));
  for (int x = 0; x < 4; ++x) {
    for (int c = 1; c < 4; ++c) {
      // A NaN fails this comparison as well, so the check also shows that NaN colour samples were
      // replaced by a number.
      EXPECT_GE(q[4 * x + c], 0.0f) << x;
      EXPECT_LE(q[4 * x + c], 1.0f) << x;
    }
    // NaN is unequal to itself, so a kept NaN has to be recognised with isnan; the other alphas
    // must come back exactly, even those outside 0 to 1.
    if (std::isnan(in[4 * x]))
      EXPECT_TRUE(std::isnan(q[4 * x]));
    else
      EXPECT_EQ(q[4 * x], in[4 * x]);
  }
}

// The CPU path over a frame inside a larger buffer whose margins are marked; true when no
// marked byte outside the frame changed.
bool LeavesTheMarginsAlone(int32_t w, int32_t h, uint32_t format, int32_t scopes, bool top_down,
                           const FrameInfo& info, int32_t source_w = -1, int32_t source_h = -1) {
  const int32_t bpp = IsFloat(format) ? 16 : 4;
  const int32_t margin = 8;
  // The margin is counted in pixels on both sides. A 9-pixel row of 4-byte pixels has a stride of
  // (9 + 16) * 4 = 100 bytes, and the frame starts 8 * 100 + 32 = 832 bytes into the buffer.
  const int32_t stride = (w + 2 * margin) * bpp;
  std::vector<uint8_t> buffer(static_cast<size_t>(stride) * (h + 2 * margin), 0xA7);
  uint8_t* first = buffer.data() + margin * stride + margin * bpp;
  for (int32_t y = 0; y < h; ++y)
    std::memset(first + y * stride, 0x40, static_cast<size_t>(w) * bpp);
  const host::Frame source =
      keytest::AsFormat(Textured(source_w < 0 ? w : source_w, source_h < 0 ? h : source_h), format);
  const HostFrame in = source.ToHostFrame();
  // The stride is positive for both row orders and only the flag differs, so the same block of
  // memory is the frame in either case.
  HostFrame out{first, w, h, stride, bpp, {}, format, static_cast<uint8_t>(top_down ? 1 : 0)};
  const host::ComPtr<host::VideoHost> video_host(new host::VideoHost());
  video_host->SetParamValues(Values({0.6f, 0.4f, 0.55f, 0.7f, 0.45f}, scopes));
  const auto effect = MakeTuneup();
  // The return value is left unchecked on purpose of the helper: whether the call renders or
  // refuses, the margins must stay as they were.
  effect->ProcessFrame(video_host.get(), &in, nullptr, &out, &info);
  for (int32_t y = 0; y < h + 2 * margin; ++y)
    for (int32_t x = 0; x < stride; ++x) {
      // x counts bytes here, not pixels, so the column limits are multiplied by the pixel size.
      const bool inside =
          y >= margin && y < margin + h && x >= margin * bpp && x < (margin + w) * bpp;
      if (!inside && buffer[static_cast<size_t>(y) * stride + x] != 0xA7) return false;
    }
  return true;
}

TEST(VideoTuneupPlus, NoScopeWritesOutsideTheFrame) {
  FrameInfo wide = host::StillFrameInfo();
  wide.flags |= kFramePixelAspectValid;
  // Any size derived from such an aspect ends up far larger than the frame or shrinks to nothing.
  // The NaN variant below goes past comparisons meant to bound it.
  wide.pixel_aspect = 1e6;
  FrameInfo nan_aspect = wide;
  nan_aspect.pixel_aspect = std::numeric_limits<double>::quiet_NaN();
  FrameInfo field = host::StillFrameInfo();
  field.field_code = 1;
  struct Case {
    int32_t w, h;
    FrameInfo info;
    // A value of -1 means the source has the size of the destination. The 200 x 60 case sets its
    // own, with a source smaller than the destination both ways.
    int32_t source_w = -1, source_h = -1;
  };
  const Case cases[] = {
      {1, 1, host::StillFrameInfo()},
      {2, 1, host::StillFrameInfo()},
      {1, 9, host::StillFrameInfo()},
      {9, 7, host::StillFrameInfo()},
      {23, 14, field},
      {64, 36, wide},
      {64, 36, nan_aspect},
      {200, 60, host::StillFrameInfo(), 120, 30},
      {120, 200, host::StillFrameInfo()},
  };
  // The choices 5, -1 and 1000 lie outside the five entries 0 to 4, so a stored value that names
  // no scope is covered along with the valid ones.
  for (const Case& c : cases)
    for (const int32_t scopes : {1, 2, 3, 4, 5, -1, 1000})
      for (const uint32_t format : {kFormatBGRA8, kFormatARGBF})
        for (const bool top_down : {false, true})
          EXPECT_TRUE(LeavesTheMarginsAlone(c.w, c.h, format, scopes, top_down, c.info, c.source_w,
                                            c.source_h))
              << c.w << " x " << c.h << " scopes " << scopes << " format " << format;
}

TEST(VideoTuneupPlus, OneScopeSitsInTheBottomRightCorner) {
  struct Case {
    int32_t w, h;
    int32_t choice;
    ScopeType type;
    bool top_down;
    int32_t box_w, box_h;
  };
  // The boxes are half the frame height, 50 of 100; the vectorscope is 1.33 times as wide, 66.5
  // cut to 66, and the other two are 62 wide. In the 100 x 200 frame half the height would need
  // 133 columns, so the width is halved to 50 and the height is 50 / 1.33, cut to 37.
  const Case cases[] = {
      {200, 100, kScopesWaveform, ScopeType::Waveform, false, 62, 50},
      {200, 100, kScopesHistogram, ScopeType::Histogram, true, 62, 50},
      {200, 100, kScopesVector, ScopeType::VectorColor, false, 66, 50},
      // Narrower than the scope: half the width, the height from the aspect.
      {100, 200, kScopesVector, ScopeType::VectorColor, true, 50, 37},
  };
  for (const Case& c : cases) {
    const host::RowOrder order = c.top_down ? host::RowOrder::kTopDown : host::RowOrder::kBottomUp;
    const host::Frame source = keytest::AsFormat(Textured(c.w, c.h), kFormatBGRA8, order);
    host::Frame plain, scoped;
    const auto effect = MakeTuneup();
    ASSERT_TRUE(keytest::RunCPU(effect.get(), Values({}), source, &plain));
    ASSERT_TRUE(keytest::RunCPU(effect.get(), Values({}, c.choice), source, &scoped));
    // The expected picture: the scope of the corrected frame in a box of its own,
    // composed 5 pixels in from the bottom-right corner, upright.
    MemoryAllocator allocator;
    // The buffers are declared after the allocator and so are destroyed before it, which matters
    // for box, whose memory comes from it.
    ImageBuffer frame, box, corner;
    HostFrame host_frame = plain.ToHostFrame();
    // The frame buffer is attached to the pixels of plain, not a copy, so what is composed into
    // corner below changes plain itself.
    ASSERT_TRUE(frame.AttachHostFrame(&host_frame));
    ASSERT_TRUE(box.Allocate(c.box_w, c.box_h, 4, &allocator, kFormatBGRA8, 0));
    const FrameInfo info = host::StillFrameInfo();
    // The scope has to be drawn before the box is composed, or it would measure a picture that
    // already contains it.
    DrawScope(frame, box, &allocator, c.type, &info);
    const int32_t x = c.w - c.box_w - 5;
    // Rows are counted in memory. In a bottom-up frame the bottom edge comes first, so the box
    // starts at row 5; in the 100 x 200 top-down case it starts at 200 - 37 - 5 = 158.
    const int32_t y = frame.top_down ? c.h - c.box_h - 5 : 5;
    corner.AttachSubRect(frame, x, y, c.box_w, c.box_h, 0);
    AlphaCompositeImages(&box, &corner, &corner, false);
    // The flip comes after compositing and turns the whole corner, including whatever of the frame
    // shows through the box.
    if (frame.top_down) FlipVertical(&corner);
    EXPECT_EQ(keytest::Compare(plain, scoped).worst, 0.0f) << c.w << " x " << c.h;
  }
}

TEST(VideoTuneupPlus, AllThreeLaysOutThePanelByTheFrameSize) {
  const uint8_t red[4] = {0, 0, 255, 255};
  for (const bool top_down : {false, true}) {
    host::Frame source = keytest::Uniform(1920, 1080, kFormatBGRA8, red);
    if (!top_down) source = keytest::AsFormat(source, kFormatBGRA8, host::RowOrder::kBottomUp);
    host::Frame out;
    const auto effect = MakeTuneup();
    ASSERT_TRUE(keytest::RunCPU(effect.get(), Values({}, kScopesAllThree), source, &out));
    // Rows counted from the first in memory, whatever the frame's row order.
    const auto at = [&](int32_t x, int32_t row) {
      const HostFrame f = out.ToHostFrame();
      // With a negative stride the pixel pointer refers to the last row in memory, so stepping
      // height - 1 rows along the stride reaches the lowest address.
      const uint8_t* first =
          f.stride > 0 ? f.pixels : f.pixels + static_cast<int64_t>(f.height - 1) * f.stride;
      const int32_t stride = std::abs(f.stride);
      const uint8_t* p = first + static_cast<int64_t>(row) * stride + 4 * x;
      return std::vector<int>{p[0], p[1], p[2], p[3]};
    };
    const std::vector<int> grey = {0x34, 0x34, 0x34, 0xFF};
    // Pure red survives the default settings exactly: 255 becomes 255.52 and 0 becomes -0.52, and
    // both are clamped back.
    const std::vector<int> frame_red = {0, 0, 255, 255};
    // The frame scaled into the quarter at (0, 540), 960 x 540.
    EXPECT_EQ(at(0, 540), frame_red);
    EXPECT_EQ(at(959, 1079), frame_red);
    // This point is one column right of the scaled frame, and the next is one row before it, so
    // together with the two above they pin down its edges.
    EXPECT_NE(at(960, 1079), frame_red);
    EXPECT_NE(at(100, 539), frame_red);
    // Between the boxes: waveform 145..813 and vectorscope 1081..1798 over rows 0..539,
    // histogram 1105..1773 over rows 540..1079.
    EXPECT_EQ(at(1000, 300), grey);
    EXPECT_EQ(at(100, 300), grey);
    EXPECT_EQ(at(1000, 800), grey);
    EXPECT_EQ(at(1800, 800), grey);
    // Each box is centred in a 960-pixel half. The vectorscope is 540 * 1.33 = 718 wide, leaving
    // 121 columns on its left, so it covers 1081 to 1798 and column 1850 is background.
    EXPECT_EQ(at(1850, 300), grey);
  }
}

TEST(VideoTuneupPlus, RefusesWhatItCannotTwist) {
  const auto effect = MakeTuneup();
  const host::ComPtr<host::VideoHost> video_host(new host::VideoHost());
  video_host->SetParamValues(Values({}));
  const FrameInfo info = host::StillFrameInfo();
  std::vector<uint8_t> in(16 * 16 * 16, 7), dst(16 * 16 * 16, 0xA5);
  HostFrame source{in.data(), 16, 16, 256, 16, {}, kFormatBGRAF, 0};
  HostFrame destination{dst.data(), 16, 16, 256, 16, {}, kFormatBGRAF, 0};
  EXPECT_FALSE(effect->ProcessFrame(video_host.get(), nullptr, nullptr, &destination, &info));
  EXPECT_FALSE(effect->ProcessFrame(video_host.get(), &source, nullptr, nullptr, &info));
  HostFrame empty = source;
  empty.pixels = nullptr;
  EXPECT_FALSE(effect->ProcessFrame(video_host.get(), &empty, nullptr, &destination, &info));
  // A refused call must not have touched the destination at all, not even to clear it.
  EXPECT_EQ(std::count(dst.begin(), dst.end(), 0xA5), static_cast<long>(dst.size()));
  // A one-channel frame is copied as it is and the call says it was not corrected.
  for (const uint32_t format : {uint32_t{kFormatGray8}, 2u, 5u}) {
    HostFrame gray_in{in.data(), 16, 16, 16, 1, {}, format, 0};
    HostFrame gray_out{dst.data(), 16, 16, 16, 1, {}, format, 0};
    EXPECT_FALSE(effect->ProcessFrame(video_host.get(), &gray_in, nullptr, &gray_out, &info));
    EXPECT_EQ(dst[0], 7);
    EXPECT_EQ(dst[255], 7);
    // The frame is 16 x 16 at one byte each, so byte 255 is its last and byte 256 the first that
    // must keep its mark.
    EXPECT_EQ(dst[256], 0xA5);
  }
  // A float format whose pixels are four bytes, and a destination of another pixel size,
  // are not read past their rows.
  HostFrame narrow{in.data(), 16, 16, 64, 4, {}, kFormatBGRAF, 0};
  EXPECT_FALSE(effect->ProcessFrame(video_host.get(), &narrow, nullptr, &destination, &info));
  HostFrame eight{dst.data(), 16, 16, 64, 4, {}, kFormatBGRA8, 0};
  EXPECT_FALSE(effect->ProcessFrame(video_host.get(), &source, nullptr, &eight, &info));
  // The copies above have overwritten the first 256 bytes, so the marks are renewed; the count at
  // the end then speaks for the two calls that follow.
  std::fill(dst.begin(), dst.end(), 0xA5);
  HostFrame narrow_out{dst.data(), 16, 16, 64, 4, {}, kFormatBGRAF, 0};
  EXPECT_FALSE(effect->ProcessFrame(video_host.get(), &narrow, nullptr, &narrow_out, &info));
  // One byte per pixel is not enough for a plain copy to be allowed: with a float grey format the
  // call leaves the destination untouched, unlike the three formats above.
  HostFrame float_bytes_in{in.data(), 16, 16, 16, 1, {}, kFormatGrayF, 0};
  HostFrame float_bytes_out{dst.data(), 16, 16, 16, 1, {}, kFormatGrayF, 0};
  EXPECT_FALSE(
      effect->ProcessFrame(video_host.get(), &float_bytes_in, nullptr, &float_bytes_out, &info));
  EXPECT_EQ(std::count(dst.begin(), dst.end(), 0xA5), static_cast<long>(dst.size()));
}

}  // namespace
