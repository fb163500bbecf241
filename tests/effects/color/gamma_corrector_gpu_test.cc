// "Gamma Corrector" on the GPU against its CPU path over the sample frames, its scope box,
// its start-up test and the frames a host may send.
//
// Tolerance: both paths raise the same values to the same power in single precision; the
// CPU's 8-bit table truncates where the GPU's target rounds, so 8-bit results may differ by
// one level. The test asks 99.9 % of the samples within 2/255 and none further apart.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "host/gallery/sample_frames.h"
#include "tests/effects/builtin/gpu_agreement.h"
#include "tests/effects/color/gamma_test_support.h"

namespace {

using gammatest::MakeGamma;
using gammatest::Values;

struct GpuCase {
  uint32_t format;
  host::RowOrder order;
};

class GammaCorrectorGpu : public ::testing::TestWithParam<GpuCase> {};

TEST_P(GammaCorrectorGpu, AgreesWithTheCPU) {
  host::GPUSession* session = gputest::SessionSuite::Session();
  if (session == nullptr) GTEST_SKIP() << "no GL context";
  const auto effect = MakeGamma();
  const float settings[][2] = {{1.0f, 0.0f}, {1.0f, 0.1f}, {0.6f, 0.0f},
                               {0.0f, 0.0f}, {1.0f, 1.0f}, {0.3f, 0.7f}};
  for (const host::gallery::SampleFrame& sample : host::gallery::DrawSampleFrames()) {
    const host::Frame source = keytest::AsFormat(sample.frame, GetParam().format, GetParam().order);
    for (const auto& s : settings) {
      const std::string label =
          sample.name + " at " + std::to_string(s[0]) + ", " + std::to_string(s[1]);
      gputest::ExpectPathsAgree(session, effect.get(), Values(s[0], s[1]), source,
                                host::StillFrameInfo(), 2.0f, 0.999, label);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Formats, GammaCorrectorGpu,
                         ::testing::Values(GpuCase{kFormatBGRA8, host::RowOrder::kTopDown},
                                           GpuCase{kFormatBGRAF, host::RowOrder::kTopDown},
                                           GpuCase{kFormatBGRA8, host::RowOrder::kBottomUp},
                                           GpuCase{kFormatARGB8, host::RowOrder::kTopDown},
                                           GpuCase{kFormatARGBF, host::RowOrder::kBottomUp}));

// The mean difference of the two paths' scope boxes (the GPU's turned over when asked),
// the GPU's lying 5 pixels further right and lower. Both measure the whole corrected
// picture with the same plots and counts, scaled differently: on the first sample frame the
// means are 7/255 upright and 26/255 turned over for the waveform (whose thin dots differ
// most), 4 and 11 for the parade, 3.7 and 5.2 for the histogram.
double BoxDifference(const host::Frame& cpu, const host::Frame& gpu, int32_t box_width,
                     int32_t box_height, bool turned = false) {
  double sum = 0;
  int64_t count = 0;
  const int32_t w = cpu.width(), h = cpu.height();
  for (int32_t y = 0; y < box_height; ++y)
    for (int32_t x = 0; x < box_width; ++x)
      for (int c = 0; c < 3; ++c, ++count) {
        const float a = keytest::Sample(cpu, w - 5 - box_width + x, h - 5 - box_height + y, c);
        const int32_t row = turned ? h - 1 - y : h - box_height + y;
        const float b = keytest::Sample(gpu, w - box_width + x, row, c);
        sum += std::abs(a - b);
      }
  return sum / static_cast<double>(count);
}

// Each scope of the whole picture replaces the bottom right-hand corner, flush with the
// frame's edges, upright in either row order; the rest of the frame is the corrected
// picture.
TEST(GammaCorrectorGpuScope, DrawsEachScopeInTheCorner) {
  host::GPUSession* session = gputest::SessionSuite::Session();
  if (session == nullptr) GTEST_SKIP() << "no GL context";
  const auto effect = MakeGamma();
  const auto samples = host::gallery::DrawSampleFrames();
  const host::Frame& sample = samples[0].frame;
  for (const auto order : {host::RowOrder::kTopDown, host::RowOrder::kBottomUp}) {
    const host::Frame source = keytest::AsFormat(sample, kFormatBGRA8, order);
    const int32_t h = source.height() / 2;
    const int32_t w = static_cast<int32_t>(1.24f * static_cast<float>(source.height()) * 0.5f);
    for (const int32_t scope : {1, 2, 3}) {
      const std::string label =
          "scope " + std::to_string(scope) + " order " + std::to_string(static_cast<int>(order));
      host::Frame cpu, gpu, plain;
      ASSERT_TRUE(keytest::RunCPU(effect.get(), Values(0.6f, 0.0f, scope), source, &cpu));
      ASSERT_TRUE(keytest::RunCPU(effect.get(), Values(0.6f, 0.0f), source, &plain));
      std::string error;
      ASSERT_TRUE(
          gputest::RunGPU(session, effect.get(), Values(0.6f, 0.0f, scope), source, &gpu, &error))
          << label << ": " << error;
      EXPECT_EQ(session->services().live_textures(), 0) << label;
      // Above the box the GPU shows the corrected picture.
      const int32_t above = source.height() - h;
      EXPECT_LE(keytest::Compare(plain, gpu, above).worst, 2.0f) << label;
      const double upright = BoxDifference(cpu, gpu, w - 10, h - 10);
      const double turned = BoxDifference(cpu, gpu, w - 10, h - 10, true);
      EXPECT_LT(upright, 10.0) << label;
      EXPECT_LT(upright, 0.8 * turned) << label;
    }
  }
}

TEST(GammaCorrectorGpuHostile, RendersEveryFrameAndSetting) {
  host::GPUSession* session = gputest::SessionSuite::Session();
  if (session == nullptr) GTEST_SKIP() << "no GL context";
  constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
  const auto effect = MakeGamma();
  FrameInfo field = host::StillFrameInfo();
  field.flags |= kFrameFieldBased;
  field.field_code = 2;
  FrameInfo wide = host::StillFrameInfo();
  wide.pixel_aspect = 1e30;
  const int32_t sizes[][2] = {{1, 1}, {9, 1}, {1, 7}, {12, 10}, {400, 30}};
  for (const auto& size : sizes)
    for (const FrameInfo& info : {host::StillFrameInfo(), field, wide})
      for (const int32_t scope : {1, 2, 3, 77}) {
        host::Frame source = keytest::AsFormat(gammatest::Gradient(size[0], size[1]), kFormatBGRAF);
        host::Frame gpu;
        std::string error;
        EXPECT_TRUE(gputest::RunGPU(session, effect.get(), Values(kNaN, 7.0f, scope), source, &gpu,
                                    &error, info))
            << size[0] << " x " << size[1] << ": " << error;
        EXPECT_EQ(session->services().live_textures(), 0);
      }
}

TEST(GammaCorrectorGpuStart, ReportsItsProgramsReady) {
  host::GPUSession* session = gputest::SessionSuite::Session();
  if (session == nullptr) GTEST_SKIP() << "no GL context";
  gputest::ExpectProgramsReady(session, MakeGamma().get());
}

}  // namespace
