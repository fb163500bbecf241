// "Garbage Matte": its tables, the CPU path's matte on the frame's outline, parameters the
// host cannot deliver, and the GPU path against the CPU path on the
// sample frames. GPU tolerance (float frames): the GPU fills the region by pixel centres
// where the CPU removes its outline pixels, and blurs with boxes where the CPU uses tents,
// so 99 % of the samples agree within 2/255 with a hard edge and 90 % with a soft one.

#include "effects/builtin/garbage_matte.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "host/gallery/sample_frames.h"
#include "host/gpu/gpu_session.h"
#include "tests/effects/builtin/key_test_support.h"

namespace {

// The table test pins the ten parameters and eighteen presets that the other tests address by
// index. Generated float frames then show which pixels the CPU path changes and that a parameter
// of the wrong type stops it. The GPU tests share one session, are skipped when none can be
// created, and feed the same values and source to both paths, either to compare the results or to
// see both refuse.
constexpr char kName[] = "Garbage Matte";

// A refused lookup fails the test but still returns an initialised payload. The check is an EXPECT
// because gtest's fatal assertions need a function that returns void.
ParamPayload Preset(IVideoGPUEffect* effect, uint32_t preset, uint32_t parameter) {
  ParamPayload value{};
  EXPECT_TRUE(effect->GetPresetValue(preset, parameter, &value));
  return value;
}

TEST(GarbageMatte, TablesAndDefaults) {
  const auto effect = keytest::Make(kName);
  ASSERT_TRUE(effect);
  EXPECT_STREQ(effect->GetName(), kName);
  EXPECT_EQ(effect->GetFlags(), 0x3C5u);
  // The order is the index used throughout: 0 and 9 bracket the group, 1 to 4 are the corners, 5
  // and 6 the sliders, 7 and 8 the switches.
  const uint32_t types[10] = {kParamGroup, kParamPoint, kParamPoint, kParamPoint, kParamPoint,
                              kParamFloat, kParamFloat, kParamBool,  kParamBool,  kParamGroup};
  for (uint32_t i = 0; i < 10; ++i) {
    ParamInfo info{};
    ASSERT_TRUE(effect->GetParamInfo(i, &info));
    EXPECT_EQ(info.type, types[i]) << i;
    EXPECT_EQ(info.visible, 1);
    // A new effect shows the "Cropped In" matte.
    if (i > 0 && i < 9) {
      const ParamPayload preset = Preset(effect.get(), 1, i);
      // Eight bytes cover both coordinates of a point; for a slider the comparison also takes in
      // the bytes behind its value.
      EXPECT_EQ(std::memcmp(info.default_value.bytes, preset.bytes, 8), 0) << i;
    }
    if (i == 9) {
      EXPECT_EQ(info.data.group_end, 1);
      EXPECT_EQ(info.y, -5);
      EXPECT_EQ(info.width, 542);
    }
  }
  ParamInfo info{};
  EXPECT_FALSE(effect->GetParamInfo(10, &info));
  ParamInfo top_left{};
  ASSERT_TRUE(effect->GetParamInfo(1, &top_left));
  // Points are fractions of the frame, x first and y growing downwards: on 1920 x 1080 this corner
  // lies at about (120, 100).
  EXPECT_FLOAT_EQ(top_left.default_value.point[0], 0.0625f);
  EXPECT_FLOAT_EQ(top_left.default_value.point[1], 0.092593f);

  EXPECT_STREQ(effect->GetPresetName(0), "Centered Square");
  EXPECT_STREQ(effect->GetPresetName(17), "Reset to None");
  EXPECT_EQ(effect->GetPresetName(18), nullptr);
  ParamPayload value{};
  EXPECT_FALSE(effect->GetPresetValue(18, 1, &value));
  EXPECT_FALSE(effect->GetPresetValue(0, 10, &value));
  EXPECT_FALSE(effect->GetPresetValue(0, 1, nullptr));
  // "Keep Edges" and "Omit Edges" differ only in Invert.
  for (uint32_t p = 1; p < 9; ++p) {
    const ParamPayload keep = Preset(effect.get(), 3, p), omit = Preset(effect.get(), 11, p);
    const bool same = std::memcmp(keep.bytes, omit.bytes, 8) == 0;
    // The check works both ways: parameter 7 has to differ and the other seven have to match.
    EXPECT_EQ(same, p != 7) << p;
  }

  void* out = nullptr;
  ASSERT_EQ(effect->QueryInterface(IID_IParamToolTip, &out), S_OK);
  auto* tips = static_cast<IParamToolTip*>(out);
  // A null tip does not mark the end of the table: the group's bounds at 0 and 9 answer null just
  // as index 10 does.
  EXPECT_EQ(tips->GetToolTip(0), nullptr);
  EXPECT_EQ(tips->GetToolTip(9), nullptr);
  EXPECT_EQ(tips->GetToolTip(10), nullptr);
  EXPECT_STREQ(tips->GetToolTip(8), "Shows the area outside the garbage matte as a negative image");
  tips->Release();
}

// The parameters of a preset, as a host would hand them to the effect.
std::vector<ParamValue> PresetValues(IVideoGPUEffect* effect, uint32_t preset) {
  std::vector<ParamValue> values(10);
  for (uint32_t i = 0; i < 10; ++i) {
    ParamInfo info{};
    EXPECT_TRUE(effect->GetParamInfo(i, &info));
    // The type has to go with the payload, since a value of another type is not delivered to the
    // effect.
    values[i].type = info.type;
    values[i].payload = Preset(effect, preset, i);
  }
  return values;
}

// The samples follow a fixed formula, so each run sees the same frame. They stay within 0..1: row
// 1, sample 2 gives 31 + 14 = 45, stored as 45 / 96, about 0.47.
host::Frame RandomFloatFrame(int32_t w, int32_t h) {
  host::Frame frame;
  EXPECT_TRUE(frame.Allocate(w, h, kFormatBGRAF, host::RowOrder::kTopDown));
  for (int32_t y = 0; y < h; ++y)
    for (int32_t i = 0; i < 4 * w; ++i)
      reinterpret_cast<float*>(frame.PictureRow(y))[i] =
          static_cast<float>((y * 31 + i * 7) % 97) / 96.0f;
  return frame;
}

TEST(GarbageMatte, FrameCornersRemoveOnlyTheOutline) {
  const auto effect = keytest::Make(kName);
  const host::Frame source = RandomFloatFrame(20, 12);
  host::Frame destination;
  ASSERT_TRUE(keytest::RunCPU(effect.get(), PresetValues(effect.get(), 17), source, &destination));
  for (int32_t y = 0; y < 12; ++y) {
    for (int32_t x = 0; x < 20; ++x) {
      // On 20 x 12 pixels the outline is 60 pixels, which lose their alpha; the 180 inside keep
      // theirs. Colour must come through unchanged everywhere, even where alpha becomes 0.
      const bool border = x == 0 || y == 0 || x == 19 || y == 11;
      for (int c = 0; c < 4; ++c) {
        const float expected = c == 3 && border ? 0.0f : keytest::Sample(source, x, y, c);
        ASSERT_FLOAT_EQ(keytest::Sample(destination, x, y, c), expected) << x << ", " << y;
      }
    }
  }
}

class GarbageMatteGPU : public ::testing::Test {
 protected:
  // The session is created once for the suite and stays in a static pointer, so what one test
  // leaves in it is seen by the next.
  static void SetUpTestSuite() { session_ = host::GPUSession::Create(&reason_).release(); }
  void SetUp() override {
    // Skipping in SetUp also keeps the test body from running, so the tests can use session_
    // without a null check.
    if (session_ == nullptr) GTEST_SKIP() << "no GL context: " << reason_;
  }
  bool RenderGPU(IVideoGPUEffect* effect, const std::vector<ParamValue>& values,
                 const host::Frame& source, host::Frame* out) {
    out->Allocate(source.width(), source.height(), source.format(), source.order());
    const host::ComPtr<host::VideoHost> video_host(new host::VideoHost());
    video_host->SetParamValues(values);
    video_host->Offer(IID_IVideoGPUHost, &session_->services());
    std::string error;
    // The result is kept rather than returned at once, so the withdrawal and the texture count
    // below also run after a failed render.
    const bool ok =
        session_->Render(effect, video_host.get(), source, out, host::StillFrameInfo(), &error);
    // Offering null withdraws the services. The template argument is spelled out because it cannot
    // be deduced from nullptr.
    video_host->Offer<IUnknown>(IID_IVideoGPUHost, nullptr);
    EXPECT_EQ(session_->services().live_textures(), 0);
    return ok;
  }
  static host::GPUSession* session_;
  static std::string reason_;
};
host::GPUSession* GarbageMatteGPU::session_ = nullptr;
std::string GarbageMatteGPU::reason_;

// All four channels are scaled alike, alpha included, and keep their order: 255 becomes 1.0 and 51
// becomes 0.2.
host::Frame AsFloat(const host::Frame& bgra8) {
  host::Frame out;
  out.Allocate(bgra8.width(), bgra8.height(), kFormatBGRAF, host::RowOrder::kTopDown);
  for (int32_t y = 0; y < bgra8.height(); ++y)
    for (int32_t i = 0; i < 4 * bgra8.width(); ++i)
      reinterpret_cast<float*>(out.PictureRow(y))[i] = bgra8.PictureRow(y)[i] / 255.0f;
  return out;
}

TEST_F(GarbageMatteGPU, AgreesWithTheCPUPath) {
  struct Case {
    std::vector<std::string> settings;
    // The share of samples that must agree; the rest may differ by any amount. Of the 40000
    // samples in a 100 x 100 frame, 0.99 lets 400 differ and 0.90 lets 4000.
    double close;
  };
  const Case cases[] = {
      {{}, 0.99},
      {{"Top Left=0.12,0.08", "Top Right=0.8,0.18", "Bottom Left=0.2,0.92", "Bottom Right=0.9,0.85",
        "Curve=60", "Invert=on"},
       0.99},
      {{"Curve=60", "Feather=8"}, 0.90},
      {{"Curve=40", "Feather=5", "Show Mask=on"}, 0.90},
  };
  for (const Case& c : cases) {
    const auto effect = keytest::Make(kName);
    const auto values = keytest::Values(effect.get(), c.settings);
    for (const host::gallery::SampleFrame& sample : host::gallery::DrawSampleFrames()) {
      const host::Frame source = AsFloat(sample.frame);
      host::Frame cpu, gpu;
      ASSERT_TRUE(keytest::RunCPU(effect.get(), values, source, &cpu));
      ASSERT_TRUE(RenderGPU(effect.get(), values, source, &gpu));
      int64_t close = 0, total = 0;
      // Sample's values are on a 0..255 scale, for float frames too, so 2.0 means 2/255; the small
      // addition absorbs float rounding.
      for (int32_t y = 0; y < source.height(); ++y)
        for (int32_t x = 0; x < source.width(); ++x)
          for (int ch = 0; ch < 4; ++ch, ++total)
            close += std::fabs(keytest::Sample(cpu, x, y, ch) - keytest::Sample(gpu, x, y, ch)) <=
                     2.0f + 1e-3f;
      EXPECT_GE(static_cast<double>(close) / static_cast<double>(total), c.close)
          << sample.name << " with " << c.settings.size() << " settings";
    }
  }
}

TEST_F(GarbageMatteGPU, ParametersTheHostCannotGiveLeaveTheDestinationAlone) {
  const auto effect = keytest::Make(kName);
  std::vector<ParamValue> values = keytest::Values(effect.get(), {});
  // Only the type changes; the payload still holds a usable point, so the refusal has to come from
  // the type.
  values[1].type = kParamFloat;  // the host answers no point for Top Left
  const host::Frame source = RandomFloatFrame(16, 8);
  host::Frame cpu;
  EXPECT_FALSE(keytest::RunCPU(effect.get(), values, source, &cpu));
  // Zeros stand for an unwritten destination. A copied source would show at once, as sample 1 of
  // row 0 is 7 / 96.
  for (int32_t y = 0; y < 8; ++y)
    for (int32_t i = 0; i < 16 * 4; ++i)
      ASSERT_EQ(reinterpret_cast<const float*>(cpu.PictureRow(y))[i], 0.0f);
  host::Frame gpu;
  // RenderGPU also expects no live textures afterwards, so the refusal must not leave any behind.
  EXPECT_FALSE(RenderGPU(effect.get(), values, source, &gpu));
}

}  // namespace
