// The GPU paths of the keys against their CPU paths on the sample frames, with the stages
// whose two forms differ by design (the Luma Key soften: passes on the CPU, one box blur
// on the GPU; the Chroma Key shrink and soften) switched off.
//
// Tolerances: float frames (code 3) run the same arithmetic on both paths and must agree
// within 2/255 on 99.9 % of the samples. 8-bit frames (code 0) run the CPU's integer
// kernels (wedge slopes in sixteenths, the key direction in 1/127 steps, truncated luma),
// which the GPU's float program only approximates: Luma Key agrees exactly where the luma
// does not sit on the threshold and within 4/255 on its ramp (k and t are truncated to
// whole codes), Chroma Key within 40/255 everywhere and within 2/255 on
// 70 % of the samples (the spill colour of pixels near the wedge's edge moves most).

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "host/gallery/sample_frames.h"
#include "host/gpu/gpu_session.h"
#include "tests/effects/builtin/key_test_support.h"

namespace {

using keytest::Agreement;
using keytest::AsFormat;
using keytest::Compare;

struct Case {
  const char* effect;
  std::vector<std::string> settings;
  uint32_t format;
  float worst;  // largest difference allowed, in 1/255
  double close;
};

// Names the case in test listings instead of its bytes, which hold addresses.
void PrintTo(const Case& c, std::ostream* os) {
  *os << c.effect << ", " << c.settings.size() << " settings, format " << c.format;
}

class KeyGPU : public ::testing::TestWithParam<Case> {
 protected:
  static void SetUpTestSuite() { session_ = host::GPUSession::Create(&reason_).release(); }
  static host::GPUSession* session_;
  static std::string reason_;
};
host::GPUSession* KeyGPU::session_ = nullptr;
std::string KeyGPU::reason_;

TEST_P(KeyGPU, AgreesWithTheCPUPath) {
  if (session_ == nullptr) GTEST_SKIP() << "no GL context: " << reason_;
  const Case& c = GetParam();
  for (const host::gallery::SampleFrame& sample : host::gallery::DrawSampleFrames()) {
    const host::Frame source = AsFormat(sample.frame, c.format);
    const auto effect = keytest::Make(c.effect);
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
    const Agreement agreement = Compare(cpu, gpu);
    EXPECT_LE(agreement.worst, c.worst) << sample.name;
    EXPECT_GE(agreement.close, c.close) << sample.name;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Keys, KeyGPU,
    ::testing::Values(
        Case{"Luma Key", {"Soften=0"}, kFormatBGRAF, 2.0f, 0.999},
        Case{"Luma Key",
             {"Soften=0", "Contrast=40", "Threshold=45", "Invert=on"},
             kFormatBGRAF,
             2.0f,
             0.999},
        Case{"Luma Key", {"Soften=0", "Show Mask=on", "Contrast=60"}, kFormatBGRAF, 2.0f, 0.999},
        Case{"Luma Key", {"Soften=0"}, kFormatBGRA8, 0.0f, 1.0},
        Case{"Luma Key", {"Soften=0", "Contrast=40", "Threshold=45"}, kFormatBGRA8, 4.0f, 0.97},
        Case{"Chroma Key", {"Shrink=0", "Soften=0"}, kFormatBGRAF, 2.0f, 0.999},
        Case{"Chroma Key",
             {"Shrink=0", "Soften=0", "Color Range=70", "Erase Spill=90"},
             kFormatBGRAF,
             2.0f,
             0.999},
        Case{"Chroma Key", {"Shrink=0", "Soften=0", "Show Mask=on"}, kFormatBGRAF, 2.0f, 0.999},
        Case{"Chroma Key", {"Shrink=0", "Soften=0"}, kFormatBGRA8, 40.0f, 0.70}),
    [](const ::testing::TestParamInfo<Case>& info) {
      std::string name = info.param.effect;
      name.erase(std::remove(name.begin(), name.end(), ' '), name.end());
      return name + (info.param.format == kFormatBGRAF ? "Float" : "Byte") +
             std::to_string(info.index);
    });

}  // namespace
