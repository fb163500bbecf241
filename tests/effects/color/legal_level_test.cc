// "Legal Level" on the CPU: its tables, the level arithmetic, the limit test with its
// clamping, paint and flags per format, the icons' and the scope's places, the edge crop,
// and the frames and values a host may send.

#include "effects/color/legal_level.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "host/frame.h"
#include "host/parameters.h"
#include "tests/effects/builtin/key_test_support.h"
#include "tests/support/effect_texts.h"

namespace {

// A NaN makes every ordered comparison false, so a limit test written as "above hi" and one
// written as "not within the limits" treat it differently. The tests below rely on that
// difference.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

host::ComPtr<IVideoGPUEffect> MakeLegalLevel() {
  return host::ComPtr<IVideoGPUEffect>(EffectObject<CVideoCalibrate>::Create());
}

// Builds a full value list as a host would hold it: the effect's own parameters, then a preset,
// then assignments in the effect's display units. A failed step is only recorded by EXPECT, so the
// list is still returned and the calling test goes on.
std::vector<ParamValue> LegalValues(const std::vector<std::string>& assignments,
                                    const char* preset = nullptr) {
  const auto effect = MakeLegalLevel();
  host::ParameterSet parameters(effect.get());
  std::string error;
  // The preset goes first so that single assignments override it. In the other order the preset
  // could overwrite what a test asked for.
  if (preset != nullptr) {
    EXPECT_TRUE(parameters.ApplyPreset(effect.get(), preset, &error)) << error;
  }
  for (const std::string& a : assignments)
    EXPECT_TRUE(parameters.SetAssignment(a, &error)) << error;
  return parameters.values();
}

TEST(LegalLevel, AnswersItsTables) {
  const auto effect = MakeLegalLevel();
  EXPECT_STREQ(effect->GetName(), "Legal Level");
  EXPECT_EQ(effect->GetFlags(), 0x23C5u);
  ParamInfo info{};
  ASSERT_TRUE(effect->GetParamInfo(kEnableDetection, &info));
  EXPECT_EQ(info.type, kParamBool);
  EXPECT_EQ(info.default_value.flag, 1);
  EXPECT_EQ(info.y, 130);
  // Cleared before the next query, so fields left by the previous parameter cannot satisfy the
  // expectations that follow.
  info = ParamInfo{};
  ASSERT_TRUE(effect->GetParamInfo(kEdgeCropGroup, &info));
  EXPECT_EQ(info.y, -170);
  EXPECT_EQ(info.width, 300);
  info = ParamInfo{};
  ASSERT_TRUE(effect->GetParamInfo(kWhiteLevel, &info));
  EXPECT_EQ(info.data.range.minimum, 80.0f);
  EXPECT_EQ(info.default_value.slider, 1.0f);
  // Index 14 is refused here and again inside a preset below, and preset 5 has neither a name nor
  // values. A new parameter or preset at the end of the tables has to move these bounds.
  EXPECT_FALSE(effect->GetParamInfo(14, &info));
  EXPECT_STREQ(effect->GetPresetName(2), "Just Fix It");
  EXPECT_EQ(effect->GetPresetName(5), nullptr);
  ParamPayload slot{};
  ASSERT_TRUE(effect->GetPresetValue(3, kBlackLevel, &slot));
  EXPECT_EQ(slot.slider, 0.375f);
  ASSERT_TRUE(effect->GetPresetValue(2, kClampToLimits, &slot));
  EXPECT_EQ(slot.flag, 1);
  EXPECT_FALSE(effect->GetPresetValue(5, 0, &slot));
  EXPECT_FALSE(effect->GetPresetValue(0, 14, &slot));
  EXPECT_FALSE(effect->GetPresetValue(0, 0, nullptr));
  test_support::ExpectTextsInLanguageFile(effect.get());
}

// The sliders come in the order black limit, white limit, black level, white level, each 0..1. The
// expected 8-bit numbers follow trunc(50 * slider) for black and 205 + trunc(50 * slider) for
// white: 0.375 gives 18.75 and so 18, 0.95 gives 205 + 47 = 252.
TEST(LegalLevel, TurnsSlidersIntoLevels) {
  const LegalLevels defaults = LegalLevelsOf(0.0f, 1.0f, 0.0f, 1.0f);
  EXPECT_EQ(defaults.lo8, 0);
  EXPECT_EQ(defaults.hi8, 255);
  EXPECT_EQ(defaults.black8, 0);
  EXPECT_EQ(defaults.white8, 255);
  EXPECT_FLOAT_EQ(defaults.hi, 1.0f);
  uint8_t table[256];
  // Black 0 and white 255 must give the identity table, otherwise the default settings would alter
  // 8-bit frames.
  BuildLevelLut(table, 0, 255);
  for (int i = 0; i < 256; ++i) ASSERT_EQ(table[i], i);
  const LegalLevels black = LegalLevelsOf(0.375f, 1.0f, 0.375f, 1.0f);  // "Set 7.5 Black Levels"
  EXPECT_EQ(black.lo8, 18);
  EXPECT_EQ(black.black8, 18);
  // With a lifted black the table's ends land exactly on the two levels: input 0 becomes 18 and
  // 255 stays 255.
  BuildLevelLut(table, black.black8, black.white8);
  EXPECT_EQ(table[0], 18);
  EXPECT_EQ(table[255], 255);
  const LegalLevels fix = LegalLevelsOf(0.05f, 0.95f, 0.05f, 1.0f);  // "Just Fix It"
  EXPECT_EQ(fix.lo8, 2);
  EXPECT_EQ(fix.hi8, 252);
  EXPECT_EQ(LegalLevelsOf(0.0f, 0.9f, 0.0f, 1.0f).hi8, 250);
}

// One pixel (R, G, B, A as 0..255) through the kernel of an 8-bit or float format.
struct KernelCase {
  const char* name;
  // Slider positions from 0 to 1, not levels. The white level is missing because the test passes 1
  // for each case.
  float black_limit, white_limit, black_level;
  bool detect, clamp;
  // Both pixels are written on the 0..255 scale in R, G, B, A order. The test divides by 255 for
  // float formats and reorders the channels for each format.
  float in[4];
  float out[4];
  bool painted;  // the layer holds a warning colour
  uint8_t paint[3];
  // The flags expected back from the kernel. A clamped pixel raises neither, since after clamping
  // there is nothing left to warn about.
  bool over, under;
};

// Levels are applied before the limits are tested: in "black level lifts" an input of 0 becomes
// 18, which equals the black limit of 18 and raises no flag. In "both, later channel paints" red
// 255 passes 250 and blue 10 falls below 20, so both flags rise, but the layer holds one colour
// and blue, tested after red, decides it.
TEST(LegalLevel, TestsClampsAndPaintsEachPixel) {
  const uint8_t* over = kOverColour;
  const uint8_t* under = kUnderColour;
  // clang-format off
  const KernelCase cases[] = {
      {"defaults pass", 0, 1, 0, true, false, {255, 128, 0, 255}, {255, 128, 0, 255}, false, {}, false, false},
      {"over, painted", 0, 0.9f, 0, true, false, {255, 128, 128, 255}, {255, 128, 128, 255}, true, {over[0], over[1], over[2]}, true, false},
      {"over, clamped", 0, 0.9f, 0, true, true, {255, 128, 128, 255}, {250, 128, 128, 255}, false, {}, false, false},
      {"under, painted", 0.4f, 1, 0, true, false, {10, 100, 100, 255}, {10, 100, 100, 255}, true, {under[0], under[1], under[2]}, false, true},
      {"both, later channel paints", 0.4f, 0.9f, 0, true, false, {255, 100, 10, 255}, {255, 100, 10, 255}, true, {under[0], under[1], under[2]}, true, true},
      {"fix it", 0.05f, 0.95f, 0.05f, true, true, {255, 0, 128, 255}, {252, 2, 128, 255}, false, {}, false, false},
      {"transparent is not clamped but reverts", 0, 0.9f, 0, true, true, {255, 0, 0, 0}, {255, 0, 0, 0}, false, {}, false, false},
      {"no detection: out of range reverts", 0, 0.9f, 0, false, false, {255, 10, 10, 255}, {255, 10, 10, 255}, false, {}, false, false},
      {"black level lifts", 0.375f, 1, 0.375f, true, false, {0, 0, 0, 255}, {18, 18, 18, 255}, false, {}, false, false},
  };
  // clang-format on
  for (const uint32_t format : {kFormatBGRA8, kFormatARGB8, kFormatBGRAF, kFormatARGBF}) {
    const bool floats = format == kFormatBGRAF || format == kFormatARGBF;
    // Four channels of one float or one byte each. This serves as both pixel and row size, because
    // the test image is a single pixel.
    const int bytes = floats ? 16 : 4;
    // Channel positions of R, G, B, A in memory order.
    const int at[4] = {format == kFormatARGB8 || format == kFormatARGBF ? 1 : 2,
                       format == kFormatARGB8 || format == kFormatARGBF ? 2 : 1,
                       format == kFormatARGB8 || format == kFormatARGBF ? 3 : 0,
                       format == kFormatARGB8 || format == kFormatARGBF ? 0 : 3};
    for (const KernelCase& c : cases) {
      // Fresh buffers for each case keep paint from one case out of the next. The paint layer
      // starts at zero because an unpainted pixel is expected to read zero in all four channels,
      // alpha included.
      std::vector<uint8_t> in(bytes), out(bytes), paint(bytes, 0);
      for (int k = 0; k < 4; ++k) {
        if (floats)
          reinterpret_cast<float*>(in.data())[at[k]] = c.in[k] / 255.0f;
        else
          in[at[k]] = static_cast<uint8_t>(c.in[k]);
      }
      ImageBuffer source, destination, layer;
      source.Attach(in.data(), 1, 1, bytes, bytes, format, 1);
      destination.Attach(out.data(), 1, 1, bytes, bytes, format, 1);
      layer.Attach(paint.data(), 1, 1, bytes, bytes, format, 1);
      const LegalLevels levels = LegalLevelsOf(c.black_limit, c.white_limit, c.black_level, 1.0f);
      // The kernel does three things in one call: it writes the destination, paints the layer and
      // returns the flags. The checks below look at each result separately, as they can differ.
      const LegalFlags flags =
          LegalLimitsKernel(source, destination, &layer, levels, {c.detect, c.clamp, 0});
      const std::string label = std::string(c.name) + " format " + std::to_string(format);
      EXPECT_EQ(flags.over, c.over) << label;
      EXPECT_EQ(flags.under, c.under) << label;
      for (int k = 0; k < 4; ++k) {
        const float got = floats ? reinterpret_cast<float*>(out.data())[at[k]] * 255.0f
                                 : static_cast<float>(out[at[k]]);
        // Float levels are exact arithmetic where 8-bit ones pass a table.
        EXPECT_NEAR(got, c.out[k], floats ? 1.5f : 0.0f) << label << " channel " << k;
        const float painted = floats ? reinterpret_cast<float*>(paint.data())[at[k]] * 255.0f
                                     : static_cast<float>(paint[at[k]]);
        // An unpainted pixel must be fully zero, so it stays transparent. A painted one carries
        // the warning colour with alpha 255.
        const float expected = !c.painted ? 0.0f : k < 3 ? c.paint[k] : 255.0f;
        EXPECT_NEAR(painted, expected, 0.01f) << label << " paint " << k;
      }
    }
  }
}

TEST(LegalLevel, ANotANumberSampleIsClampedHighAndPaintedWithoutAFlag) {
  // In BGRA memory order the NaN is the green sample, index 1. Index 2, read from the paint layer
  // below, is red.
  float in[4] = {0.5f, kNaN, 0.5f, 1.0f}, out[4] = {}, paint[4] = {};
  ImageBuffer source, destination, layer;
  source.Attach(reinterpret_cast<uint8_t*>(in), 1, 1, 16, 16, kFormatBGRAF, 1);
  destination.Attach(reinterpret_cast<uint8_t*>(out), 1, 1, 16, 16, kFormatBGRAF, 1);
  layer.Attach(reinterpret_cast<uint8_t*>(paint), 1, 1, 16, 16, kFormatBGRAF, 1);
  // A white limit slider of 0.5 is level 205 + 25 = 230 of 255, so the samples of 0.5 lie well
  // inside and only the NaN can cause a clamp or paint.
  const LegalLevels levels = LegalLevelsOf(0.0f, 0.5f, 0.0f, 1.0f);
  LegalFlags flags = LegalLimitsKernel(source, destination, &layer, levels, {true, true, 0});
  EXPECT_FLOAT_EQ(out[1], levels.hi);
  EXPECT_FALSE(flags.over || flags.under);
  // Without clamping the same sample gets the over colour, yet neither flag rises. Rewriting the
  // kernel's comparisons into a seemingly equal form can change this.
  flags = LegalLimitsKernel(source, destination, &layer, levels, {true, false, 0});
  EXPECT_FALSE(flags.over || flags.under);
  EXPECT_FLOAT_EQ(paint[2] * 255.0f, kOverColour[0]);
}

TEST(LegalLevel, PlacesIconsAndScope) {
  // The two fractions place the icon's centre and its width is a tenth of the frame's. x = 0.85 *
  // 1920 - 96 = 1536 and y = 0.85 * 1080 - 96 = 822, counted in memory rows.
  const RegionRect over = WarningIconPlace(1920, 1080, false, 0.85f, 0.85f, 1.0f);
  EXPECT_EQ(over.x, 1536);
  EXPECT_EQ(over.y, 822);
  EXPECT_EQ(over.width, 192);
  EXPECT_EQ(over.height, 192);
  const RegionRect under = WarningIconPlace(1920, 1080, false, 0.15f, 0.15f, 1.0f);
  EXPECT_EQ(under.x, 192);
  EXPECT_EQ(under.y, 66);
  // Top-down frames count the rows from the other end; the height stays even.
  EXPECT_EQ(WarningIconPlace(1920, 1080, true, 0.15f, 0.15f, 1.0f).y, 1080 - 162 - 1 - 96);
  // The height is the width divided by the pixel aspect: 72 / 0.9 = 80.
  EXPECT_EQ(WarningIconPlace(720, 480, false, 0.5f, 0.5f, 0.9f).height, 80);
  // The scope takes half the frame's height, 540, and for the waveform about 1.24 times that as
  // width, cut to 669.
  const RegionRect scope = ScopeBoxSize(ScopeType::Waveform, 1080, 1080, 1.0f);
  EXPECT_EQ(scope.width, 669);
  EXPECT_EQ(scope.height, 540);
}

// A frame of one colour (R, G, B) in format 0, bottom-up.
host::Frame Plain(int32_t w, int32_t h, uint8_t r, uint8_t g, uint8_t b) {
  // The arguments come as R, G, B but the format stores B first. Alpha must be 255, because the
  // kernel does not clamp transparent pixels.
  const uint8_t bgra[4] = {b, g, r, 255};
  host::Frame top = keytest::Uniform(w, h, kFormatBGRA8, bgra);
  return keytest::AsFormat(top, kFormatBGRA8, host::RowOrder::kBottomUp);
}

TEST(LegalLevel, WarnsWithPaintAndTheIconOfTheSideCrossed) {
  const auto effect = MakeLegalLevel();
  // "White Limit" runs from 80 to 100, so 98 is slider 0.9 and level 250. Red at 255 crosses it
  // while green and blue at 128 stay inside, so just the over side warns.
  const host::Frame source = Plain(200, 120, 255, 128, 128);
  host::Frame out;
  ASSERT_TRUE(keytest::RunCPU(effect.get(), LegalValues({"White Limit=98"}), source, &out));
  // hi = 205 - trunc(-45) = 250: every pixel is painted, the icon sits over the paint.
  const RegionRect icon = WarningIconPlace(200, 120, false, 0.85f, 0.85f, 1.0f);
  // The icon's place is in memory rows while PictureRow counts from the picture's top. In this
  // bottom-up frame memory row 2 is picture row 117.
  const auto memory_row = [&](int32_t y) { return out.PictureRow(out.height() - 1 - y); };
  // Pixel (2, 2) lies outside the icon's rectangle, which covers columns 160 to 179 and memory
  // rows 92 to 111, so it shows the bare paint.
  const uint8_t* corner = memory_row(2) + 4 * 2;
  EXPECT_EQ(corner[2], kOverColour[0]);
  EXPECT_EQ(corner[1], kOverColour[1]);
  EXPECT_EQ(corner[0], kOverColour[2]);
  int32_t changed = 0;
  for (int32_t y = icon.y; y < icon.y + icon.height; ++y)
    for (int32_t x = icon.x; x < icon.x + icon.width; ++x)
      changed += std::memcmp(memory_row(y) + 4 * x, corner, 4) != 0;
  // More than 100 of the icon's 400 pixels must differ from the paint. The loose bound leaves room
  // for parts of the icon that let the paint show through.
  EXPECT_GT(changed, icon.width * icon.height / 4);
  // Clamping instead: no paint, the red channel at the limit.
  ASSERT_TRUE(keytest::RunCPU(effect.get(), LegalValues({"White Limit=98", "Clamp to Limits=on"}),
                              source, &out));
  // Byte 2 is red, brought from 255 down to 250. Byte 1 is green, which was inside the limits and
  // must not move.
  EXPECT_EQ(out.PictureRow(60)[4 * 100 + 2], 250);
  EXPECT_EQ(out.PictureRow(60)[4 * 100 + 1], 128);
}

TEST(LegalLevel, CropsTheEdgeByRepeatingThePixelsInside) {
  const auto effect = MakeLegalLevel();
  const host::Frame source = keytest::Textured(40, 30);
  host::Frame out;
  ASSERT_TRUE(keytest::RunCPU(effect.get(), LegalValues({}, "2 Pixel Edge Clean"), source, &out));
  // Despite its name the preset replaces one row or column per side here: output row 0 repeats
  // source row 1 and row 29 repeats row 28. Only columns 1 to 38 are compared, because columns 0
  // and 39 belong to the cropped edge.
  EXPECT_EQ(std::memcmp(out.PictureRow(0) + 4, source.PictureRow(1) + 4, 4 * 38), 0);
  EXPECT_EQ(std::memcmp(out.PictureRow(29) + 4, source.PictureRow(28) + 4, 4 * 38), 0);
  EXPECT_EQ(std::memcmp(out.PictureRow(10), source.PictureRow(10) + 4, 4), 0);
  EXPECT_EQ(std::memcmp(out.PictureRow(10) + 4, source.PictureRow(10) + 4, 4 * 38), 0);
  // "Pixels" 0.2 of its range (p = 1) crops nothing.
  ASSERT_TRUE(keytest::RunCPU(effect.get(), LegalValues({"Pixels=1"}), source, &out));
  EXPECT_EQ(keytest::Compare(source, out).worst, 0.0f);
}

TEST(LegalLevel, DefaultsPassEveryFormatUnchanged) {
  const auto effect = MakeLegalLevel();
  for (const uint32_t format : {kFormatBGRA8, kFormatARGB8, kFormatBGRAF, kFormatARGBF}) {
    const host::Frame source = keytest::Textured(33, 17, format, host::RowOrder::kBottomUp);
    host::Frame out;
    ASSERT_TRUE(keytest::RunCPU(effect.get(), LegalValues({}), source, &out));
    // The small tolerance allows for rounding in the float formats, while a difference of one
    // 8-bit step still fails.
    EXPECT_LE(keytest::Compare(source, out).worst, 0.01f) << format;
  }
}

// Tiny frames, crops wider than the frame, values that are not numbers, aspects that make
// the icons and the scope larger than the frame: every call answers and none writes outside
// the frame (the sanitizer builds check that); other formats stay as they came.
TEST(LegalLevel, SurvivesHostileFramesAndValues) {
  const auto effect = MakeLegalLevel();
  std::vector<std::vector<ParamValue>> settings = {
      LegalValues({"Calibration Scope=on", "Pixels=5", "White Limit=80", "Black Limit=20"}),
      LegalValues({"Calibration Scope=on", "Clamp to Limits=on", "Pixels=3"}),
      LegalValues({}, "Just Fix It"),
  };
  // The values are written straight into the payloads, so they reach the effect without passing
  // through SetAssignment.
  auto odd = LegalValues({"Calibration Scope=on"});
  for (uint32_t k : {kWhiteLimit, kBlackLimit, kWhiteLevel, kBlackLevel, kEdgePixels})
    odd[k].payload.slider = kNaN;
  settings.push_back(odd);
  // The list pushed above is a copy and keeps its NaNs. This second one replaces four of the five
  // sliders and leaves the white level as NaN, so it mixes huge numbers with a NaN.
  for (uint32_t k : {kWhiteLimit, kBlackLevel, kEdgePixels}) odd[k].payload.slider = 1e30f;
  odd[kBlackLimit].payload.slider = -1e30f;
  settings.push_back(odd);
  // The scope's width grows with the pixel aspect and the icon's height shrinks with it. An aspect
  // of 30 therefore pushes the scope past the frame's sides, and 1e-6 asks for icons millions of
  // rows high on the 40-pixel frame.
  FrameInfo wide = host::StillFrameInfo();
  wide.flags |= kFramePixelAspectValid | kFrameFieldBased;
  wide.pixel_aspect = 30.0;
  wide.field_code = 2;
  FrameInfo narrow = host::StillFrameInfo();
  narrow.flags |= kFramePixelAspectValid;
  narrow.pixel_aspect = 1e-6;
  // Frames one pixel wide or high have no inner pixel for the edge crop to repeat, and a tenth of
  // such a width is less than one pixel of icon.
  const int32_t sizes[][2] = {{1, 1}, {2, 3}, {9, 1}, {1, 9}, {40, 12}};
  for (const auto& size : sizes)
    for (const uint32_t format : {kFormatBGRA8, kFormatARGBF})
      for (const FrameInfo& info : {host::StillFrameInfo(), wide, narrow})
        for (const auto& values : settings) {
          const host::Frame source = keytest::Textured(size[0], size[1], format);
          host::Frame out;
          EXPECT_TRUE(keytest::RunCPU(effect.get(), values, source, &out, info));
        }
  host::Frame out;
  // The final argument stands for a host that gives no memory. The first settings are used because
  // they ask for scope, crop and both limits together; only the answer is checked, not the
  // picture.
  EXPECT_TRUE(keytest::RunCPU(effect.get(), settings[0], keytest::Textured(64, 64), &out,
                              host::StillFrameInfo(), true));
  keytest::ExpectMissingArgumentsRefused(effect.get());
  for (const uint32_t format : {2u, 5u, uint32_t{kFormatGray8}}) {
    // Source and destination hold different filler, so a plain copy would show up as 7s just as
    // any other write would.
    std::vector<uint8_t> in(16 * 16 * 4, 7), dst(in.size(), 0xA5);
    const HostFrame source{in.data(), 16, 16, 64, 4, {}, format, 0};
    HostFrame destination{dst.data(), 16, 16, 64, 4, {}, format, 0};
    const FrameInfo info = host::StillFrameInfo();
    const host::ComPtr<host::VideoHost> video_host(new host::VideoHost());
    video_host->SetParamValues(LegalValues({"White Limit=80"}));
    // The call answers true although nothing is written, so a true result alone does not mean that
    // the destination was filled.
    EXPECT_TRUE(effect->ProcessFrame(video_host.get(), &source, nullptr, &destination, &info));
    EXPECT_EQ(std::count(dst.begin(), dst.end(), 0xA5), static_cast<long>(dst.size())) << format;
  }
}

}  // namespace
