// "Video Tuneup Plus" on the GPU against its CPU path over the sample frames, at the
// defaults and at every preset, in 8-bit and float frames of either channel order.
//
// Tolerance: the colour pass is the CPU's twist in single precision, rounded once into an
// 8-bit target; the CPU's 8-bit offsets are on a 256 scale where the GPU's are 1/255 of
// 1 (brightness 2B - 1), which moves a sample by at most 0.34/255. The test asks 99.9 % of
// the samples within 2/255 (the aim) and none further apart than 2/255. The scope boxes
// differ by design (the GPU box sits flush in the corner where the CPU's stands 5 pixels
// in, and the GPU stretches it with linear filtering), so beside a single scope only the
// columns left of both boxes are compared.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "effects/color/color_twist_plus.h"
#include "host/gallery/sample_frames.h"
#include "tests/effects/builtin/gpu_agreement.h"

namespace {

host::ComPtr<IVideoGPUEffect> MakeTuneup() {
  return host::ComPtr<IVideoGPUEffect>(EffectObject<CColorTwistPlus>::Create());
}

// The values of preset p (-1: the defaults).
std::vector<ParamValue> PresetValues(IVideoGPUEffect* effect, int p) {
  std::vector<ParamValue> values(kTuneupParams);
  for (uint32_t k = 0; k < kTuneupParams; ++k) {
    ParamInfo info{};
    effect->GetParamInfo(k, &info);
    values[k].type = info.type;
    values[k].payload = info.default_value;
    if (p >= 0) effect->GetPresetValue(static_cast<uint32_t>(p), k, &values[k].payload);
  }
  return values;
}

// The agreement over the columns left of x_end.
keytest::Agreement CompareLeft(const host::Frame& a, const host::Frame& b, int32_t x_end) {
  keytest::Agreement result;
  int64_t close = 0, total = 0;
  for (int32_t y = 0; y < a.height(); ++y)
    for (int32_t x = 0; x < x_end; ++x)
      for (int c = 0; c < 4; ++c) {
        const float d = std::abs(keytest::Sample(a, x, y, c) - keytest::Sample(b, x, y, c));
        result.worst = std::max(result.worst, d);
        close += d <= 2.0f + 1e-3f ? 1 : 0;
        ++total;
      }
  result.close = static_cast<double>(close) / static_cast<double>(total);
  return result;
}

class TuneupGpu : public ::testing::TestWithParam<uint32_t> {};

TEST_P(TuneupGpu, AgreesWithTheCPUAtTheDefaultsAndEveryPreset) {
  host::GPUSession* session = gputest::SessionSuite::Session();
  if (session == nullptr) GTEST_SKIP() << "no GL context";
  const auto effect = MakeTuneup();
  for (const host::gallery::SampleFrame& sample : host::gallery::DrawSampleFrames()) {
    const host::Frame source = keytest::AsFormat(sample.frame, GetParam());
    for (int p = -1; effect->GetPresetName(p < 0 ? 0 : p) != nullptr; ++p) {
      const std::vector<ParamValue> values = PresetValues(effect.get(), p);
      const int32_t scopes = values[kVideoScopes].payload.choice;
      const std::string label =
          sample.name + ", " + (p < 0 ? std::string("defaults") : effect->GetPresetName(p));
      host::Frame cpu, gpu;
      ASSERT_TRUE(keytest::RunCPU(effect.get(), values, source, &cpu)) << label;
      std::string error;
      ASSERT_TRUE(gputest::RunGPU(session, effect.get(), values, source, &gpu, &error))
          << label << ": " << error;
      EXPECT_EQ(session->services().live_textures(), 0) << label;
      EXPECT_EQ(session->services().live_programs(), 0) << label;
      // The panel of all three replaces the frame; its layout is shown in the gallery.
      if (scopes == kScopesAllThree) continue;
      // Left of a box as wide as the widest scope box, half the height times 1.33.
      const int32_t x_end = scopes == kScopesNone
                                ? source.width()
                                : source.width() - static_cast<int32_t>(source.height() * 0.67) - 6;
      const keytest::Agreement agreement = CompareLeft(cpu, gpu, x_end);
      EXPECT_GE(agreement.close, 0.999) << label << ": worst " << agreement.worst;
      EXPECT_LE(agreement.worst, 2.0f) << label;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Formats, TuneupGpu,
                         ::testing::Values(kFormatBGRA8, kFormatARGB8, kFormatBGRAF, kFormatARGBF));

TEST(TuneupGpuStart, ReportsItsProgramsReady) {
  host::GPUSession* session = gputest::SessionSuite::Session();
  if (session == nullptr) GTEST_SKIP() << "no GL context";
  const auto effect = MakeTuneup();
  const host::ComPtr<host::VideoHost> video_host(new host::VideoHost());
  GPUCaps caps{7, 0, 9};
  EXPECT_FALSE(effect->InitializeGPU(video_host.get(), &session->context(), &caps, 0));
  EXPECT_EQ(caps.value, 7u);
  video_host->Offer(IID_IVideoGPUHost, &session->services());
  ASSERT_TRUE(effect->InitializeGPU(video_host.get(), &session->context(), &caps, 0));
  video_host->Offer<IUnknown>(IID_IVideoGPUHost, nullptr);
  EXPECT_EQ(caps.value, 0u);
  EXPECT_EQ(caps.bits & kGPUCapsProgramsReady, kGPUCapsProgramsReady);
  EXPECT_EQ(caps.cpu_forced, 0);
}

// Every scope choice over frames down to one pixel, smaller than any scope box, of
// either row order: the call renders and gives back every texture and program.
TEST(TuneupGpuFrames, TinyFramesAndEveryScopeLeaveNothingBehind) {
  host::GPUSession* session = gputest::SessionSuite::Session();
  if (session == nullptr) GTEST_SKIP() << "no GL context";
  const auto effect = MakeTuneup();
  const uint8_t colour[4] = {40, 120, 200, 255};
  FrameInfo wide = host::StillFrameInfo();
  wide.flags |= kFramePixelAspectValid;
  wide.pixel_aspect = 1e6;
  for (const auto& [w, h] : {std::pair{1, 1}, {2, 1}, {1, 7}, {9, 6}, {64, 36}})
    for (const int32_t scopes : {1, 2, 3, 4, 7})
      for (const auto order : {host::RowOrder::kTopDown, host::RowOrder::kBottomUp})
        for (const FrameInfo& info : {host::StillFrameInfo(), wide}) {
          const host::Frame source =
              keytest::AsFormat(keytest::Uniform(w, h, kFormatBGRA8, colour), kFormatBGRA8, order);
          std::vector<ParamValue> values = PresetValues(effect.get(), -1);
          values[kVideoScopes].payload.choice = scopes;
          host::Frame gpu;
          std::string error;
          gputest::RunGPU(session, effect.get(), values, source, &gpu, &error, info);
          EXPECT_EQ(session->services().live_textures(), 0) << w << " x " << h << " " << scopes;
          EXPECT_EQ(session->services().live_programs(), 0) << w << " x " << h << " " << scopes;
        }
}

}  // namespace
