// The outline layer and the gradient combine pass on the real GL stack, against
// BuildOutline and CompositeOver. Bounds:
// - outline coverage: the GPU grows with the pass library's stepped maximum filter and
//   softens with a box where the CPU dilates with an exact ellipse and softens with a tent,
//   so the border may sit up to two pixels apart: each GPU value lies within 0.05 of the
//   range of the CPU values over the 5 x 5 pixels around it, and the two differ by at most
//   0.05 on average; with no growth and no softening it is the source alpha exactly;
// - the combine pass: 1e-5 on float layers; exact on 8-bit layers, where it takes the CPU's
//   truncated weights and sums shifted down by 8 bits.

#include "gpu/outline_passes.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "framework/image_buffer.h"
#include "gpu/gradient_combine_pass.h"
#include "imageops/compositing.h"
#include "imageops/outline.h"
#include "tests/gpu/gl_test_env.h"

namespace gputest {
namespace {

constexpr float kByteStep = 1.0f / 255.0f;

// Random colours over an alpha that is opaque inside an ellipse and clear outside it.
Image DiscImage(int32_t w, int32_t h, uint32_t format, uint32_t seed) {
  Image image = RandomImage(w, h, format, seed);
  const int alpha = IsSwappedFormat(format) ? 0 : 3;
  for (int32_t y = 0; y < h; ++y) {
    for (int32_t x = 0; x < w; ++x) {
      const float dx = (x - w * 0.5f) / (w * 0.25f), dy = (y - h * 0.5f) / (h * 0.3f);
      image.at(x, y, alpha) = dx * dx + dy * dy <= 1.0f ? 1.0f : 0.0f;
    }
  }
  return image;
}

// The alpha of the CPU outline layer, one value per pixel.
std::vector<float> CpuOutline(const Image& source, float width, float softness) {
  std::vector<uint8_t> in = source.Bytes(), out(in.size());
  const int32_t bpp = BytesPerPixel(source.format);
  ImageBuffer src, dst;
  EXPECT_TRUE(src.Attach(in.data(), source.width, source.height, source.width * bpp, bpp,
                         source.format, 0));
  EXPECT_TRUE(dst.Attach(out.data(), source.width, source.height, source.width * bpp, bpp,
                         source.format, 0));
  EXPECT_TRUE(BuildOutline(&src, &dst, nullptr, nullptr, 0x00FFFFFF, width, softness, 1.0f));
  const Image layer = Image::FromBytes(out, source.width, source.height, source.format);
  std::vector<float> alpha;
  for (size_t p = 0; p < layer.samples.size(); p += 4) {
    alpha.push_back(layer.samples[p + (IsSwappedFormat(source.format) ? 0 : 3)]);
  }
  return alpha;
}

class OutlinePassTest : public GLTest {};

TEST_F(OutlinePassTest, NoGrowthNorSofteningCopiesTheAlphaIntoChannelOne) {
  for (const uint32_t format : {kFormatBGRA8, kFormatARGB8, kFormatBGRAF}) {
    SCOPED_TRACE(testing::Message() << "format " << format);
    const Image image = DiscImage(40, 30, format, 41);
    const Image start = RandomImage(40, 30, UnswappedFormat(format), 42);
    GPUFrame* source = UploadKept(image);
    GPUFrame* destination = UploadKept(start);
    ASSERT_TRUE(BuildOutlineGPU(helper_, source, destination, nullptr, 0.0f, 0.0f, 0, 1.0f, nullptr,
                                nullptr));
    EXPECT_EQ(ExtraTextures(), 0) << "a temporary texture was not released";
    const Image result = Download(*destination);
    const int alpha = IsSwappedFormat(format) ? 0 : 3;
    float worst = 0;
    for (int32_t y = 0; y < 30; ++y) {
      for (int32_t x = 0; x < 40; ++x) {
        for (int c = 0; c < 4; ++c) {
          const float expected = c == 1 ? image.at(x, y, alpha) : start.at(x, y, c);
          worst = std::max(worst, std::fabs(result.at(x, y, c) - expected));
        }
      }
    }
    EXPECT_LE(worst, 1e-6f);
  }
}

TEST_F(OutlinePassTest, CoverageFollowsTheCpuOutline) {
  struct Case {
    float width, softness;
  };
  for (const uint32_t format : {kFormatBGRA8, kFormatBGRAF}) {
    const Image image = DiscImage(64, 48, format, 43);
    GPUFrame* source = UploadKept(image);
    GPUFrame* destination = EmptyKept(64, 48, format);
    GPUFrame* a = EmptyKept(64, 48, format);
    GPUFrame* b = EmptyKept(64, 48, format);
    for (const Case c : {Case{1.0f, 0.0f}, Case{0.0f, 0.6f}, Case{1.5f, 0.5f}}) {
      SCOPED_TRACE(testing::Message()
                   << "format " << format << ", width " << c.width << ", softness " << c.softness);
      ASSERT_TRUE(BuildOutlineGPU(helper_, source, destination, nullptr, c.width, c.softness, 0,
                                  1.0f, a, b));
      EXPECT_EQ(ExtraTextures(), 0);
      const Image result = Download(*destination);
      const std::vector<float> expected = CpuOutline(image, c.width, c.softness);
      std::vector<float> coverage(expected.size());
      for (size_t p = 0; p < coverage.size(); ++p) coverage[p] = result.samples[p * 4 + 1];
      EXPECT_LE(ShiftedDifference(expected, coverage, 64, 48, 2), 0.05f);
      EXPECT_LE(MeanDifference(expected, coverage), 0.05);
    }
  }
}

TEST_F(OutlinePassTest, BuildOutlineRefusesUnusableFrames) {
  GPUFrame* a = EmptyKept(8, 8, kFormatBGRA8);
  GPUFrame empty{};
  EXPECT_FALSE(BuildOutlineGPU(helper_, &empty, a, nullptr, 1, 1, 0, 1, nullptr, nullptr));
  EXPECT_FALSE(BuildOutlineGPU(helper_, a, nullptr, nullptr, 1, 1, 0, 1, nullptr, nullptr));
  GPUFrame* wrong_size = EmptyKept(9, 8, kFormatBGRA8);
  EXPECT_FALSE(BuildOutlineGPU(helper_, a, a, nullptr, 1, 1, 0, 1, nullptr, wrong_size));
  EXPECT_EQ(ExtraTextures(), 0);
}

TEST_F(OutlinePassTest, GradientCombineIsCompositeOver) {
  for (const uint32_t format : {kFormatBGRA8, kFormatBGRAF}) {
    SCOPED_TRACE(testing::Message() << "format " << format);
    Image fg = RandomImage(33, 21, format, 51);
    const Image bg = RandomImage(33, 21, format, 52);
    // Clear and opaque foreground pixels beside the random ones.
    for (int32_t x = 0; x < 33; ++x) {
      fg.at(x, 0, 3) = 0.0f;
      fg.at(x, 1, 3) = 1.0f;
    }
    GPUFrame* stage0 = UploadKept(fg);
    GPUFrame* stage1 = UploadKept(bg);
    GPUFrame* target = EmptyKept(33, 21, format);
    ASSERT_TRUE(CheckGradientProgram(helper_));
    ASSERT_TRUE(GradientCombinePass(helper_, stage0, stage1, target));

    std::vector<uint8_t> f = fg.Bytes(), b = bg.Bytes(), out(f.size());
    const int32_t bpp = BytesPerPixel(format);
    ImageBuffer fv, bv, ov;
    ASSERT_TRUE(fv.Attach(f.data(), 33, 21, 33 * bpp, bpp, format, 0));
    ASSERT_TRUE(bv.Attach(b.data(), 33, 21, 33 * bpp, bpp, format, 0));
    ASSERT_TRUE(ov.Attach(out.data(), 33, 21, 33 * bpp, bpp, format, 0));
    ASSERT_TRUE(CompositeOver(&fv, &bv, &ov));
    EXPECT_LE(MaxDifference(Download(*target), Image::FromBytes(out, 33, 21, format)),
              IsFloatFormat(format) ? 1e-5f : 1e-6f);
  }
}

TEST_F(OutlinePassTest, GradientCombineRefusesFramesAndTargetsWithoutTextures) {
  GPUFrame* a = EmptyKept(8, 8, kFormatBGRA8);
  GPUFrame empty{};
  EXPECT_FALSE(GradientCombinePass(helper_, &empty, a, a));
  EXPECT_FALSE(GradientCombinePass(helper_, a, nullptr, a));
  EXPECT_FALSE(GradientCombinePass(helper_, a, a, &empty));
}

}  // namespace
}  // namespace gputest
