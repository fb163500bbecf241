// "Region Scope" on the GPU beside its CPU path over the sample frames, every scope, 8-bit
// and float frames of either row order.
//
// Tolerance: outside the box both paths copy the frame and draw the same outline, so 99.9 %
// of those samples are asked within 2/255 and none further apart. Inside the box the GPU
// scope renderer composes its panels differently from the CPU's by design (its own
// scaling of plot and graticule), so there the box is held to the renderer's own tolerance
// against the CPU scopes: a small mean difference and most samples within 64/255.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "host/gallery/sample_frames.h"
#include "tests/effects/builtin/gpu_agreement.h"
#include "tests/effects/color/region_scope_test_support.h"

namespace {

using scopetest::RegionValues;

struct GpuCase {
  uint32_t format;
  host::RowOrder order;
};

class RegionScopeGpu : public ::testing::TestWithParam<GpuCase> {};

struct Split {
  float worst_outside = 0;
  double close_outside = 0;
  double mean_inside = 0;
  double near_inside = 1;
};

// The two frames compared outside and inside the box.
Split CompareAroundBox(const host::Frame& cpu, const host::Frame& gpu, const RegionRect& box) {
  Split split;
  int64_t close = 0, outside = 0, near = 0, inside = 0;
  double sum = 0;
  for (int32_t y = 0; y < cpu.height(); ++y) {
    // Frames compare in picture rows; the box lies in memory rows.
    const int32_t memory_row = cpu.order() == host::RowOrder::kTopDown ? y : cpu.height() - 1 - y;
    for (int32_t x = 0; x < cpu.width(); ++x)
      for (int c = 0; c < 4; ++c) {
        const float d = std::abs(keytest::Sample(cpu, x, y, c) - keytest::Sample(gpu, x, y, c));
        if (scopetest::Inside(box, x, memory_row)) {
          sum += d;
          near += d <= 64.0f;
          ++inside;
        } else {
          split.worst_outside = std::max(split.worst_outside, d);
          close += d <= 2.0f + 1e-3f;
          ++outside;
        }
      }
  }
  split.close_outside = static_cast<double>(close) / static_cast<double>(outside);
  if (inside > 0) {
    split.mean_inside = sum / static_cast<double>(inside);
    split.near_inside = static_cast<double>(near) / static_cast<double>(inside);
  }
  return split;
}

TEST_P(RegionScopeGpu, AgreesWithTheCPU) {
  host::GPUSession* session = gputest::SessionSuite::Session();
  if (session == nullptr) GTEST_SKIP() << "no GL context";
  const auto effect = scopetest::MakeRegionScope();
  const char* scopes[] = {"Vector - Classic", "Vector - Color", "Vector - Sat", "RGB Parade",
                          "Waveform",         "Histogram",      "Off"};
  for (const host::gallery::SampleFrame& sample : host::gallery::DrawSampleFrames()) {
    const host::Frame source = keytest::AsFormat(sample.frame, GetParam().format, GetParam().order);
    for (const char* scope : scopes) {
      for (const char* position : {"Position=0.4,0.55", "Position=0.15,0.2"}) {
        const std::string label = sample.name + " " + scope + " " + position;
        const auto values = RegionValues({std::string("Video Scope=") + scope, position});
        host::Frame cpu, gpu;
        ASSERT_TRUE(keytest::RunCPU(effect.get(), values, source, &cpu)) << label;
        std::string error;
        ASSERT_TRUE(gputest::RunGPU(session, effect.get(), values, source, &gpu, &error))
            << label << ": " << error;
        EXPECT_EQ(session->services().live_textures(), 0) << label;
        const Split split = CompareAroundBox(cpu, gpu, scopetest::LayoutOf(source, values).box);
        EXPECT_LE(split.worst_outside, 2.0f) << label;
        EXPECT_GE(split.close_outside, 0.999) << label;
        EXPECT_LE(split.mean_inside, 8.0) << label;
        EXPECT_GE(split.near_inside, 0.9) << label;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Formats, RegionScopeGpu,
                         ::testing::Values(GpuCase{kFormatBGRA8, host::RowOrder::kTopDown},
                                           GpuCase{kFormatBGRAF, host::RowOrder::kTopDown},
                                           GpuCase{kFormatBGRA8, host::RowOrder::kBottomUp},
                                           GpuCase{kFormatARGB8, host::RowOrder::kTopDown}));

// An empty region shows no scope and no outline on the GPU: the frame passes unchanged.
TEST(RegionScopeGpuEdges, AnEmptyRegionCopiesTheFrame) {
  host::GPUSession* session = gputest::SessionSuite::Session();
  if (session == nullptr) GTEST_SKIP() << "no GL context";
  const auto effect = scopetest::MakeRegionScope();
  const auto samples = host::gallery::DrawSampleFrames();
  const host::Frame& source = samples[0].frame;
  for (const char* size : {"Width=1", "Height=1"}) {
    host::Frame gpu;
    std::string error;
    ASSERT_TRUE(gputest::RunGPU(session, effect.get(), RegionValues({size}), source, &gpu, &error))
        << error;
    EXPECT_EQ(keytest::Compare(source, gpu).worst, 0.0f) << size;
  }
}

// Tiny frames, boxes larger than the frame and values that are not numbers render and give
// every texture back.
TEST(RegionScopeGpuEdges, RendersHostileFramesAndValues) {
  host::GPUSession* session = gputest::SessionSuite::Session();
  if (session == nullptr) GTEST_SKIP() << "no GL context";
  const auto effect = scopetest::MakeRegionScope();
  FrameInfo fields = host::StillFrameInfo();
  fields.flags |= kFrameFieldBased | kFramePixelAspectValid;
  fields.field_code = 2;
  fields.pixel_aspect = 40.0;
  const auto samples = host::gallery::DrawSampleFrames();
  const host::Frame& sample = samples[1].frame;
  for (const int32_t size : {1, 2, 3, 17}) {
    const host::Frame source = keytest::AsFormat(sample, kFormatBGRA8, host::RowOrder::kTopDown);
    host::Frame small;
    small.Allocate(size, size + 1, kFormatBGRA8, host::RowOrder::kTopDown);
    for (int32_t y = 0; y < small.height(); ++y)
      std::copy_n(source.PictureRow(y), 4 * size, small.PictureRow(y));
    for (int32_t type : {-2, 0, 2, 3, 5, 6, 40}) {
      for (const FrameInfo& info : {host::StillFrameInfo(), fields}) {
        auto values = RegionValues({"Width=100", "Height=100"});
        values[kRegionVideoScope].payload.choice = type;
        values[kRegionPosition].payload.point[0] = std::numeric_limits<float>::infinity();
        host::Frame gpu;
        std::string error;
        EXPECT_TRUE(gputest::RunGPU(session, effect.get(), values, small, &gpu, &error, info))
            << size << " type " << type << ": " << error;
        EXPECT_EQ(session->services().live_textures(), 0);
      }
    }
  }
}

TEST(RegionScopeGpuEdges, ReportsItsProgramsReady) {
  host::GPUSession* session = gputest::SessionSuite::Session();
  if (session == nullptr) GTEST_SKIP() << "no GL context";
  gputest::ExpectProgramsReady(session, scopetest::MakeRegionScope().get());
}

}  // namespace
