// "Legal Level" on the GPU beside its CPU path over the sample frames and a frame of every
// level, clamping, warning, black levels and edge crop, 8-bit and float frames of either
// row order, and the start-up test of its programs.
//
// Tolerance: the GPU maps levels in single precision into the frame's format where the CPU
// passes 8-bit frames through an integer table, so levels agree within one step; 99.9 % of
// the samples are asked within 2/255. The warning icons are scaled by the GPU's linear
// sampling and by the CPU's cubic resize, so their rectangles are compared apart: the same
// icon must stand there on both paths (a small mean difference), which shows that the
// flags found by the read-back equal the CPU's.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "effects/color/legal_level.h"
#include "host/gallery/sample_frames.h"
#include "host/parameters.h"
#include "tests/effects/builtin/gpu_agreement.h"

namespace {

host::ComPtr<IVideoGPUEffect> MakeLegalLevel() {
  return host::ComPtr<IVideoGPUEffect>(EffectObject<CVideoCalibrate>::Create());
}

std::vector<ParamValue> LegalValues(const std::vector<std::string>& assignments) {
  const auto effect = MakeLegalLevel();
  host::ParameterSet parameters(effect.get());
  std::string error;
  for (const std::string& a : assignments)
    EXPECT_TRUE(parameters.SetAssignment(a, &error)) << error;
  return parameters.values();
}

struct GpuCase {
  uint32_t format;
  host::RowOrder order;
};

class LegalLevelGpu : public ::testing::TestWithParam<GpuCase> {};

// The icon rectangles of both paths in picture rows, with a margin of two pixels.
bool InIconArea(int32_t w, int32_t h, int32_t x, int32_t y) {
  const float fx = (static_cast<float>(x) + 0.5f) / static_cast<float>(w);
  const float fy = (static_cast<float>(y) + 0.5f) / static_cast<float>(h);
  const float icon_h = 0.1f * static_cast<float>(w) / static_cast<float>(h);
  const float mx = 2.0f / static_cast<float>(w), my = 2.0f / static_cast<float>(h);
  // Fractions from the picture's bottom: the under icon low left, the over icon high right.
  const float up = 1.0f - fy;
  const bool under =
      fx > 0.1f - mx && fx < 0.2f + mx && up > 0.06f - 2 * my && up < 0.06f + icon_h + 2 * my;
  const bool over =
      fx > 0.8f - mx && fx < 0.9f + mx && up > 0.76f - 2 * my && up < 0.76f + icon_h + 2 * my;
  return under || over;
}

TEST_P(LegalLevelGpu, AgreesWithTheCPU) {
  host::GPUSession* session = gputest::SessionSuite::Session();
  if (session == nullptr) GTEST_SKIP() << "no GL context";
  const auto effect = MakeLegalLevel();
  std::vector<host::gallery::SampleFrame> sources = host::gallery::DrawSampleFrames();
  sources.push_back({"every level", keytest::Textured(240, 135)});
  const std::vector<std::vector<std::string>> settings = {
      {},
      {"White Limit=92", "Black Limit=4"},
      {"White Limit=92", "Black Limit=4", "Clamp to Limits=on"},
      {"Black Limit=7.5", "Black Level=7.5"},
      {"Black Level=2", "White Limit=95", "Clamp to Limits=on", "Pixels=2"},
      {"Enable Detection=off", "White Level=90"},
  };
  for (const auto& sample : sources) {
    const host::Frame source = keytest::AsFormat(sample.frame, GetParam().format, GetParam().order);
    for (const auto& setting : settings) {
      std::string label = sample.name;
      for (const std::string& s : setting) label += " " + s;
      const auto values = LegalValues(setting);
      host::Frame cpu, gpu;
      ASSERT_TRUE(keytest::RunCPU(effect.get(), values, source, &cpu)) << label;
      std::string error;
      ASSERT_TRUE(gputest::RunGPU(session, effect.get(), values, source, &gpu, &error))
          << label << ": " << error;
      EXPECT_EQ(session->services().live_textures(), 0) << label;
      int64_t close = 0, total = 0;
      double icon_sum = 0;
      int64_t icon_samples = 0;
      for (int32_t y = 0; y < cpu.height(); ++y)
        for (int32_t x = 0; x < cpu.width(); ++x)
          for (int c = 0; c < 4; ++c) {
            const float d = std::abs(keytest::Sample(cpu, x, y, c) - keytest::Sample(gpu, x, y, c));
            if (InIconArea(cpu.width(), cpu.height(), x, y)) {
              icon_sum += d;
              ++icon_samples;
            } else {
              close += d <= 2.0f + 1e-3f;
              ++total;
            }
          }
      EXPECT_GE(static_cast<double>(close) / static_cast<double>(total), 0.999) << label;
      EXPECT_LE(icon_sum / static_cast<double>(icon_samples), 12.0) << label;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Formats, LegalLevelGpu,
                         ::testing::Values(GpuCase{kFormatBGRA8, host::RowOrder::kTopDown},
                                           GpuCase{kFormatBGRAF, host::RowOrder::kTopDown},
                                           GpuCase{kFormatBGRA8, host::RowOrder::kBottomUp},
                                           GpuCase{kFormatARGB8, host::RowOrder::kTopDown}));

// The calibration waveform, tiny frames and crops wider than the frame render and give every
// texture back.
TEST(LegalLevelGpuEdges, RendersScopesAndTinyFrames) {
  host::GPUSession* session = gputest::SessionSuite::Session();
  if (session == nullptr) GTEST_SKIP() << "no GL context";
  const auto effect = MakeLegalLevel();
  for (const int32_t size : {1, 2, 5, 64}) {
    const host::Frame source = keytest::Textured(size, size + 2);
    for (const auto& setting : std::vector<std::vector<std::string>>{
             {"Calibration Scope=on", "Pixels=5", "White Limit=80"},
             {"White Limit=80", "Black Limit=20"}}) {
      host::Frame gpu;
      std::string error;
      EXPECT_TRUE(
          gputest::RunGPU(session, effect.get(), LegalValues(setting), source, &gpu, &error))
          << size << ": " << error;
      EXPECT_EQ(session->services().live_textures(), 0);
    }
  }
}

TEST(LegalLevelGpuEdges, ReportsItsProgramsReady) {
  host::GPUSession* session = gputest::SessionSuite::Session();
  if (session == nullptr) GTEST_SKIP() << "no GL context";
  gputest::ExpectProgramsReady(session, MakeLegalLevel().get());
}

}  // namespace
