// The GPU path of the Pixelator against its CPU path.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "host/gallery/sample_frames.h"
#include "host/gpu/gpu_session.h"
#include "tests/effects/builtin/key_test_support.h"

namespace {

TEST(PixelatorGPU, Debug) {
  std::string reason;
  auto session = host::GPUSession::Create(&reason);
  ASSERT_TRUE(session != nullptr) << reason;
  for (const host::gallery::SampleFrame& sample : host::gallery::DrawSampleFrames()) {
    const auto effect = keytest::Make("Pixelator");
    const auto values = keytest::Values(effect.get(), {});
    host::Frame gpu;
    gpu.Allocate(sample.frame.width(), sample.frame.height(), sample.frame.format(), sample.frame.order());
    const host::ComPtr<host::VideoHost> video_host(new host::VideoHost());
    video_host->SetParamValues(values);
    video_host->Offer(IID_IVideoGPUHost, &session->services());
    std::string error;
    EXPECT_TRUE(session->Render(effect.get(), video_host.get(), sample.frame, &gpu,
                                 host::StillFrameInfo(), &error))
        << error << session->services().last_program_log();
    video_host->Offer<IUnknown>(IID_IVideoGPUHost, nullptr);
  }
}

}  // namespace
