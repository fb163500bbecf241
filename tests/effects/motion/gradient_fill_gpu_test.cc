// "Gradient Fill Pro" on the GPU agrees with its CPU path over the sample frames with a
// transparent surround, at its defaults and at every preset, in 8-bit and float frames of
// either row order; it reports its programs ready and renders every setting and frame
// size a host may send without leaving a texture behind.
//
// Tolerance: on 8-bit frames the GPU passes take their steps on whole numbers with the CPU
// kernels' truncating quotients, both merging the layers by the whole-step contributions
// they hold, and float frames are computed in float on both paths, so the paths agree to
// 2/255 everywhere but in the drop shadow's blur: a box on the GPU where the CPU uses a
// tent, so the agreement is asked with the shadow's blur at 0.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "effects/motion/gradient_fill.h"
#include "host/gallery/sample_frames.h"
#include "tests/effects/builtin/gpu_agreement.h"
#include "tests/effects/motion/effect_values.h"

namespace {

using namespace gradient_fill;
using Values = motiontest::EffectValues<CGradientFillMonster>;

host::ComPtr<IVideoGPUEffect> MakeFill() {
  return host::ComPtr<IVideoGPUEffect>(EffectObject<CGradientFillMonster>::Create());
}

// The 8-bit sample frame, opaque inside a centred ellipse and transparent around it, with
// an edge of partial alpha about a sixteenth of the frame wide.
host::Frame WithTransparentSurround(const host::Frame& frame) {
  host::Frame out = keytest::AsFormat(frame, kFormatBGRA8);
  const float cx = 0.5f * static_cast<float>(out.width());
  const float cy = 0.5f * static_cast<float>(out.height());
  for (int32_t y = 0; y < out.height(); ++y)
    for (int32_t x = 0; x < out.width(); ++x) {
      const float u = (static_cast<float>(x) - cx) / (0.35f * static_cast<float>(out.width()));
      const float v = (static_cast<float>(y) - cy) / (0.35f * static_cast<float>(out.height()));
      const float a = std::fmin(std::fmax((1.0f - std::sqrt(u * u + v * v)) * 8.0f, 0.0f), 1.0f);
      out.PictureRow(y)[4 * x + 3] = static_cast<uint8_t>(a * 255.0f + 0.5f);
    }
  return out;
}

struct GpuCase {
  uint32_t format;
  host::RowOrder order;
};

class GradientFillGpu : public ::testing::TestWithParam<GpuCase> {};

TEST_P(GradientFillGpu, AgreesWithTheCPUAtDefaultsAndEveryPreset) {
  host::GPUSession* session = gputest::SessionSuite::Session();
  if (session == nullptr) GTEST_SKIP() << "no GL context";
  const auto effect = MakeFill();
  for (const host::gallery::SampleFrame& sample : host::gallery::DrawSampleFrames()) {
    const host::Frame source = keytest::AsFormat(WithTransparentSurround(sample.frame),
                                                 GetParam().format, GetParam().order);
    for (int preset = -1; preset < 11; ++preset) {
      const Values values = Values(preset).Slider(kShadowBlur, 0.0f);
      gputest::ExpectPathsAgree(
          session, effect.get(), values.values(), source, host::StillFrameInfo(), 2.0f, 0.999,
          sample.name + (preset < 0 ? " at the defaults" : " at preset " + std::to_string(preset)));
    }
  }
}

// Settings beyond the presets: every blending mode with blends and opacities that run
// across the frame, disabled second colours, each shadow target at other angles, a field
// frame of non-square pixels. The gradient's position, taken in single precision on the
// GPU, may fall one step of 1/255 apart, which a colour dodge or burn steepens to up to
// 9/255, and a hue byte rounded the other way moves the colour by up to 6/255.
TEST_P(GradientFillGpu, AgreesWithTheCPUAcrossModesTargetsAndFrames) {
  host::GPUSession* session = gputest::SessionSuite::Session();
  if (session == nullptr) GTEST_SKIP() << "no GL context";
  const auto effect = MakeFill();
  const auto samples = host::gallery::DrawSampleFrames();
  const host::Frame source = keytest::AsFormat(WithTransparentSurround(samples[0].frame),
                                               GetParam().format, GetParam().order);
  const bool bytes = GetParam().format != kFormatBGRAF;
  const float worst = bytes ? 9.0f : 2.0f;
  const Values across = Values()
                            .Point(kSolidFirstPosition, 0.2f, 0.3f)
                            .Point(kSolidSecondPosition, 0.8f, 0.6f)
                            .Colour(kSolidFirstColour, 0x2080F0)
                            .Colour(kSolidSecondColour, 0xC04010)
                            .Slider(kSolidSecondOpacity, 0.4f)
                            .Slider(kSolidFirstBlend, 0.9f)
                            .Slider(kSolidSecondBlend, 0.3f)
                            .Slider(kTransparentFirstOpacity, 0.8f)
                            .Slider(kTransparentSecondOpacity, 0.3f);
  for (int32_t mode = 0; mode <= 10; ++mode) {
    gputest::ExpectPathsAgree(session, effect.get(),
                              Values(across).Choice(kBlendingMode, mode).values(), source,
                              host::StillFrameInfo(), worst, 0.999, "mode " + std::to_string(mode));
  }
  gputest::ExpectPathsAgree(
      session, effect.get(),
      Values(across).Flag(kSolidSecondDisable, true).Flag(kTransparentSecondDisable, true).values(),
      source, host::StillFrameInfo(), worst, 0.999, "second colours disabled");
  FrameInfo field = host::StillFrameInfo();
  field.flags |= kFrameFieldBased | kFramePixelAspectValid;
  field.field_code = 1;
  field.pixel_aspect = 1.2;
  for (int32_t target = -1; target <= 4; ++target) {
    for (const float angle : {0.15f, 0.65f}) {
      const Values shadowed = Values(across)
                                  .Slider(kShadowOpacity, 0.8f)
                                  .Slider(kShadowBlur, 0.0f)
                                  .Slider(kShadowOffset, 0.3f)
                                  .Slider(kShadowAngle, angle)
                                  .Colour(kShadowColour, 0x3060A0)
                                  .Choice(kShadowTarget, target);
      const std::string label =
          "target " + std::to_string(target) + " angle " + std::to_string(angle);
      gputest::ExpectPathsAgree(session, effect.get(), shadowed.values(), source,
                                host::StillFrameInfo(), worst, 0.999, label);
      if (angle < 0.5f)
        gputest::ExpectPathsAgree(session, effect.get(), shadowed.values(), source, field, worst,
                                  0.999, label + " on a field");
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Formats, GradientFillGpu,
                         ::testing::Values(GpuCase{kFormatBGRA8, host::RowOrder::kTopDown},
                                           GpuCase{kFormatBGRA8, host::RowOrder::kBottomUp},
                                           GpuCase{kFormatBGRAF, host::RowOrder::kTopDown},
                                           GpuCase{kFormatBGRAF, host::RowOrder::kBottomUp},
                                           GpuCase{kFormatARGB8, host::RowOrder::kTopDown}));

// The shadow's own differences: the GPU draws one from an opacity above 0.0001, the CPU
// from one above 0.001; and blurred, the GPU's box and the CPU's tent spread the same
// coverage alike.
TEST(GradientFillGpuShadow, DiffersFromTheCPUOnlyWhereItIsPrescribedTo) {
  host::GPUSession* session = gputest::SessionSuite::Session();
  if (session == nullptr) GTEST_SKIP() << "no GL context";
  const auto effect = MakeFill();
  const host::Frame source = WithTransparentSurround(host::gallery::DrawSampleFrames()[0].frame);
  // On a float frame, where the faint shadow keeps its alpha.
  const host::Frame floats = keytest::AsFormat(source, kFormatBGRAF);
  const Values faint = Values().Slider(kShadowOpacity, 0.0005f).Slider(kShadowOffset, 0.5f);
  host::Frame plain_cpu, faint_cpu, faint_gpu;
  std::string error;
  ASSERT_TRUE(keytest::RunCPU(effect.get(), Values().values(), floats, &plain_cpu));
  ASSERT_TRUE(keytest::RunCPU(effect.get(), faint.values(), floats, &faint_cpu));
  EXPECT_EQ(keytest::Compare(plain_cpu, faint_cpu).worst, 0.0f);
  ASSERT_TRUE(gputest::RunGPU(session, effect.get(), faint.values(), floats, &faint_gpu, &error))
      << error;
  int64_t shadowed = 0;
  for (int32_t y = 0; y < floats.height(); ++y)
    for (int32_t x = 0; x < floats.width(); ++x)
      shadowed += keytest::Sample(faint_gpu, x, y, 3) > keytest::Sample(plain_cpu, x, y, 3) + 0.1f;
  EXPECT_GT(shadowed, 1000);

  for (const int32_t target : {kOpaqueToBackground, kOpaqueToTransparent, kTransparentToOpaque}) {
    const Values blurred = Values(5).Choice(kShadowTarget, target).Slider(kShadowBlur, 0.6f);
    host::Frame cpu, gpu;
    ASSERT_TRUE(keytest::RunCPU(effect.get(), blurred.values(), source, &cpu));
    ASSERT_TRUE(gputest::RunGPU(session, effect.get(), blurred.values(), source, &gpu, &error))
        << error;
    int64_t near = 0, total = 0;
    for (int32_t y = 0; y < cpu.height(); ++y)
      for (int32_t x = 0; x < cpu.width(); ++x)
        for (int c = 0; c < 4; ++c, ++total)
          near += std::abs(keytest::Sample(cpu, x, y, c) - keytest::Sample(gpu, x, y, c)) <= 8.0f;
    EXPECT_GE(static_cast<double>(near) / static_cast<double>(total), 0.95) << target;
  }
}

// Settings no panel offers, shadows thrown beyond the frame and frames down to one pixel:
// every frame renders and gives every texture back (the sanitizers watch the writes).
TEST(GradientFillGpuHostile, RendersEverySettingAndFrameSize) {
  host::GPUSession* session = gputest::SessionSuite::Session();
  if (session == nullptr) GTEST_SKIP() << "no GL context";
  constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
  const auto effect = MakeFill();
  const Values shadow = Values().Slider(kShadowOpacity, 1.0f).Slider(kShadowOffset, 1.0f);
  const std::vector<Values> settings = {
      Values().Point(kSolidFirstPosition, 0.3f, 0.3f).Point(kSolidSecondPosition, 0.3f, 0.3f),
      Values()
          .Point(kSolidFirstPosition, kNaN, kNaN)
          .Point(kTransparentSecondPosition, -1e30f, 1e30f),
      Values().Point(kSolidFirstPosition, 5, -7).Point(kSolidSecondPosition, -3, 9),
      Values()
          .Slider(kSolidFirstOpacity, -4)
          .Slider(kSolidSecondBlend, 7)
          .Slider(kTransparentFirstOpacity, kNaN),
      Values(shadow).Choice(kShadowTarget, kOpaqueToTransparent).Slider(kShadowBlur, 1.0f),
      Values(shadow).Choice(kShadowTarget, kTransparentToBackground).Choice(kBlendingMode, 42),
      Values(shadow).Choice(kShadowTarget, 7).Choice(kBlendingMode, -3),
      Values(shadow).Choice(kShadowTarget, -1).Choice(kBlendingMode, kHue),
  };
  // A pixel aspect near 0 throws the shadow millions of pixels away.
  FrameInfo narrow = host::StillFrameInfo();
  narrow.flags |= kFramePixelAspectValid | kFrameFieldBased;
  narrow.pixel_aspect = 1e-6;
  narrow.field_code = 2;
  for (const uint32_t format : {kFormatBGRA8, kFormatARGBF}) {
    for (const auto& [w, h] :
         {std::pair{1, 1}, std::pair{2, 1}, std::pair{1, 3}, std::pair{9, 5}}) {
      for (const uint8_t alpha : {uint8_t{0}, uint8_t{128}, uint8_t{255}}) {
        const uint8_t bgra[4] = {10, 20, 30, alpha};
        const host::Frame source = keytest::Uniform(w, h, format, bgra);
        for (const Values& values : settings) {
          for (const FrameInfo& info : {host::StillFrameInfo(), narrow}) {
            host::Frame gpu;
            std::string error;
            EXPECT_TRUE(
                gputest::RunGPU(session, effect.get(), values.values(), source, &gpu, &error, info))
                << error;
            EXPECT_EQ(session->services().live_textures(), 0);
          }
        }
      }
    }
  }
}

// Missing records and empty pictures are refused before any GL work.
TEST(GradientFillGpuHostile, RefusesMissingArgumentsAndEmptyPictures) {
  host::GPUSession* session = gputest::SessionSuite::Session();
  if (session == nullptr) GTEST_SKIP() << "no GL context";
  const auto effect = MakeFill();
  const host::ComPtr<host::VideoHost> video_host(new host::VideoHost());
  video_host->Offer(IID_IVideoGPUHost, &session->services());
  const FrameInfo info = host::StillFrameInfo();
  GPUFrame empty{};
  GPUFrame sized{};
  sized.format = kFormatBGRA8;
  sized.width = sized.texture_width = 4;
  sized.height = sized.texture_height = 4;
  IGLContext* context = &session->context();
  EXPECT_FALSE(
      effect->ProcessFrameGPU(0, video_host.get(), context, nullptr, nullptr, &sized, &info));
  EXPECT_FALSE(
      effect->ProcessFrameGPU(0, video_host.get(), context, &sized, nullptr, nullptr, &info));
  EXPECT_FALSE(
      effect->ProcessFrameGPU(0, video_host.get(), context, &sized, nullptr, &sized, nullptr));
  EXPECT_FALSE(
      effect->ProcessFrameGPU(0, video_host.get(), context, &empty, nullptr, &sized, &info));
  EXPECT_FALSE(
      effect->ProcessFrameGPU(0, video_host.get(), context, &sized, nullptr, &empty, &info));
  EXPECT_EQ(session->services().live_textures(), 0);
  video_host->Offer<IUnknown>(IID_IVideoGPUHost, nullptr);
}

TEST(GradientFillGpuStart, ReportsItsProgramsReady) {
  host::GPUSession* session = gputest::SessionSuite::Session();
  if (session == nullptr) GTEST_SKIP() << "no GL context";
  gputest::ExpectProgramsReady(session, MakeFill().get());
}

}  // namespace
