// The pass library on the real GL stack, each pass against its CPU counterpart on the same
// random frames. Tolerances: copies and scales within 1/255 per channel; box blurs within
// 1/255 (8-bit, one rounding per pass) or 1e-5 (float).

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "framework/image_buffer.h"
#include "gpu/gpu_pass_helper.h"
#include "imageops/image_copies.h"
#include "tests/gpu/gl_test_env.h"

namespace gputest {
namespace {

constexpr float kByteStep = 1.0f / 255.0f;

// Runs a CPU image operation over the bytes of two images and gives the result.
template <typename Operation>
Image OnCpu(const Image& source, uint32_t destination_format, const Image* destination_start,
            Operation operation) {
  std::vector<uint8_t> in = source.Bytes();
  Image start = destination_start != nullptr
                    ? *destination_start
                    : Image{source.width, source.height, destination_format,
                            std::vector<float>(source.samples.size())};
  std::vector<uint8_t> out = start.Bytes();
  const int32_t in_bpp = BytesPerPixel(source.format);
  const int32_t out_bpp = BytesPerPixel(destination_format);
  ImageBuffer src, dst;
  EXPECT_TRUE(src.Attach(in.data(), source.width, source.height, source.width * in_bpp, in_bpp,
                         source.format, 0));
  EXPECT_TRUE(dst.Attach(out.data(), source.width, source.height, source.width * out_bpp, out_bpp,
                         destination_format, 0));
  EXPECT_TRUE(operation(&src, &dst));
  return Image::FromBytes(out, source.width, source.height, destination_format);
}

// Quantises like the texture of that format stores a value.
float Stored(float value, uint32_t format) {
  return IsFloatFormat(format) ? value : std::round(std::clamp(value, 0.0f, 1.0f) * 255) / 255;
}

// The source in the destination's channel order: the CPU copies for one sample kind, the
// conversion of the GPU's texture stores between 8-bit and float.
Image CpuCopy(const Image& source, uint32_t destination_format) {
  if (IsFloatFormat(source.format) != IsFloatFormat(destination_format)) {
    Image out = source;
    out.format = destination_format;
    for (size_t p = 0; p < out.samples.size(); p += 4) {
      for (int c = 0; c < 4; ++c) out.samples[p + c] = Stored(out.samples[p + c], out.format);
      if (IsSwappedFormat(source.format) != IsSwappedFormat(destination_format)) {
        std::reverse(out.samples.begin() + p, out.samples.begin() + p + 4);
      }
    }
    return out;
  }
  return OnCpu(source, destination_format, nullptr, [&](const ImageBuffer* s, ImageBuffer* d) {
    return IsSwappedFormat(source.format) == IsSwappedFormat(destination_format)
               ? CopyImage(s, d)
               : ReverseChannelOrder(s, d);
  });
}

// Mean over the box-blur window of size n along one axis (edges replicated): centred for odd
// n, one sample further right or down for even n.
Image CpuBoxPass(const Image& in, int32_t n, bool vertical) {
  Image out = in;
  const int32_t count = std::max(n, 1);
  const int32_t first = n / 2 == 0 ? 0 : (n % 2 == 1 ? -(n / 2) : 1 - n / 2);
  for (int32_t y = 0; y < in.height; ++y) {
    for (int32_t x = 0; x < in.width; ++x) {
      for (int c = 0; c < 4; ++c) {
        double sum = 0;
        for (int32_t i = 0; i < count; ++i) {
          const int32_t d = first + i;
          const int32_t sx = vertical ? x : std::clamp(x + d, 0, in.width - 1);
          const int32_t sy = vertical ? std::clamp(y + d, 0, in.height - 1) : y;
          sum += in.at(sx, sy, c);
        }
        out.at(x, y, c) = Stored(static_cast<float>(sum / count), in.format);
      }
    }
  }
  return out;
}

// Bilinear resampling with the first and last sample centres of both images aligned.
Image CpuScale(const Image& in, int32_t width, int32_t height, uint32_t format) {
  Image out{width, height, format, std::vector<float>(static_cast<size_t>(width) * height * 4)};
  auto position = [](int32_t i, int32_t target, int32_t source) {
    return target > 1 ? static_cast<double>(i) * (source - 1) / (target - 1) : (source - 1) * 0.5;
  };
  for (int32_t y = 0; y < height; ++y) {
    const double fy = position(y, height, in.height);
    const int32_t y0 = static_cast<int32_t>(fy);
    const int32_t y1 = std::min(y0 + 1, in.height - 1);
    const double wy = fy - y0;
    for (int32_t x = 0; x < width; ++x) {
      const double fx = position(x, width, in.width);
      const int32_t x0 = static_cast<int32_t>(fx);
      const int32_t x1 = std::min(x0 + 1, in.width - 1);
      const double wx = fx - x0;
      for (int c = 0; c < 4; ++c) {
        const double top = in.at(x0, y0, c) * (1 - wx) + in.at(x1, y0, c) * wx;
        const double bottom = in.at(x0, y1, c) * (1 - wx) + in.at(x1, y1, c) * wx;
        out.at(x, y, c) = Stored(static_cast<float>(top * (1 - wy) + bottom * wy), format);
      }
    }
  }
  return out;
}

// Maximum or minimum of the alpha over the ellipse dx^2 ry^2 + dy^2 rx^2 <= rx^2 ry^2.
Image CpuEllipseAlpha(const Image& in, int32_t rx, int32_t ry, bool grow) {
  Image out = in;
  for (int32_t y = 0; y < in.height; ++y) {
    for (int32_t x = 0; x < in.width; ++x) {
      float extreme = in.at(x, y, 3);
      for (int32_t dy = -ry; dy <= ry; ++dy) {
        for (int32_t dx = -rx; dx <= rx; ++dx) {
          if (dx * dx * ry * ry + dy * dy * rx * rx > rx * rx * ry * ry) continue;
          const float a =
              in.at(std::clamp(x + dx, 0, in.width - 1), std::clamp(y + dy, 0, in.height - 1), 3);
          extreme = grow ? std::max(extreme, a) : std::min(extreme, a);
        }
      }
      out.at(x, y, 3) = extreme;
    }
  }
  return out;
}

// The image read in the alpha-last working order.
Image AlphaLast(const Image& image) {
  return CpuCopy(image, UnswappedFormat(image.format));
}

class PassLibraryTest : public GLTest {
 protected:
  void TearDown() override {
    for (GPUFrame& frame : frames_) gpu_host_->ReleaseTexture(&frame);
    frames_.clear();
    GLTest::TearDown();
  }
  GPUFrame* Keep(GPUFrame frame) {
    frames_.push_back(frame);
    return &frames_.back();
  }
  GPUFrame* UploadKept(const Image& image) { return Keep(Upload(image)); }
  GPUFrame* EmptyKept(int32_t width, int32_t height, uint32_t format) {
    return Keep(EmptyTexture(width, height, format));
  }

  GPUPassHelper passes_{&helper_};
  std::vector<GPUFrame> frames_ = [] {
    std::vector<GPUFrame> v;
    v.reserve(16);
    return v;
  }();
};

struct FormatPair {
  uint32_t source;
  uint32_t destination;
};

class PassFormatTest : public PassLibraryTest, public ::testing::WithParamInterface<FormatPair> {};

TEST_P(PassFormatTest, CopyMatchesTheCpuCopy) {
  const auto [from, to] = GetParam();
  const Image image = RandomImage(41, 29, from, 3);
  GPUFrame* source = UploadKept(image);
  GPUFrame* destination = EmptyKept(41, 29, to);
  ASSERT_TRUE(passes_.Copy(source, destination));
  const float tolerance = IsFloatFormat(from) && !IsFloatFormat(to) ? kByteStep : 1e-6f;
  EXPECT_LE(MaxDifference(Download(*destination), CpuCopy(image, to)), tolerance);
}

TEST_P(PassFormatTest, ScaledCopyOfTheSameSizeIsACopy) {
  const auto [from, to] = GetParam();
  const Image image = RandomImage(33, 17, from, 4);
  GPUFrame* source = UploadKept(image);
  GPUFrame* destination = EmptyKept(33, 17, to);
  ASSERT_TRUE(passes_.ScaledCopy(source, destination));
  EXPECT_LE(MaxDifference(Download(*destination), CpuCopy(image, to)), kByteStep + 1e-6f);
}

TEST_P(PassFormatTest, ScaledCopyMatchesBilinearResampling) {
  const auto [from, to] = GetParam();
  const Image image = RandomImage(64, 48, from, 5);
  GPUFrame* source = UploadKept(image);
  // Into 8-bit: one rounding. Into float from 8-bit texels: the sampler's 8-bit filter
  // weights add up to half a step more.
  const float tolerance =
      IsFloatFormat(to) && !IsFloatFormat(from) ? 1.5f * kByteStep : kByteStep + 1e-6f;
  for (const auto& [w, h] : {std::pair{21, 13}, std::pair{97, 70}}) {
    GPUFrame* destination = EmptyKept(w, h, to);
    ASSERT_TRUE(passes_.ScaledCopy(source, destination));
    const Image expected = CpuCopy(CpuScale(AlphaLast(image), w, h, UnswappedFormat(to)), to);
    EXPECT_LE(MaxDifference(Download(*destination), expected), tolerance) << w << "x" << h;
  }
}

// Blurs need one kind of texture; channels are counted on alpha-last destinations.
class SameKindTest : public PassLibraryTest, public ::testing::WithParamInterface<FormatPair> {};

TEST_P(SameKindTest, BoxBlurMatchesTheCpuMean) {
  const auto [from, to] = GetParam();
  const Image image = RandomImage(45, 31, from, 6);
  GPUFrame* source = UploadKept(image);
  GPUFrame* destination = EmptyKept(45, 31, to);
  const float tolerance = IsFloatFormat(from) ? 1e-5f : kByteStep + 1e-6f;
  for (const auto& [h, v] : {std::pair{0, 0}, std::pair{5, 3}, std::pair{4, 8}, std::pair{1, 12}}) {
    ASSERT_TRUE(passes_.BoxBlur(source, destination, h, v, nullptr));
    // The blur swaps no channels: the destination gets the source's order.
    Image expected = CpuBoxPass(CpuBoxPass(image, v, true), h, false);
    expected.format = to;
    EXPECT_LE(MaxDifference(Download(*destination), expected), tolerance) << h << "," << v;
  }
}

TEST_P(SameKindTest, AlphaGoesIntoOneChannelAndTheOthersStay) {
  const auto [from, to] = GetParam();
  const Image image = RandomImage(19, 11, from, 7);
  const Image start = RandomImage(19, 11, to, 8);
  GPUFrame* source = UploadKept(image);
  for (int32_t channel = 0; channel < 4; ++channel) {
    GPUFrame* destination = UploadKept(start);
    ASSERT_TRUE(passes_.CopyAlphaToChannel(source, destination, 0, channel));
    // Format 0 stores red as its third byte: CPU channels count memory positions.
    const int32_t memory_channel = channel == 3 ? 3 : 2 - channel;
    const Image expected = OnCpu(image, to, &start, [&](const ImageBuffer* s, ImageBuffer* d) {
      return CopyChannel(s, d, AlphaChannelOf(image.format), memory_channel);
    });
    EXPECT_LE(MaxDifference(Download(*destination), expected), 1e-6f) << channel;
  }
}

std::string PairName(const ::testing::TestParamInfo<FormatPair>& info) {
  return "From" + std::to_string(info.param.source) + "To" + std::to_string(info.param.destination);
}

INSTANTIATE_TEST_SUITE_P(Formats, SameKindTest,
                         ::testing::Values(FormatPair{0, 0}, FormatPair{1, 0}, FormatPair{3, 3},
                                           FormatPair{4, 3}),
                         PairName);

INSTANTIATE_TEST_SUITE_P(Formats, PassFormatTest,
                         ::testing::Values(FormatPair{0, 0}, FormatPair{0, 1}, FormatPair{1, 0},
                                           FormatPair{1, 1}, FormatPair{3, 3}, FormatPair{3, 4},
                                           FormatPair{4, 3}, FormatPair{4, 4}, FormatPair{0, 3},
                                           FormatPair{4, 0}),
                         PairName);

// Radius 10 grows in two steps of reach 2 and 3 (field-based frames: vertical reach halved).
struct MorphologyCase {
  uint32_t format;
  bool grow;
  bool field_based;
};

class MorphologyTest : public PassLibraryTest,
                       public ::testing::WithParamInterface<MorphologyCase> {};

TEST_P(MorphologyTest, RadiusTenMatchesTwoEllipseSteps) {
  const auto [format, grow, field_based] = GetParam();
  Image image = RandomImage(40, 30, format, 9);
  // Sparse alpha so that growing and shrinking both change something.
  for (int32_t y = 0; y < image.height; ++y) {
    for (int32_t x = 0; x < image.width; ++x) {
      float& a = image.at(x, y, AlphaChannelOf(format));
      a = (x * 7 + y * 3) % 11 == 0 ? 1.0f - a * 0.1f : a * 0.2f;
      if (!grow) a = 1.0f - a;
      a = Stored(a, format);
    }
  }
  GPUFrame* source = UploadKept(image);
  GPUFrame* destination = EmptyKept(40, 30, format);
  ASSERT_TRUE(passes_.GrowShrinkAlpha(source, destination, 10, field_based, 0, grow, nullptr));
  const int f = field_based ? 1 : 0;
  const Image expected = CpuCopy(
      CpuEllipseAlpha(CpuEllipseAlpha(AlphaLast(image), 2, 2 >> f, grow), 3, 3 >> f, grow), format);
  // Float colour goes through linear sampling at texel centres: rounding only.
  EXPECT_LE(MaxDifference(Download(*destination), expected), 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(Cases, MorphologyTest,
                         ::testing::Values(MorphologyCase{0, true, false},
                                           MorphologyCase{1, false, false},
                                           MorphologyCase{3, true, true},
                                           MorphologyCase{4, false, false}));

TEST_F(PassLibraryTest, RadiusZeroCopiesWithTheSwap) {
  const Image image = RandomImage(16, 9, kFormatARGBF, 10);
  GPUFrame* source = UploadKept(image);
  GPUFrame* destination = EmptyKept(16, 9, kFormatBGRAF);
  ASSERT_TRUE(passes_.GrowShrinkAlpha(source, destination, 0, false, 0, true, nullptr));
  EXPECT_LE(MaxDifference(Download(*destination), CpuCopy(image, kFormatBGRAF)), 1e-6f);
}

TEST_F(PassLibraryTest, ProgramsCompileOnThisContext) {
  EXPECT_TRUE(passes_.CheckCopyPrograms());
  EXPECT_TRUE(passes_.CheckBlurPrograms());
  EXPECT_TRUE(passes_.CheckMorphologyProgram());
}

TEST_F(PassLibraryTest, BadRegionsAndSizesFailWithoutDrawing) {
  GPUFrame* a = EmptyKept(8, 8, kFormatBGRA8);
  GPUFrame* b = EmptyKept(8, 8, kFormatBGRA8);
  GPUFrame* other_size = EmptyKept(8, 7, kFormatBGRA8);
  GPUFrame* other_kind = EmptyKept(8, 8, kFormatBGRAF);
  GPUFrame empty{};
  GPUFrame no_width = *a;
  no_width.width = 0;
  EXPECT_FALSE(passes_.Copy(&empty, b));
  EXPECT_FALSE(passes_.Copy(a, &no_width));
  EXPECT_FALSE(passes_.ScaledCopy(nullptr, b));
  EXPECT_FALSE(passes_.CopyAlphaToChannel(a, &empty, 0, 1));
  EXPECT_FALSE(passes_.BoxBlur(a, other_size, 3, 3, nullptr));
  EXPECT_FALSE(passes_.BoxBlur(a, other_kind, 3, 3, nullptr));
  EXPECT_FALSE(passes_.BoxBlur(a, b, -1, 3, nullptr));
  EXPECT_FALSE(passes_.BoxBlur(a, b, 3, 3, other_size));
  EXPECT_FALSE(passes_.GrowShrinkAlpha(a, b, -1, false, 0, true, nullptr));
  EXPECT_FALSE(passes_.GrowShrinkAlpha(a, other_kind, 4, false, 0, true, nullptr));
  GPUPassHelper without_helper(nullptr);
  EXPECT_FALSE(without_helper.Copy(a, b));
  EXPECT_FALSE(without_helper.CheckCopyPrograms());
  EXPECT_EQ(gpu_host_->live_textures(), 4);
}

TEST_F(PassLibraryTest, PassesReleaseWhatTheyMake) {
  const Image image = RandomImage(24, 24, kFormatBGRA8, 12);
  GPUFrame* source = UploadKept(image);
  GPUFrame* destination = EmptyKept(24, 24, kFormatARGB8);
  const int32_t before = gpu_host_->live_textures();
  EXPECT_TRUE(passes_.BoxBlur(source, destination, 3, 3, nullptr));
  EXPECT_TRUE(passes_.GrowShrinkAlpha(source, destination, 30, false, 0, false, nullptr));
  EXPECT_EQ(gpu_host_->live_textures(), before);
  EXPECT_EQ(gpu_host_->live_programs(), 0);
}

}  // namespace
}  // namespace gputest
