// A host may hold several GL sessions on one thread: each renders in its own context, and
// one that goes leaves the others able to render.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "tests/effects/builtin/gpu_agreement.h"

namespace {

TEST(GPUSessions, ASecondSessionComingAndGoingLeavesTheFirstRendering) {
  host::GPUSession* first = gputest::SessionSuite::Session();
  if (first == nullptr) GTEST_SKIP() << "no GL context";
  const uint8_t px[4] = {30, 200, 90, 255};
  const host::Frame source = keytest::Uniform(16, 8, kFormatBGRA8, px);
  const auto effect = keytest::Make("Touch Up");
  const auto values = keytest::Values(effect.get(), {});
  host::Frame gpu;
  std::string error;
  {
    std::string reason;
    const std::unique_ptr<host::GPUSession> second = host::GPUSession::Create(&reason);
    ASSERT_NE(second, nullptr) << reason;
    EXPECT_TRUE(gputest::RunGPU(second.get(), effect.get(), values, source, &gpu, &error)) << error;
    EXPECT_TRUE(gputest::RunGPU(first, effect.get(), values, source, &gpu, &error)) << error;
    EXPECT_TRUE(gputest::RunGPU(second.get(), effect.get(), values, source, &gpu, &error)) << error;
  }
  EXPECT_TRUE(gputest::RunGPU(first, effect.get(), values, source, &gpu, &error)) << error;
  EXPECT_EQ(first->services().live_textures(), 0);
}

}  // namespace
