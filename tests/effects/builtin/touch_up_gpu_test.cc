// "Touch Up" on the GPU against its CPU path on the sample frames, and its alpha and
// channel orders.
//
// Tolerances: the two paths filter with the same sigmas but not over the same window:
// the CPU's grows as 7 x (H / 240)^0.9 (7 x 7 on the 270-line samples, 15 x 7 when
// field-based), the GPU's as 3.3 x (H / 240)^0.9 (3 x 3 on both). With Smoothing 0 both
// copy the frame: the samples' 8-bit values agree exactly in every format. At the default
// (sigma 5.65) the far neighbours weigh little: within 8/255, and 99.5 % of the samples
// within 2/255 (99 % for float frames, whose GPU result is not rounded to 8 bits); at
// Smoothing 1 (sigma 28.05) the CPU's larger window smooths fine texture (hair, stripes)
// visibly more: within 32/255, and 96 % within 2/255.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "host/gallery/sample_frames.h"
#include "host/gpu/gpu_session.h"
#include "host/gpu/video_gpu_host.h"
#include "tests/effects/builtin/key_test_support.h"

namespace {

using keytest::Agreement;
using keytest::AsFormat;
using keytest::Compare;

class TouchUpGPU : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { session_ = host::GPUSession::Create(&reason_).release(); }
  static void TearDownTestSuite() {
    delete session_;
    session_ = nullptr;
  }

  void SetUp() override {
    if (session_ == nullptr) GTEST_SKIP() << "no GL context: " << reason_;
  }

  // The GPU path into a frame of the source's size and format.
  static host::Frame RunGPU(const std::vector<std::string>& settings, const host::Frame& source,
                            const FrameInfo& info = host::StillFrameInfo()) {
    const auto effect = keytest::Make("Touch Up");
    host::Frame out;
    out.Allocate(source.width(), source.height(), source.format(), source.order());
    const host::ComPtr<host::VideoHost> video_host(new host::VideoHost());
    video_host->SetParamValues(keytest::Values(effect.get(), settings));
    video_host->Offer(IID_IVideoGPUHost, &session_->services());
    std::string error;
    EXPECT_TRUE(session_->Render(effect.get(), video_host.get(), source, &out, info, &error))
        << error;
    video_host->Offer<IUnknown>(IID_IVideoGPUHost, nullptr);
    EXPECT_EQ(session_->services().live_textures(), 0);
    return out;
  }

  static host::GPUSession* session_;
  static std::string reason_;
};
host::GPUSession* TouchUpGPU::session_ = nullptr;
std::string TouchUpGPU::reason_;

TEST_F(TouchUpGPU, AgreesWithTheCPUPathOnTheSampleFrames) {
  struct Case {
    const char* setting;
    uint32_t format;
    bool field_based;
    float worst;  // in 1/255
    double close;
  };
  const Case cases[] = {
      {"Smoothing=0", kFormatBGRA8, false, 0.0f, 1.0},
      {"Smoothing=0", kFormatARGBF, false, 0.0f, 1.0},
      {"Smoothing=20", kFormatBGRA8, false, 8.0f, 0.995},
      {"Smoothing=20", kFormatARGB8, false, 8.0f, 0.995},
      {"Smoothing=20", kFormatBGRAF, false, 8.0f, 0.99},
      {"Smoothing=20", kFormatBGRA8, true, 8.0f, 0.995},
      {"Smoothing=100", kFormatBGRA8, false, 32.0f, 0.96},
  };
  for (const Case& c : cases) {
    FrameInfo info = host::StillFrameInfo();
    if (c.field_based) {
      info.flags |= kFrameFieldBased;
      info.field_code = 2;
    }
    for (const host::gallery::SampleFrame& sample : host::gallery::DrawSampleFrames()) {
      const host::Frame source = AsFormat(sample.frame, c.format);
      const auto effect = keytest::Make("Touch Up");
      host::Frame cpu;
      ASSERT_TRUE(keytest::RunCPU(effect.get(), keytest::Values(effect.get(), {c.setting}), source,
                                  &cpu, info));
      const host::Frame gpu = RunGPU({c.setting}, source, info);
      const Agreement agreement = Compare(cpu, gpu);
      const std::string what = std::string(c.setting) + " format " + std::to_string(c.format) +
                               (c.field_based ? " field-based " : " ") + sample.name;
      EXPECT_LE(agreement.worst, c.worst + 1e-3f) << what;
      EXPECT_GE(agreement.close, c.close) << what;
    }
  }
}

// A frame with a varying alpha in every format: the GPU keeps the source's alpha, and
// every channel order smooths to the same colours.
TEST_F(TouchUpGPU, KeepsTheAlphaInEveryChannelOrder) {
  host::Frame picture;
  picture.Allocate(64, 48, kFormatBGRA8, host::RowOrder::kTopDown);
  std::mt19937 random(21);
  std::uniform_int_distribution<int> noise(0, 40);
  for (int32_t y = 0; y < 48; ++y)
    for (int32_t x = 0; x < 64; ++x) {
      uint8_t* p = picture.PictureRow(y) + 4 * x;
      p[0] = static_cast<uint8_t>(40 + noise(random));
      p[1] = static_cast<uint8_t>((x < 32 ? 90 : 170) + noise(random));
      p[2] = static_cast<uint8_t>(200 + noise(random));
      p[3] = static_cast<uint8_t>(noise(random) * 6);
    }
  const host::Frame reference = RunGPU({"Smoothing=100"}, picture);
  for (uint32_t format : {kFormatBGRA8, kFormatARGB8, kFormatBGRAF, kFormatARGBF}) {
    const host::Frame source = AsFormat(picture, format);
    const host::Frame out = RunGPU({"Smoothing=100"}, source);
    const host::Frame expected = AsFormat(reference, format);
    const bool swapped = format == kFormatARGB8 || format == kFormatARGBF;
    const int alpha = swapped ? 0 : 3;
    float colour = 0, alpha_error = 0;
    for (int32_t y = 0; y < 48; ++y)
      for (int32_t x = 0; x < 64; ++x)
        for (int c = 0; c < 4; ++c) {
          const float d = std::abs(keytest::Sample(out, x, y, c) - keytest::Sample(expected, x, y, c));
          if (c == alpha)
            alpha_error = std::max(
                alpha_error,
                std::abs(keytest::Sample(out, x, y, c) - keytest::Sample(source, x, y, c)));
          else
            colour = std::max(colour, d);
        }
    EXPECT_LE(alpha_error, 1e-3f) << "format " << format;
    EXPECT_LE(colour, 1.0f + 1e-3f) << "format " << format;
  }
  // The blur did smooth the colours.
  float moved = 0;
  for (int32_t y = 0; y < 48; ++y)
    for (int32_t x = 0; x < 64; ++x)
      moved = std::max(moved, std::abs(keytest::Sample(reference, x, y, 1) -
                                       keytest::Sample(picture, x, y, 1)));
  EXPECT_GE(moved, 4.0f);
}

// GPU services that refuse the programs whose text holds a mark, or textures beyond a
// number.
class RefusingServices : public host::VideoGPUHost {
 public:
  using host::VideoGPUHost::VideoGPUHost;
  bool CreateTexture(IGLContext* context, GPUFrame* out, const char* name, int32_t width,
                     int32_t height, uint32_t format, const void* pixels, int32_t bytes_per_row,
                     int32_t reserved) override {
    if (textures_left-- <= 0) return false;
    return VideoGPUHost::CreateTexture(context, out, name, width, height, format, pixels,
                                       bytes_per_row, reserved);
  }
  bool CreateProgram(IGLContext* context, IGPUProgram** out, const char* vertex,
                     const char* fragment, const char* third, uint32_t vertex_size,
                     uint32_t fragment_size, uint32_t third_size, uint32_t vertex_length,
                     uint32_t fragment_length, uint32_t third_length, uint64_t vertex_key,
                     uint64_t fragment_key, uint64_t third_key) override {
    if (refused != nullptr && std::strstr(fragment, refused) != nullptr) return false;
    return VideoGPUHost::CreateProgram(context, out, vertex, fragment, third, vertex_size,
                                       fragment_size, third_size, vertex_length, fragment_length,
                                       third_length, vertex_key, fragment_key, third_key);
  }

  int textures_left = 100;
  const char* refused = nullptr;
};

// Whatever the host refuses, the frame is reported as not rendered and everything made is
// given back.
TEST_F(TouchUpGPU, RefusedProgramsOrTexturesFailTheFrame) {
  struct Case {
    const char* what;
    const char* refused;
    int textures;
  };
  const Case cases[] = {{"copy program", "SwapChannelsSrc == 1 ? c.grab", 100},
                        {"bilateral program", "iKernelSize", 100},
                        {"alpha program", "dstChannel", 100},
                        {"first texture", nullptr, 0},
                        {"second texture", nullptr, 1}};
  const host::Frame source = AsFormat(host::gallery::DrawSampleFrames()[0].frame, kFormatBGRA8);
  for (const Case& c : cases) {
    RefusingServices services(&session_->context());
    services.refused = c.refused;
    services.textures_left = c.textures;
    const auto effect = keytest::Make("Touch Up");
    host::Frame out;
    out.Allocate(source.width(), source.height(), source.format(), source.order());
    const host::ComPtr<host::VideoHost> video_host(new host::VideoHost());
    video_host->SetParamValues(keytest::Values(effect.get(), {}));
    video_host->Offer(IID_IVideoGPUHost, static_cast<IVideoGPUHost*>(&services));
    std::string error;
    EXPECT_FALSE(session_->Render(effect.get(), video_host.get(), source, &out,
                                  host::StillFrameInfo(), &error))
        << c.what;
    video_host->Offer<IUnknown>(IID_IVideoGPUHost, nullptr);
    EXPECT_EQ(services.live_textures(), 0) << c.what;
    EXPECT_EQ(services.live_programs(), 0) << c.what;
  }
}

TEST_F(TouchUpGPU, ReportsItsProgramsReady) {
  const auto effect = keytest::Make("Touch Up");
  const host::ComPtr<host::VideoHost> video_host(new host::VideoHost());
  video_host->Offer(IID_IVideoGPUHost, &session_->services());
  GPUCaps caps{0, 0, 0};
  EXPECT_TRUE(effect->InitializeGPU(video_host.get(), &session_->context(), &caps, 0));
  EXPECT_EQ(caps.bits & kGPUCapsProgramsReady, kGPUCapsProgramsReady);
  video_host->Offer<IUnknown>(IID_IVideoGPUHost, nullptr);
}

}  // namespace
