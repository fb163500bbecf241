// "Auto Pan" on the GPU agrees with its CPU path over the sample frames, at several times
// of a move that turns and zooms, in 8-bit and float frames of either row order.
//
// Tolerance: both paths sample the source with the same four-point cubic at the same
// positions, the GPU in single precision into 8-bit targets for 8-bit frames. The test asks
// 99.9 % of the samples within 2/255 (the aim) and none further apart than 2/255.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "host/gallery/sample_frames.h"
#include "tests/effects/builtin/gpu_agreement.h"
#include "tests/effects/motion/auto_pan_test_support.h"

namespace {

using pantest::ClipTime;
using pantest::PanValues;

struct GpuCase {
  uint32_t format;
  host::RowOrder order;
};

class AutoPanGpu : public ::testing::TestWithParam<GpuCase> {};

TEST_P(AutoPanGpu, AgreesWithTheCPUThroughTheMove) {
  host::GPUSession* session = gputest::SessionSuite::Session();
  if (session == nullptr) GTEST_SKIP() << "no GL context";
  const PanValues values = PanValues()
                               .Point(kStartPosition, 0.3f, 0.4f)
                               .Slider(kStartRotate, 0.7f)
                               .Slider(kStartZoom, 0.2f)
                               .Point(kEndPosition, 0.6f, 0.55f)
                               .Slider(kEndRotate, 0.35f)
                               .Slider(kEndZoom, 0.6f)
                               .Choice(kVelocity, 2)
                               .Slider(kStartHold, 0.1f);
  const auto effect = pantest::MakePan();
  for (const host::gallery::SampleFrame& sample : host::gallery::DrawSampleFrames()) {
    const host::Frame source = keytest::AsFormat(sample.frame, GetParam().format, GetParam().order);
    for (const double time : {0.0, 0.5, 2.0, 4.7, 8.0}) {
      const std::string label = sample.name + " at " + std::to_string(time);
      const FrameInfo info = ClipTime(time, 8.0);
      gputest::ExpectPathsAgree(session, effect.get(), values.values(), source, info, 2.0f, 0.999,
                                label);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Formats, AutoPanGpu,
                         ::testing::Values(GpuCase{kFormatBGRA8, host::RowOrder::kTopDown},
                                           GpuCase{kFormatBGRAF, host::RowOrder::kTopDown},
                                           GpuCase{kFormatBGRA8, host::RowOrder::kBottomUp},
                                           GpuCase{kFormatARGB8, host::RowOrder::kTopDown}));

// The overview draws both tinted areas over the source; the GPU's blend of the tint and
// the CPU's premultiplied tint differ by design in their strength, not in where they lie.
TEST(AutoPanGpuOverview, TintsTheSameAreas) {
  host::GPUSession* session = gputest::SessionSuite::Session();
  if (session == nullptr) GTEST_SKIP() << "no GL context";
  const PanValues values = PanValues()
                               .Flag(kSetUpView, true)
                               .Point(kStartPosition, 0.25f, 0.5f)
                               .Slider(kStartZoom, 0.5f);
  const auto effect = pantest::MakePan();
  auto samples = host::gallery::DrawSampleFrames();
  const host::Frame& source = samples[0].frame;
  host::Frame cpu, gpu;
  ASSERT_TRUE(keytest::RunCPU(effect.get(), values.values(), source, &cpu));
  std::string error;
  ASSERT_TRUE(gputest::RunGPU(session, effect.get(), values.values(), source, &gpu, &error))
      << error;
  EXPECT_EQ(session->services().live_textures(), 0);
  // The tints' strengths differ by up to 13/255; their edges lie within a pixel.
  int64_t near = 0, total = 0;
  for (int32_t y = 0; y < cpu.height(); ++y)
    for (int32_t x = 0; x < cpu.width(); ++x)
      for (int c = 0; c < 4; ++c, ++total)
        near += std::abs(keytest::Sample(cpu, x, y, c) - keytest::Sample(gpu, x, y, c)) <= 14.0f;
  EXPECT_GE(static_cast<double>(near) / static_cast<double>(total), 0.99);
}

// Frame records a host may send reach the GPU path too: each frame renders and gives every
// texture back.
TEST(AutoPanGpuHostile, RendersEveryFrameRecord) {
  host::GPUSession* session = gputest::SessionSuite::Session();
  if (session == nullptr) GTEST_SKIP() << "no GL context";
  constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
  constexpr double kInf = std::numeric_limits<double>::infinity();
  const auto effect = pantest::MakePan();
  const PanValues values = PanValues()
                               .Point(kStartPosition, 0.0f, 1.0f)
                               .Slider(kStartRotate, 1.0f)
                               .Slider(kEndZoom, 1.0f)
                               .Slider(kStartHold, 1.0f)
                               .Slider(kEndHold, 1.0f);
  auto samples = host::gallery::DrawSampleFrames();
  for (const bool overview : {false, true}) {
    for (const double aspect : {1.0, 0.0, -3.0, kNaN, kInf, 1e-30, 1e30}) {
      for (const double time : {kNaN, -kInf, 2.0}) {
        FrameInfo info = ClipTime(time, 4.0);
        info.pixel_aspect = aspect;
        info.flags |= kFrameFieldBased;
        info.field_code = 1;
        host::Frame gpu;
        std::string error;
        const PanValues setting = PanValues(values).Flag(kSetUpView, overview);
        EXPECT_TRUE(gputest::RunGPU(session, effect.get(), setting.values(), samples[1].frame, &gpu,
                                    &error, info))
            << error;
        EXPECT_EQ(session->services().live_textures(), 0);
      }
    }
  }
}

TEST(AutoPanGpuStart, ReportsItsProgramsReady) {
  host::GPUSession* session = gputest::SessionSuite::Session();
  if (session == nullptr) GTEST_SKIP() << "no GL context";
  gputest::ExpectProgramsReady(session, pantest::MakePan().get());
}

}  // namespace
