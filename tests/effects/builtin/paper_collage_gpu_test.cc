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

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "host/gallery/sample_frames.h"
#include "host/gpu/gpu_session.h"
#include "host/gpu/video_gpu_host.h"
#include "tests/effects/builtin/key_test_support.h"

namespace {

host::Frame AsFormat(const host::Frame& bgra8, uint32_t format) {
  host::Frame out;
  out.Allocate(bgra8.width(), bgra8.height(), format, host::RowOrder::kTopDown);
  const bool swapped = format == kFormatARGB8 || format == kFormatARGBF;
  for (int32_t y = 0; y < bgra8.height(); ++y)
    for (int32_t x = 0; x < bgra8.width(); ++x)
      for (int c = 0; c < 4; ++c) {
        const uint8_t v = bgra8.PictureRow(y)[4 * x + c];
        const int to = swapped ? 3 - c : c;
        if (format == kFormatBGRAF || format == kFormatARGBF)
          reinterpret_cast<float*>(out.PictureRow(y))[4 * x + to] = v / 255.0f;
        else
          out.PictureRow(y)[4 * x + to] = v;
      }
  return out;
}

// Share of samples within 2/255.
double Agreement(const host::Frame& a, const host::Frame& b) {
  int64_t close = 0, total = 0;
  for (int32_t y = 0; y < a.height(); ++y)
    for (int32_t x = 0; x < a.width(); ++x)
      for (int c = 0; c < 4; ++c) {
        close += std::abs(keytest::Sample(a, x, y, c) - keytest::Sample(b, x, y, c)) <= 2.001f;
        ++total;
      }
  return static_cast<double>(close) / static_cast<double>(total);
}

struct Case {
  const char* what;
  std::vector<std::string> settings;
  uint32_t format;
  double close;  // smallest share of samples within 2/255
};

class PaperCollageGPU : public ::testing::TestWithParam<Case> {
 protected:
  static void SetUpTestSuite() { session_ = host::GPUSession::Create(&reason_).release(); }
  static host::GPUSession* session_;
  static std::string reason_;
};
host::GPUSession* PaperCollageGPU::session_ = nullptr;
std::string PaperCollageGPU::reason_;

TEST_P(PaperCollageGPU, AgreesWithTheCPUPath) {
  if (session_ == nullptr) GTEST_SKIP() << "no GL context: " << reason_;
  const Case& c = GetParam();
  for (const host::gallery::SampleFrame& sample : host::gallery::DrawSampleFrames()) {
    const host::Frame source = AsFormat(sample.frame, c.format);
    const auto effect = keytest::Make("Paper Collage");
    const auto values = keytest::Values(effect.get(), c.settings);
    host::Frame cpu, gpu;
    ASSERT_TRUE(keytest::RunCPU(effect.get(), values, source, &cpu));
    gpu.Allocate(source.width(), source.height(), source.format(), source.order());
    const host::ComPtr<host::VideoHost> video_host(new host::VideoHost());
    video_host->SetParamValues(values);
    video_host->Offer(IID_IVideoGPUHost, &session_->services());
    std::string error;
    ASSERT_TRUE(session_->Render(effect.get(), video_host.get(), source, &gpu,
                                 host::StillFrameInfo(), &error))
        << error;
    video_host->Offer<IUnknown>(IID_IVideoGPUHost, nullptr);
    EXPECT_EQ(session_->services().live_textures(), 0);
    EXPECT_EQ(session_->services().live_programs(), 0);
    const double close = Agreement(cpu, gpu);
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
  if (session_ == nullptr) GTEST_SKIP() << "no GL context: " << reason_;
  const std::vector<host::gallery::SampleFrame> samples = host::gallery::DrawSampleFrames();
  const host::Frame& source = samples[0].frame;
  const auto effect = keytest::Make("Paper Collage");
  NoReadBack services(&session_->context());
  const host::ComPtr<host::VideoHost> video_host(new host::VideoHost());
  video_host->SetParamValues(keytest::Values(effect.get(), {}));
  video_host->Offer(IID_IVideoGPUHost, static_cast<IVideoGPUHost*>(&services));
  host::Frame gpu;
  gpu.Allocate(source.width(), source.height(), source.format(), source.order());
  std::string error;
  EXPECT_TRUE(session_->Render(effect.get(), video_host.get(), source, &gpu, host::StillFrameInfo(),
                               &error))
      << error;
  video_host->Offer<IUnknown>(IID_IVideoGPUHost, nullptr);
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
