// The output copy on the real GL stack: channel order, format conversion, regions and flips.

#include <algorithm>

#include "tests/gpu/gl_test_env.h"

namespace gputest {
namespace {

// What the copy must give: the source read as alpha last (the working order of every
// pass), written in the destination's channel order; a swapped code stores the same
// pixel with its four samples reversed.
Image Reordered(const Image& source, uint32_t format) {
  Image out = source;
  out.format = format;
  if (IsSwappedFormat(format)) {
    for (size_t p = 0; p < out.samples.size(); p += 4) {
      std::reverse(out.samples.begin() + p, out.samples.begin() + p + 4);
    }
  }
  return out;
}

struct CopyCase {
  uint32_t source;
  uint32_t destination;
};

class OutputCopyTest : public GLTest, public ::testing::WithParamInterface<CopyCase> {};

TEST_P(OutputCopyTest, CopiesInTheDestinationOrder) {
  const CopyCase c = GetParam();
  const Image image = RandomImage(37, 23, c.source, 11);
  GPUFrame source = Upload(image);
  GPUFrame destination = EmptyTexture(37, 23, c.destination);
  ASSERT_TRUE(helper().OutputCopy(&source, &destination));
  // 8-bit values survive exactly; float to 8-bit rounds to the nearest step.
  const float tolerance = IsFloatFormat(c.source) == IsFloatFormat(c.destination) ? 0.0f
                          : IsFloatFormat(c.source) ? 0.5f / 255 + 1e-6f
                                                    : 1e-6f;
  EXPECT_LE(MaxDifference(Download(destination), Reordered(image, c.destination)), tolerance);
  gpu_host_->ReleaseTexture(&source);
  gpu_host_->ReleaseTexture(&destination);
}

INSTANTIATE_TEST_SUITE_P(Formats, OutputCopyTest,
                         ::testing::Values(CopyCase{0, 0}, CopyCase{0, 1}, CopyCase{1, 0},
                                           CopyCase{1, 1}, CopyCase{3, 3}, CopyCase{3, 4},
                                           CopyCase{4, 3}, CopyCase{0, 9}, CopyCase{4, 8},
                                           CopyCase{3, 0}, CopyCase{0, 4}));

TEST_F(OutputCopyTest, CopiesARegionAndFlipsBetweenOrientations) {
  const Image image = RandomImage(64, 32, kFormatBGRA8, 5);
  GPUFrame source = Upload(image);
  source.x = 16;
  source.y = 8;
  source.width = 20;
  source.height = 10;
  source.orientation = 1;
  GPUFrame destination = EmptyTexture(20, 10, kFormatBGRA8);
  ASSERT_TRUE(helper().OutputCopy(&source, &destination));
  const Image out = Download(destination);
  float worst = 0;
  for (int y = 0; y < 10; ++y) {
    for (int x = 0; x < 20; ++x) {
      for (int c = 0; c < 4; ++c) {
        worst = std::max(worst, std::abs(out.at(x, y, c) - image.at(16 + x, 8 + 9 - y, c)));
      }
    }
  }
  EXPECT_EQ(worst, 0.0f);
  gpu_host_->ReleaseTexture(&source);
  gpu_host_->ReleaseTexture(&destination);
}

}  // namespace
}  // namespace gputest
