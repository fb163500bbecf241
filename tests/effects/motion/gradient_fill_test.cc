// "Gradient Fill Pro": its tables and texts, and the CPU render on the frames a host may
// send, settings no panel offers included.

#include "effects/motion/gradient_fill.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "host/frame.h"
#include "host/gallery/sample_frames.h"
#include "tests/effects/builtin/key_test_support.h"
#include "tests/support/effect_texts.h"

namespace {

using namespace gradient_fill;

// Each call makes a separate effect object, so no test sees state that another test left in one.
host::ComPtr<IVideoGPUEffect> MakeFill() {
  return host::ComPtr<IVideoGPUEffect>(EffectObject<CGradientFillMonster>::Create());
}

// The values come from the effect's own parameter table, so the k... indices address them
// directly. They are returned by value and outlive the effect made here.
std::vector<ParamValue> Defaults() {
  const auto effect = MakeFill();
  return host::ParameterSet(effect.get()).values();
}

std::vector<ParamValue> Preset(uint32_t preset) {
  const auto effect = MakeFill();
  std::vector<ParamValue> values = Defaults();
  // Only the payloads are replaced and the result of GetPresetValue is not looked at, so a slot it
  // refuses would keep the default filled in above.
  for (uint32_t i = 0; i < kParamCount; ++i) effect->GetPresetValue(preset, i, &values[i].payload);
  return values;
}

constexpr uint32_t kFrameCodes[] = {kFormatBGRA8, kFormatARGB8, kFormatBGRAF, kFormatARGBF};

// Blue, green, red, alpha of a pixel as 0..255, counted from the top of the picture.
std::array<float, 4> At(const host::Frame& frame, int32_t x, int32_t y) {
  // The alpha-first codes hold the same four samples in exactly reversed order, so 3 - c finds
  // them: blue (c = 0) is sample 3 and alpha (c = 3) is sample 0.
  const bool swapped = frame.format() == kFormatARGB8 || frame.format() == kFormatARGBF;
  std::array<float, 4> p{};
  for (int c = 0; c < 4; ++c) p[c] = keytest::Sample(frame, x, y, swapped ? 3 - c : c);
  return p;
}

// Opaque in the left half (mid grey), fully transparent in the right half.
host::Frame HalfOpaque(int32_t w, int32_t h, uint32_t format, host::RowOrder order) {
  // The picture is drawn in BGRA8, where alpha is byte 3 of each pixel, and converted at the end,
  // so a single drawing loop serves every code. An odd width gives the extra column to the
  // transparent side, and a width of 1 has no opaque pixel.
  host::Frame bgra;
  bgra.Allocate(w, h, kFormatBGRA8, order);
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) {
      uint8_t* p = bgra.PictureRow(y) + 4 * x;
      p[0] = p[1] = p[2] = 128;
      p[3] = x < w / 2 ? 255 : 0;
    }
  // The operand of a conditional expression is not moved implicitly, so without std::move the
  // whole frame would be copied here.
  return format == kFormatBGRA8 ? std::move(bgra) : keytest::AsFormat(bgra, format, order);
}

TEST(GradientFill, AnswersItsTables) {
  const auto effect = MakeFill();
  EXPECT_STREQ(effect->GetName(), "Gradient Fill Pro");
  EXPECT_EQ(effect->GetFlags(), 0x23C5u);
  ParamInfo info{};
  ASSERT_TRUE(effect->GetParamInfo(kBlendingMode, &info));
  EXPECT_EQ(info.type, kParamChoice);
  ASSERT_EQ(info.data.choice.count, 10);
  EXPECT_STREQ(info.data.choice.names[9], "Negation");
  // Cleared so that the next checks cannot pass on what the previous query left in the record.
  info = ParamInfo{};
  ASSERT_TRUE(effect->GetParamInfo(kShadowAngle, &info));
  EXPECT_FLOAT_EQ(info.default_value.slider, 0.694444f);
  // Valid parameter indices end at 36. The preset queries below are held to the same limit, and to
  // presets 0 to 10.
  EXPECT_FALSE(effect->GetParamInfo(37, &info));

  EXPECT_STREQ(effect->GetPresetName(0), "Reset to None");
  EXPECT_STREQ(effect->GetPresetName(10), "White and Shadow");
  EXPECT_EQ(effect->GetPresetName(11), nullptr);
  ParamPayload slot{};
  ASSERT_TRUE(effect->GetPresetValue(9, kTransparentSecondPosition, &slot));  // "Two Tone"
  // Both coordinates lie well above 1, so a preset's points must come back as stored, not clamped
  // to the frame.
  EXPECT_FLOAT_EQ(slot.point[0], 2.100997f);
  EXPECT_FLOAT_EQ(slot.point[1], 1.968589f);
  ASSERT_TRUE(effect->GetPresetValue(5, kShadowTarget, &slot));
  EXPECT_EQ(slot.choice, 3);
  ASSERT_TRUE(effect->GetPresetValue(0, kTransparentFirstColour, &slot));
  EXPECT_EQ(slot.colour, 0x0000D4u);
  EXPECT_FALSE(effect->GetPresetValue(11, 0, &slot));
  EXPECT_FALSE(effect->GetPresetValue(0, 37, &slot));
  EXPECT_FALSE(effect->GetPresetValue(0, 0, nullptr));

  void* out = nullptr;
  // A successful QueryInterface hands over a counted reference, which the Release below gives
  // back. The effect answers for tool tips but has no text for any parameter.
  ASSERT_EQ(effect->QueryInterface(IID_IParamToolTip, &out), S_OK);
  auto* tips = static_cast<IParamToolTip*>(out);
  for (uint32_t i = 0; i < kParamCount; ++i) EXPECT_EQ(tips->GetToolTip(i), nullptr);
  tips->Release();
  // The object is held through an IVideoGPUEffect pointer, yet a query for that interface is
  // declined. A host therefore cannot find the GPU path by this query.
  EXPECT_EQ(effect->QueryInterface(IID_IVideoGPUEffect, &out), E_NOINTERFACE);
}

TEST(GradientFill, ItsTextsAreInTheLanguageFile) {
  test_support::ExpectTextsInLanguageFile(MakeFill().get());
}

// White at a tenth of the height to black at nine tenths over the opaque half, the
// transparent half left transparent, in either row order.
TEST(GradientFill, DefaultsPaintAVerticalGradientOverTheOpaqueParts) {
  for (const uint32_t format : kFrameCodes) {
    for (const auto order : {host::RowOrder::kTopDown, host::RowOrder::kBottomUp}) {
      // With 40 rows the gradient's ends fall on rows 4 and 36, which is where the 32 below comes
      // from. Column 3 lies in the opaque half (0 to 9) and column 15 in the transparent one.
      const host::Frame source = HalfOpaque(20, 40, format, order);
      host::Frame out;
      const auto effect = MakeFill();
      ASSERT_TRUE(keytest::RunCPU(effect.get(), Defaults(), source, &out));
      // The top and bottom rows lie outside the gradient's two ends, so they must hold the end
      // colours instead of running on past them.
      EXPECT_NEAR(At(out, 3, 0)[1], 255, 1) << format;
      EXPECT_NEAR(At(out, 3, 39)[1], 0, 1) << format;
      // Positions count from the top; rows of a bottom-up frame from its first row in
      // memory, so picture row 20 is memory row 19 there.
      const float t = order == host::RowOrder::kTopDown ? (20 - 4) / 32.0f : (36 - 19) / 32.0f;
      // Top-down, t = 16 / 32 gives about 127.5; bottom-up, t = 17 / 32 gives about 119.5. The two
      // differ by far more than the tolerance of 1, so counting rows from the wrong end would fail
      // here.
      EXPECT_NEAR(At(out, 3, 20)[1], 255 * (1 - t), 1) << format;
      EXPECT_EQ(At(out, 3, 20)[3], 255);
      EXPECT_EQ(At(out, 15, 20)[3], 0) << format;
    }
  }
}

TEST(GradientFill, ADisabledSecondColourFillsWithTheFirst) {
  std::vector<ParamValue> values = Defaults();
  values[kSolidSecondDisable].payload.flag = 1;
  values[kSolidSecondOpacity].payload.slider = 0.0f;  // ignored when disabled
  // Colours are packed with blue in bits 16 to 23, green in bits 8 to 15 and red in the low byte:
  // 0x204080 is blue 32, green 64, red 128, the order in which At returns them.
  values[kSolidFirstColour].payload.colour = 0x00204080;
  const host::Frame source = HalfOpaque(8, 8, kFormatBGRA8, host::RowOrder::kTopDown);
  host::Frame out;
  const auto effect = MakeFill();
  ASSERT_TRUE(keytest::RunCPU(effect.get(), values, source, &out));
  // Every row is compared exactly, the lower ones included, where the second colour would
  // otherwise show. Nothing is mixed, so no rounding has to be allowed for.
  for (int32_t y = 0; y < 8; ++y)
    EXPECT_EQ(At(out, 1, y), (std::array<float, 4>{32, 64, 128, 255}));
}

TEST(GradientFill, AShadowOpacityOfOneThousandthIsOff) {
  std::vector<ParamValue> values = Defaults();
  const host::Frame source = HalfOpaque(16, 8, kFormatBGRA8, host::RowOrder::kTopDown);
  host::Frame plain, at_threshold;
  const auto effect = MakeFill();
  ASSERT_TRUE(keytest::RunCPU(effect.get(), values, source, &plain));
  // The threshold itself counts as off: a shadow needs an opacity above 0.001. The render must
  // then equal the default one in every sample, hence a worst difference of exactly 0.
  values[kShadowOpacity].payload.slider = 0.001f;
  ASSERT_TRUE(keytest::RunCPU(effect.get(), values, source, &at_threshold));
  EXPECT_EQ(keytest::Compare(plain, at_threshold).worst, 0.0f);
}

// Opaque left half casting to the right (angle 0.25) over the transparent half.
TEST(GradientFill, ShadowsFallBesideTheOpaquePartAndNeverLowerItsAlpha) {
  for (const int32_t target : {kOpaqueToBackground, kOpaqueToTransparent}) {
    std::vector<ParamValue> values = Defaults();
    values[kShadowOpacity].payload.slider = 1.0f;
    values[kShadowAngle].payload.slider = 0.25f;
    values[kShadowBlur].payload.slider = 0.0f;
    values[kShadowOffset].payload.slider = 0.5f;  // 0.1 x 40 = 4 pixels
    values[kShadowTarget].payload.choice = target;
    // Red sits in the low byte, so the shadow should read blue 0 and red 255 below.
    values[kShadowColour].payload.colour = 0x000000FF;
    const host::Frame source = HalfOpaque(40, 10, kFormatBGRA8, host::RowOrder::kTopDown);
    host::Frame out;
    const auto effect = MakeFill();
    ASSERT_TRUE(keytest::RunCPU(effect.get(), values, source, &out));
    // The opaque half covers columns 0 to 19, and moved 4 pixels to the right it reaches column
    // 23. Column 22 is therefore in shadow, column 25 is beyond it, and column 10 is still under
    // the opaque part, whose alpha must stay 255.
    const std::array<float, 4> shadow = At(out, 22, 5);
    EXPECT_EQ(shadow[0], 0) << target;
    EXPECT_NEAR(shadow[2], 255, 1) << target;
    EXPECT_NEAR(shadow[3], 255, 1) << target;
    EXPECT_EQ(At(out, 25, 5)[3], 0) << target;
    EXPECT_EQ(At(out, 10, 5)[3], 255) << target;
  }
}

// Settings no panel offers and frames of every size: no crash, no write outside (the
// sanitizers watch), and an answer.
TEST(GradientFill, BadSettingsAndTinyFramesStayInside) {
  constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
  // One setting to overwrite. A slider or a choice takes x alone; a point takes x and y.
  struct Change {
    uint32_t index;
    float x, y;
  };
  // Each inner list is one set of changes laid over the defaults. Among them are gradient ends
  // that coincide, leaving an axis of no length to divide by, coordinates that are NaN or huge,
  // sliders outside 0..1, and choices past the end of their lists.
  const std::vector<std::vector<Change>> changes = {
      {{kSolidFirstPosition, 0.3f, 0.3f}, {kSolidSecondPosition, 0.3f, 0.3f}},
      {{kSolidFirstPosition, kNaN, kNaN}, {kTransparentSecondPosition, -1e30f, 1e30f}},
      {{kSolidFirstPosition, 5, -7}, {kSolidSecondPosition, -3, 9}},
      {{kSolidFirstOpacity, -4, 0}, {kSolidSecondBlend, 7, 0}, {kTransparentFirstOpacity, 3, 0}},
      {{kShadowOffset, 50, 0}, {kShadowOpacity, 1, 0}, {kShadowTarget, 2, 0}},
      {{kShadowOffset, 1, 0}, {kShadowOpacity, 1, 0}, {kShadowTarget, 7, 0}},
      {{kBlendingMode, 1, 0}},
      {{kBlendingMode, 42, 0}, {kShadowOpacity, 1, 0}, {kShadowTarget, 1, 0}},
  };
  for (const uint32_t format : kFrameCodes) {
    for (const auto& change : changes) {
      std::vector<ParamValue> values = Defaults();
      for (const Change& c : change) {
        ParamPayload& p = values[c.index].payload;
        // The index decides which payload member is written. A further point parameter used in the
        // table above must be named here too, or its x would go to the slider member and its y
        // would be dropped.
        if (c.index == kBlendingMode || c.index == kShadowTarget)
          p.choice = static_cast<int32_t>(c.x);
        else if (c.index == kSolidFirstPosition || c.index == kSolidSecondPosition ||
                 c.index == kTransparentSecondPosition)
          p.point[0] = c.x, p.point[1] = c.y;
        else
          p.slider = c.x;
      }
      for (const auto& [w, h] :
           {std::pair{1, 1}, std::pair{2, 1}, std::pair{1, 3}, std::pair{9, 5}}) {
        // A wholly transparent and a wholly opaque source, so that each of the two layers in turn
        // covers the entire frame.
        for (const uint8_t alpha : {uint8_t{0}, uint8_t{255}}) {
          const uint8_t bgra[4] = {10, 20, 30, alpha};
          const host::Frame source = keytest::Uniform(w, h, format, bgra);
          host::Frame out;
          const auto effect = MakeFill();
          // The result is deliberately not asserted: rendering and refusing are both accepted for
          // these settings.
          keytest::RunCPU(effect.get(), values, source, &out);
        }
      }
    }
  }
}

TEST(GradientFill, FailsWithoutMemoryAndForNullArguments) {
  const host::Frame source = HalfOpaque(8, 8, kFormatBGRA8, host::RowOrder::kTopDown);
  host::Frame out;
  const auto effect = MakeFill();
  EXPECT_FALSE(
      keytest::RunCPU(effect.get(), Defaults(), source, &out, host::StillFrameInfo(), true));
  const HostFrame in = source.ToHostFrame();
  HostFrame to = out.ToHostFrame();
  const FrameInfo info = host::StillFrameInfo();
  const host::ComPtr<host::VideoHost> video_host(new host::VideoHost());
  // The first call lacks the host and the second the frame record. The other arguments are the
  // same in both, so each refusal can be put down to the one that is missing.
  EXPECT_FALSE(effect->ProcessFrame(nullptr, &in, nullptr, &to, &info));
  EXPECT_FALSE(effect->ProcessFrame(video_host.get(), &in, nullptr, &to, nullptr));
}

// One picture gives one result in either channel order, in every blending mode, with
// opacities and blends that run across the frame over a source of every alpha.
TEST(GradientFill, EveryBlendingModeGivesOnePictureInEitherChannelOrder) {
  // Converted to BGRA8 first, because the loop writes alpha straight into byte 3 of each pixel.
  // The cast wraps the sum: at x = 200, y = 30 it is 290, stored as 34.
  host::Frame bgra = keytest::AsFormat(host::gallery::DrawSampleFrames()[0].frame, kFormatBGRA8);
  for (int32_t y = 0; y < bgra.height(); ++y)
    for (int32_t x = 0; x < bgra.width(); ++x)
      bgra.PictureRow(y)[4 * x + 3] = static_cast<uint8_t>(x + 3 * y);
  std::vector<ParamValue> values = Defaults();
  const auto place = [&](uint32_t index, float x, float y) {
    values[index].payload.point[0] = x;
    values[index].payload.point[1] = y;
  };
  place(kSolidFirstPosition, 0.2f, 0.3f);
  place(kSolidSecondPosition, 0.8f, 0.6f);
  values[kSolidFirstColour].payload.colour = 0x2080F0;
  values[kSolidSecondColour].payload.colour = 0xC04010;
  values[kSolidSecondOpacity].payload.slider = 0.4f;
  values[kSolidFirstBlend].payload.slider = 0.9f;
  values[kSolidSecondBlend].payload.slider = 0.3f;
  values[kTransparentFirstOpacity].payload.slider = 0.8f;
  const auto effect = MakeFill();
  for (const auto& [alpha_last, alpha_first] :
       {std::pair{kFormatBGRA8, kFormatARGB8}, std::pair{kFormatBGRAF, kFormatARGBF}}) {
    // The bound is inclusive: kLastImageBlend is itself a mode to render.
    for (int32_t mode = 0; mode <= kLastImageBlend; ++mode) {
      values[kBlendingMode].payload.choice = mode;
      host::Frame one, other;
      ASSERT_TRUE(keytest::RunCPU(effect.get(), values, keytest::AsFormat(bgra, alpha_last), &one));
      ASSERT_TRUE(
          keytest::RunCPU(effect.get(), values, keytest::AsFormat(bgra, alpha_first), &other));
      // At puts both frames into the same channel order, so whole pixels compare directly. The
      // comparison is exact for floats too, and a NaN in either frame would count as a difference,
      // being unequal to itself.
      int64_t differing = 0;
      for (int32_t y = 0; y < one.height(); ++y)
        for (int32_t x = 0; x < one.width(); ++x) differing += At(one, x, y) != At(other, x, y);
      EXPECT_EQ(differing, 0) << "mode " << mode << " in codes " << alpha_last << " and "
                              << alpha_first;
    }
  }
}

// Every preset renders on every code.
TEST(GradientFill, EveryPresetRenders) {
  // Presets 0 to 10 are all there are; the table test above checks that 11 is refused. Only
  // success is asked for here, not particular pixels.
  for (uint32_t preset = 0; preset < 11; ++preset) {
    for (const uint32_t format : kFrameCodes) {
      const host::Frame source = HalfOpaque(24, 16, format, host::RowOrder::kBottomUp);
      host::Frame out;
      const auto effect = MakeFill();
      EXPECT_TRUE(keytest::RunCPU(effect.get(), Preset(preset), source, &out))
          << preset << " on " << format;
    }
  }
}

}  // namespace
