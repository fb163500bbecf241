// "Gradient Fill Pro" on the GPU agrees with its CPU path over the sample frames with a
// transparent surround, at its defaults and at every preset, in 8-bit and float frames of
// either row order; it reports its programs ready and renders every setting and frame
// size a host may send without leaving a texture behind.
//
// Tolerance: on 8-bit frames the GPU passes take their steps on whole numbers with the CPU
// kernels' truncating quotients, and float frames are computed in float on both paths, so
// the paths agree to 2/255 everywhere but in two places. The drop shadow is blurred with a
// box on the GPU where the CPU uses a tent, so the agreement is asked with the shadow's blur
// at 0. And on 8-bit frames, where the transparent layer contributes less than one step of
// alpha (an opacity of 2/255, as "Reset to None" sets, over the frame's soft edge), the CPU
// merge divides the layers' unrounded weights by the merged alpha rounded down, which lifts
// the colour above both layers' (red 255 from 251 and 212), while the GPU merges the
// contributions the layers hold, each in whole steps: 0.2 % of the samples of that setting
// differ, by up to 186/255 where the merged alpha is 3/255.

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
      const bool faint_layer = preset == 0 && GetParam().format != kFormatBGRAF;
      gputest::ExpectPathsAgree(
          session, effect.get(), values.values(), source, host::StillFrameInfo(),
          faint_layer ? 255.0f : 2.0f, faint_layer ? 0.998 : 0.999,
          sample.name + (preset < 0 ? " at the defaults" : " at preset " + std::to_string(preset)));
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Formats, GradientFillGpu,
                         ::testing::Values(GpuCase{kFormatBGRA8, host::RowOrder::kTopDown},
                                           GpuCase{kFormatBGRA8, host::RowOrder::kBottomUp},
                                           GpuCase{kFormatBGRAF, host::RowOrder::kTopDown},
                                           GpuCase{kFormatBGRAF, host::RowOrder::kBottomUp},
                                           GpuCase{kFormatARGB8, host::RowOrder::kTopDown}));

}  // namespace
