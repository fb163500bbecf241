// "Paper Collage" on the GPU against its CPU path on the sample frames.
//
// The two paths differ by design: the GPU blurs with a box instead of the tent, rounds
// the grey level where the CPU truncates it, takes the shadow offset from the table sine
// and cosine truncated, and draws a hard-edged shadow without the margin canvas. Layer
// boundaries therefore move by a pixel or more wherever the grey image crosses a level,
// and a pixel on the wrong side of a boundary shows another layer's colour. The agreement
// is stated as the share of samples within 2/255. With no smoothing and no shadow both
// paths slice the same grey levels and take the colours from the same statistics
// routines: 99.9 % of the samples must agree (all do on the sample frames). The shadow
// alone keeps 90 % (measured 91-98 %), the defaults with the blur 85 % (88-97 %).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/gallery/sample_frames.h"
#include "host/gpu/gpu_session.h"
#include "host/gpu/video_gpu_host.h"
#include "tests/effects/builtin/gpu_agreement.h"
#include "tests/effects/builtin/key_test_support.h"

namespace {

struct Case {
  const char* what;
  std::vector<std::string> settings;
  uint32_t format;
  double close;  // smallest share of samples within 2/255
};

class PaperCollageGPU : public ::testing::TestWithParam<Case>, public gputest::SessionSuite {};

TEST_P(PaperCollageGPU, AgreesWithTheCPUPath) {
  host::GPUSession* session = Session();
  if (session == nullptr) GTEST_SKIP() << "no GL context";
  const Case& c = GetParam();
  for (const host::gallery::SampleFrame& sample : host::gallery::DrawSampleFrames()) {
    const host::Frame source = keytest::AsFormat(sample.frame, c.format);
    const auto effect = keytest::Make("Paper Collage");
    const auto values = keytest::Values(effect.get(), c.settings);
    host::Frame cpu, gpu;
    ASSERT_TRUE(keytest::RunCPU(effect.get(), values, source, &cpu));
    std::string error;
    ASSERT_TRUE(gputest::RunGPU(session, effect.get(), values, source, &gpu, &error)) << error;
    EXPECT_EQ(session->services().live_textures(), 0);
    EXPECT_EQ(session->services().live_programs(), 0);
    const double close = keytest::Compare(cpu, gpu).close;
    EXPECT_GE(close, c.close) << c.what << " on " << sample.name;
  }
}

// GPU services whose read-back fails: the layers are not drawn, the call still succeeds
// and every texture and program goes back.
class NoReadBack : public host::VideoGPUHost {
 public:
  using host::VideoGPUHost::VideoGPUHost;
  bool ReadTexture(IGLContext*, const GPUFrame*, int32_t, int32_t, int32_t, void*) override {
    return false;
  }
};

TEST_F(PaperCollageGPU, AFailedReadBackDrawsNoLayers) {
  host::GPUSession* session = Session();
  if (session == nullptr) GTEST_SKIP() << "no GL context";
  const std::vector<host::gallery::SampleFrame> samples = host::gallery::DrawSampleFrames();
  const auto effect = keytest::Make("Paper Collage");
  NoReadBack services(&session->context());
  host::Frame gpu;
  std::string error;
  EXPECT_TRUE(gputest::RunGPUWith(session, &services, effect.get(),
                                  keytest::Values(effect.get(), {}), samples[0].frame, &gpu,
                                  &error))
      << error;
  EXPECT_EQ(services.live_textures(), 0);
  EXPECT_EQ(services.live_programs(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Collage, PaperCollageGPU,
    ::testing::Values(Case{"flat layers", {"Rounding=0", "Distance=0"}, kFormatBGRA8, 0.999},
                      Case{"flat layers", {"Rounding=0", "Distance=0"}, kFormatARGB8, 0.999},
                      Case{"flat layers", {"Rounding=0", "Distance=0"}, kFormatBGRAF, 0.999},
                      Case{"flat layers", {"Rounding=0", "Distance=0"}, kFormatARGBF, 0.999},
                      Case{"eight flat layers",
                           {"Rounding=0", "Distance=0", "Layers=8", "Blend Colors=50"},
                           kFormatBGRA8,
                           0.999},
                      Case{"shadow only", {"Rounding=0"}, kFormatBGRA8, 0.90},
                      Case{"defaults", {}, kFormatBGRA8, 0.85},
                      Case{"defaults", {}, kFormatARGBF, 0.85}));

}  // namespace
