// "Flying PiP" on the GPU agrees with its CPU path over the sample frames at several times
// of its move, with and without the decorations and the motion blur, in 8-bit and float
// frames of either row order and channel order.
//
// Tolerance: both paths place the picture with the same cubic and smooth edges, and the
// blur's shifts likewise, and on 8-bit frames the GPU merges and composes in the CPU's
// truncating byte steps, so the picture and its motion blur agree within 2/255 on 99.9 %
// of the samples (float blur: 4/255 at most, where the cubic's overshoot at the picture's
// edge leaves alphas near 0 that the merge divides by). Where the paths differ by design,
// the decorations, the comparison is of colour times alpha (what the layer shows), with
// 64/255 at most and 85 % (outline) or 95 % (shadow) of the samples within 2/255: the GPU
// shadow is box-blurred where the CPU's is tent-blurred, and the GPU outline grows and
// softens the alpha with the GPU pass library's box filters.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "host/gallery/sample_frames.h"
#include "tests/effects/builtin/gpu_agreement.h"
#include "tests/effects/motion/flying_pip_test_support.h"

namespace {

using piptest::ClipTime;
using piptest::PipValues;

// The frame's colours times its alpha (alpha kept), as floats: what the layer shows once
// composited, which the colour of a nearly transparent pixel does not change.
host::Frame Premultiplied(const host::Frame& frame) {
  host::Frame out;
  out.Allocate(frame.width(), frame.height(), kFormatBGRAF, host::RowOrder::kTopDown);
  const bool alpha_first = frame.format() == kFormatARGB8 || frame.format() == kFormatARGBF;
  const int alpha = alpha_first ? 0 : 3;
  for (int32_t y = 0; y < frame.height(); ++y)
    for (int32_t x = 0; x < frame.width(); ++x) {
      float* px = reinterpret_cast<float*>(out.PictureRow(y)) + 4 * x;
      const float a = keytest::Sample(frame, x, y, alpha) / 255.0f;
      for (int c = 0; c < 4; ++c) {
        const float v = keytest::Sample(frame, x, y, c) / 255.0f;
        px[alpha_first ? 3 - c : c] = c == alpha ? a : v * a;
      }
    }
  return out;
}

struct GpuCase {
  const char* name;
  PipValues values;
  uint32_t format;
  host::RowOrder order;
  double close;                // share of samples within 2/255
  float worst;                 // largest difference allowed
  bool premultiplied = false;  // compare colours times alpha
};

class FlyingPiPGpu : public ::testing::TestWithParam<GpuCase> {};

TEST_P(FlyingPiPGpu, AgreesWithTheCPUThroughTheMove) {
  host::GPUSession* session = gputest::SessionSuite::Session();
  if (session == nullptr) GTEST_SKIP() << "no GL context";
  const GpuCase& c = GetParam();
  const auto effect = piptest::MakePip();
  for (const host::gallery::SampleFrame& sample : host::gallery::DrawSampleFrames()) {
    const host::Frame source = keytest::AsFormat(sample.frame, c.format, c.order);
    for (const double time : {0.0, 0.3, 1.0, 2.2, 4.0}) {
      const std::string label = sample.name + " at " + std::to_string(time);
      const FrameInfo info = ClipTime(time, 4.0);
      host::Frame cpu, gpu;
      ASSERT_TRUE(keytest::RunCPU(effect.get(), c.values.values(), source, &cpu, info)) << label;
      std::string error;
      ASSERT_TRUE(
          gputest::RunGPU(session, effect.get(), c.values.values(), source, &gpu, &error, info))
          << label << ": " << error;
      EXPECT_EQ(session->services().live_textures(), 0) << label;
      const keytest::Agreement agreement =
          c.premultiplied ? keytest::Compare(Premultiplied(cpu), Premultiplied(gpu))
                          : keytest::Compare(cpu, gpu);
      EXPECT_GE(agreement.close, c.close) << label << ": worst " << agreement.worst;
      EXPECT_LE(agreement.worst, c.worst) << label;
    }
  }
}

// Tiny frames and settings that enlarge the canvas beyond the frame: a result of the
// frame's size and every texture given back.
TEST(FlyingPiPGpuFrames, RendersTinyFramesAndLargeCanvases) {
  host::GPUSession* session = gputest::SessionSuite::Session();
  if (session == nullptr) GTEST_SKIP() << "no GL context";
  const auto effect = piptest::MakePip();
  const PipValues everything = PipValues(0)
                                   .Slider(kPipShadowOpacity, 1.0f)
                                   .Slider(kPipShadowOffset, 1.0f)
                                   .Slider(kPipOutlineSoften, 1.0f)
                                   .Slider(kPipMotionBlur, 1.0f)
                                   .Slider(kPipAspectRatio, 1.0f)
                                   .Point(kPipStartPosition, 0.0f, 1.0f);
  const auto samples = host::gallery::DrawSampleFrames();
  for (const int32_t size : {1, 3, 17}) {
    host::Frame small;
    small.Allocate(size, size, kFormatBGRA8, host::RowOrder::kTopDown);
    for (int32_t y = 0; y < size; ++y)
      std::copy_n(samples[0].frame.PictureRow(y), 4 * size, small.PictureRow(y));
    for (const PipValues& values : {PipValues(), everything}) {
      host::Frame gpu;
      std::string error;
      EXPECT_TRUE(gputest::RunGPU(session, effect.get(), values.values(), small, &gpu, &error,
                                  ClipTime(0.4, 1.0)))
          << size << ": " << error;
      EXPECT_EQ(session->services().live_textures(), 0) << size;
    }
  }
}

TEST(FlyingPiPGpuStart, ReportsItsProgramsReady) {
  host::GPUSession* session = gputest::SessionSuite::Session();
  if (session == nullptr) GTEST_SKIP() << "no GL context";
  gputest::ExpectProgramsReady(session, piptest::MakePip().get());
}

GpuCase Case(const char* name, PipValues values, uint32_t format, host::RowOrder order,
             double close, float worst, bool premultiplied = false) {
  return GpuCase{name, std::move(values), format, order, close, worst, premultiplied};
}

INSTANTIATE_TEST_SUITE_P(
    Settings, FlyingPiPGpu,
    ::testing::Values(
        Case("plain", piptest::Plain(), kFormatBGRA8, host::RowOrder::kTopDown, 0.999, 2.0f),
        Case("plain float", piptest::Plain(), kFormatBGRAF, host::RowOrder::kTopDown, 0.999, 2.0f),
        Case("plain bottom-up", piptest::Plain(), kFormatBGRA8, host::RowOrder::kBottomUp, 0.999,
             2.0f),
        Case("plain alpha first", piptest::Plain(), kFormatARGB8, host::RowOrder::kTopDown, 0.999,
             2.0f),
        Case("blurred", piptest::Plain().Slider(kPipMotionBlur, 1.0f), kFormatBGRA8,
             host::RowOrder::kTopDown, 0.999, 2.0f),
        Case("blurred float", piptest::Plain().Slider(kPipMotionBlur, 1.0f), kFormatBGRAF,
             host::RowOrder::kBottomUp, 0.999, 4.0f, true),
        Case("defaults", PipValues(), kFormatBGRA8, host::RowOrder::kTopDown, 0.85, 64.0f, true),
        Case("shadow", PipValues().Slider(kPipOutlineOpacity, 0.0f).Slider(kPipShadowOpacity, 1.0f),
             kFormatBGRA8, host::RowOrder::kTopDown, 0.95, 64.0f, true),
        Case("Traverse Top", PipValues(18), kFormatBGRAF, host::RowOrder::kTopDown, 0.95, 64.0f,
             true)),
    [](const auto& info) {
      std::string name = info.param.name;
      for (char& ch : name)
        if (ch == ' ' || ch == '-') ch = '_';
      return name;
    });

}  // namespace
