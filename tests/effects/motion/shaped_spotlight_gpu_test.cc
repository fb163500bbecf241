// "Shaped Spotlight" on the GPU against its CPU path over the sample frames, formats 0 and
// 3 (and their channel-swapped twins), progressive and field frames, at the defaults and at
// settings that exercise each adjustment.
//
// Tolerances. With a hard edge the paths differ by the CPU's 8-bit arithmetic (tables that
// round or truncate, saturation mixed with integer weights in 1/127 steps) and by a seam
// one pixel wide along the shape, where the GPU fills the region by pixel centres and the
// CPU leaves its outline outside: 99 % of the samples within 2/255 (within 6/255 where 8-bit
// saturation is on). The region blurs are tents on both paths. The feather is a box on the
// GPU and a tent on the CPU: 95 % within 2/255 for a feather up to 30 pixels (93 % on a
// field, whose feather is twice as wide); above 30 pixels the GPU also feathers at a third
// of the size where the CPU goes to the size that brings the blur to 30: 95 % within 16/255.

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "host/gallery/sample_frames.h"
#include "tests/effects/builtin/gpu_agreement.h"
#include "tests/effects/motion/spotlight_test_support.h"

namespace {

// One setting: the share of samples that must lie within near (in 1/255) of the CPU's.
struct SpotlightCase {
  std::vector<std::string> settings;
  uint32_t format;
  float near;
  double share;
  bool field =
      false;  // a field of a field-based frame: the blurs half as tall, the feather doubled
};

void PrintTo(const SpotlightCase& c, std::ostream* os) {
  *os << "format " << c.format;
  for (const std::string& setting : c.settings) *os << ' ' << setting;
}

// The share of samples of two frames of one size and format within near of each other.
double ShareWithin(const host::Frame& a, const host::Frame& b, float near) {
  int64_t close = 0, total = 0;
  for (int32_t y = 0; y < a.height(); ++y)
    for (int32_t x = 0; x < a.width(); ++x)
      for (int c = 0; c < 4; ++c, ++total)
        close +=
            std::abs(keytest::Sample(a, x, y, c) - keytest::Sample(b, x, y, c)) <= near + 1e-3f;
  return static_cast<double>(close) / static_cast<double>(total);
}

const std::vector<std::string> kHard = {"Curve=30", "Feather=0"};

std::vector<std::string> Hard(std::vector<std::string> more) {
  more.insert(more.begin(), kHard.begin(), kHard.end());
  return more;
}

class ShapedSpotlightGPU : public ::testing::TestWithParam<SpotlightCase> {};

TEST_P(ShapedSpotlightGPU, AgreesWithTheCPUPath) {
  host::GPUSession* session = gputest::SessionSuite::Session();
  if (session == nullptr) GTEST_SKIP() << "no GL context";
  const SpotlightCase& c = GetParam();
  for (const host::gallery::SampleFrame& sample : host::gallery::DrawSampleFrames()) {
    const host::Frame source = keytest::AsFormat(sample.frame, c.format);
    const auto effect = spottest::Make();
    const auto values = keytest::Values(effect.get(), c.settings);
    host::Frame cpu, gpu;
    FrameInfo info = host::StillFrameInfo();
    if (c.field) {
      info.flags |= kFrameFieldBased;
      info.field_code = 1;
    }
    ASSERT_TRUE(keytest::RunCPU(effect.get(), values, source, &cpu, info)) << sample.name;
    std::string error;
    ASSERT_TRUE(gputest::RunGPU(session, effect.get(), values, source, &gpu, &error, info))
        << sample.name << ": " << error;
    EXPECT_EQ(session->services().live_textures(), 0);
    EXPECT_GE(ShareWithin(cpu, gpu, c.near), c.share) << sample.name;
  }
}

std::vector<SpotlightCase> Cases() {
  struct Setting {
    std::vector<std::string> settings;
    float near8;  // 8-bit frames: the CPU's integer saturation is up to 5/255 off the float one
  };
  const std::vector<Setting> hard = {
      {Hard({}), 2},
      {Hard({"#10=#FF8020", "#11=70", "#18=#2040FF", "#19=-60"}), 2},
      {Hard({"#12=-100", "#20=100"}), 6},
      {Hard({"#13=-100", "#21=70"}), 2},
      {Hard({"#14=100", "#22=40", "#21=-30"}), 2},
      {Hard({"Invert=on", "#13=-80", "#20=-100"}), 6},
      {Hard({"#15=3", "#23=7", "#21=-50"}), 2},
      // Tents of 4 and 12 taps, which sit half a pixel off their centre.
      {Hard({"#15=10", "#23=25", "#13=40"}), 2},
  };
  std::vector<SpotlightCase> cases;
  for (const uint32_t format : {uint32_t{kFormatBGRA8}, uint32_t{kFormatBGRAF}}) {
    const bool bytes = format == kFormatBGRA8;
    // The seam along the hard edge is under one per cent of the samples.
    for (const Setting& s : hard) cases.push_back({s.settings, format, bytes ? s.near8 : 2, 0.99});
    // The defaults: a feather above 30 pixels on these frames.
    cases.push_back({{}, format, 2, 0.99});
    cases.push_back({{"Feather=5", "#21=-100"}, format, 2, 0.95});
    // The wide feather: a box at a third of the size against a tent at the size of 30.
    cases.push_back({{"Feather=40", "#21=-100"}, format, 16, 0.95});
  }
  cases.push_back({Hard({"#10=#FF8020", "#11=70"}), kFormatARGB8, 2, 0.99});
  cases.push_back({Hard({"#15=10", "#23=25", "#13=40"}), kFormatBGRAF, 2, 0.99, true});
  cases.push_back({{"Feather=5", "#21=-100"}, kFormatBGRAF, 2, 0.93, true});
  cases.push_back({Hard({"#20=-100"}), kFormatARGBF, 2, 0.99});
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Settings, ShapedSpotlightGPU, ::testing::ValuesIn(Cases()));

TEST(ShapedSpotlightGPUStart, ProgramsCompile) {
  host::GPUSession* session = gputest::SessionSuite::Session();
  if (session == nullptr) GTEST_SKIP() << "no GL context";
  const auto effect = spottest::Make();
  const host::ComPtr<host::VideoHost> video_host(new host::VideoHost());
  video_host->Offer(IID_IVideoGPUHost, &session->services());
  GPUCaps caps{7, 7, 7};
  ASSERT_TRUE(effect->InitializeGPU(video_host.get(), &session->context(), &caps, 0));
  EXPECT_EQ(caps.value, 0u);
  EXPECT_EQ(caps.bits & 1u, 1u);
  video_host->Offer<IUnknown>(IID_IVideoGPUHost, nullptr);
}

}  // namespace
