// The pass library on the real GL stack, each pass against its CPU counterpart on the same
// random frames. Tolerances: copies and scales within 1/255 per channel; box blurs within
// 1/255 (8-bit, one rounding per pass) or 1e-5 (float).

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "framework/image_buffer.h"
#include "gpu/gpu_pass_helper.h"
#include "imageops/blend_modes.h"
#include "imageops/channel_arithmetic.h"
#include "imageops/colour_spaces.h"
#include "imageops/compositing.h"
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
  // A random picture, its texture and an empty texture of the same size in to.
  struct Job {
    Image image;
    GPUFrame* source;
    GPUFrame* destination;
  };
  Job RandomJob(int32_t width, int32_t height, uint32_t from, uint32_t to, uint32_t seed) {
    Job job{RandomImage(width, height, from, seed), nullptr, nullptr};
    job.source = UploadKept(job.image);
    job.destination = EmptyKept(width, height, to);
    return job;
  }

  GPUPassHelper passes_{&helper_};
};

// A copy from float into 8-bit rounds once; every other copy is exact.
float CopyTolerance(uint32_t from, uint32_t to) {
  return IsFloatFormat(from) && !IsFloatFormat(to) ? kByteStep : 1e-6f;
}

struct FormatPair {
  uint32_t source;
  uint32_t destination;
};

class PassFormatTest : public PassLibraryTest, public ::testing::WithParamInterface<FormatPair> {};

TEST_P(PassFormatTest, CopyMatchesTheCpuCopy) {
  const auto [from, to] = GetParam();
  const auto [image, source, destination] = RandomJob(41, 29, from, to, 3);
  ASSERT_TRUE(passes_.Copy(source, destination));
  const float tolerance = CopyTolerance(from, to);
  EXPECT_LE(MaxDifference(Download(*destination), CpuCopy(image, to)), tolerance);
}

TEST_P(PassFormatTest, ScaledCopyOfTheSameSizeIsACopy) {
  const auto [from, to] = GetParam();
  const auto [image, source, destination] = RandomJob(33, 17, from, to, 4);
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
  const auto [image, source, destination] = RandomJob(45, 31, from, to, 6);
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
  const auto [image, source, destination] = RandomJob(16, 9, kFormatARGBF, kFormatBGRAF, 10);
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
  const auto [image, source, destination] = RandomJob(24, 24, kFormatBGRA8, kFormatARGB8, 12);
  const int32_t before = gpu_host_->live_textures();
  EXPECT_TRUE(passes_.BoxBlur(source, destination, 3, 3, nullptr));
  EXPECT_TRUE(passes_.GrowShrinkAlpha(source, destination, 30, false, 0, false, nullptr));
  EXPECT_EQ(gpu_host_->live_textures(), before);
  EXPECT_EQ(gpu_host_->live_programs(), 0);
}

// The bilateral window of the blur follows the frame height and the kernel.
TEST(BilateralWindowTest, FollowsHeightAndKernel) {
  const struct {
    int32_t height, kernel, kx, ky;
    bool filters;
  } cases[] = {{1080, 7, 13, 13, true}, {1080, 5, 13, 9, true}, {720, 5, 9, 5, true},
               {480, 7, 7, 7, true},    {240, 11, 3, 5, true},  {100, 5, 3, 1, false}};
  for (const auto& c : cases) {
    int32_t kx = 0, ky = 0;
    EXPECT_EQ(GPUPassHelper::BilateralWindow(c.height, c.kernel, &kx, &ky), c.filters) << c.height;
    EXPECT_EQ(kx, c.kx) << c.height << " kernel " << c.kernel;
    EXPECT_EQ(ky, c.ky) << c.height << " kernel " << c.kernel;
  }
}

// Each channel, alpha included, weighted on its own over the kx x ky window, edges
// repeated.
Image CpuBilateral(const Image& in, int32_t kx, int32_t ky, float smoothing) {
  const double sigma = smoothing * 40.0f + 0.05f;
  const double value = -0.5 / (sigma * sigma) * 255 * 255, position = -0.5 / (sigma * sigma);
  Image out = in;
  for (int32_t y = 0; y < in.height; ++y) {
    for (int32_t x = 0; x < in.width; ++x) {
      for (int c = 0; c < 4; ++c) {
        const double centre = in.at(x, y, c);
        double sum = 0, weights = 0;
        for (int32_t dy = -ky / 2; dy <= ky / 2; ++dy) {
          for (int32_t dx = -kx / 2; dx <= kx / 2; ++dx) {
            const double s =
                in.at(std::clamp(x + dx, 0, in.width - 1), std::clamp(y + dy, 0, in.height - 1), c);
            const double w =
                std::exp(position * (dx * dx + dy * dy) + value * (s - centre) * (s - centre));
            sum += w * s;
            weights += w;
          }
        }
        out.at(x, y, c) = Stored(static_cast<float>(sum / weights), in.format);
      }
    }
  }
  return out;
}

TEST_P(SameKindTest, BilateralBlurMatchesTheCpuFilter) {
  const auto [from, to] = GetParam();
  // Smooth areas with steps, so that the range weight both averages and keeps edges.
  Image image = RandomImage(36, 240, from, 13);
  for (int32_t y = 0; y < image.height; ++y)
    for (int32_t x = 0; x < image.width; ++x)
      for (int c = 0; c < 4; ++c)
        image.at(x, y, c) = Stored((x < 18 ? 0.3f : 0.7f) + 0.05f * image.at(x, y, c), from);
  GPUFrame* source = UploadKept(image);
  GPUFrame* destination = EmptyKept(36, 240, to);
  // 240 lines with kernel 11: a 3 x 5 window.
  ASSERT_TRUE(passes_.BilateralBlur(source, destination, 0.3f, 0.3f, 0, 11));
  const Image expected = CpuCopy(CpuBilateral(AlphaLast(image), 3, 5, 0.3f), to);
  const float tolerance = IsFloatFormat(to) ? 1e-4f : kByteStep + 1e-4f;
  EXPECT_LE(MaxDifference(Download(*destination), expected), tolerance);
}

TEST_F(PassLibraryTest, BilateralBlurCopiesWithoutSmoothingOrWindow) {
  for (const auto& [height, smoothing] : {std::pair{240, 0.0005f}, std::pair{100, 0.5f}}) {
    const auto [image, source, destination] = RandomJob(20, height, kFormatARGB8, kFormatBGRA8, 14);
    ASSERT_TRUE(passes_.BilateralBlur(source, destination, smoothing, smoothing, 0, 5));
    EXPECT_LE(MaxDifference(Download(*destination), CpuCopy(image, kFormatBGRA8)), 1e-6f) << height;
  }
}

TEST_P(PassFormatTest, MixMatchesTheCpuCrossfade) {
  const auto [from, to] = GetParam();
  const Image first = RandomImage(23, 14, from, 15);
  const Image second = RandomImage(23, 14, to, 16);
  GPUFrame* a = UploadKept(first);
  GPUFrame* b = UploadKept(second);
  GPUFrame* destination = EmptyKept(23, 14, to);
  const float exact = CopyTolerance(from, to);
  ASSERT_TRUE(passes_.Mix(a, b, destination, 0.0f));
  EXPECT_LE(MaxDifference(Download(*destination), CpuCopy(first, to)), exact);
  ASSERT_TRUE(passes_.Mix(a, b, destination, 1.0f));
  EXPECT_LE(MaxDifference(Download(*destination), CpuCopy(second, to)), 1e-6f);
  // In between: the crossfade of the two in the destination's order (8-bit crossfades
  // truncate where the GPU rounds).
  ASSERT_TRUE(passes_.Mix(a, b, destination, 0.3f));
  const Image converted = CpuCopy(first, to);
  const Image expected = OnCpu(converted, to, nullptr, [&](ImageBuffer* s, ImageBuffer* d) {
    std::vector<uint8_t> other = second.Bytes();
    ImageBuffer view;
    const int32_t bpp = BytesPerPixel(to);
    return view.Attach(other.data(), 23, 14, 23 * bpp, bpp, to, 0) &&
           Crossfade(s, &view, d, 0.7f, 0.3f);
  });
  const float tolerance = IsFloatFormat(to) ? 1e-5f + exact : kByteStep + 1e-5f;
  EXPECT_LE(MaxDifference(Download(*destination), expected), tolerance);
}

TEST_P(PassFormatTest, InvertedCopyMatchesTheCpuInversion) {
  const auto [from, to] = GetParam();
  const auto [image, source, destination] = RandomJob(17, 9, from, to, 17);
  ASSERT_TRUE(passes_.CopyInverted(source, destination));
  const Image inverted =
      OnCpu(image, from, nullptr, [](ImageBuffer* s, ImageBuffer* d) { return InvertImage(s, d); });
  const float tolerance = CopyTolerance(from, to);
  EXPECT_LE(MaxDifference(Download(*destination), CpuCopy(inverted, to)), tolerance);
}

// The per-channel blend modes on float frames against the CPU modes (GPU mode m is CPU
// mode m - 1), the destination's alpha taken from a.
TEST_F(PassLibraryTest, BlendModesMatchTheCpuModes) {
  for (uint32_t format : {kFormatBGRAF, kFormatARGBF}) {
    const Image first = RandomImage(19, 13, format, 18);
    const Image second = RandomImage(19, 13, format, 19);
    GPUFrame* a = UploadKept(first);
    GPUFrame* b = UploadKept(second);
    GPUFrame* destination = EmptyKept(19, 13, format);
    for (int32_t mode = 1; mode <= 8; ++mode) {
      ASSERT_TRUE(passes_.Blend(a, b, destination, mode)) << mode;
      const Image expected = OnCpu(first, format, &first, [&](ImageBuffer* s, ImageBuffer* d) {
        std::vector<uint8_t> a_bytes = first.Bytes(), b_bytes = second.Bytes();
        ImageBuffer va, vb;
        return va.Attach(a_bytes.data(), 19, 13, 19 * 16, 16, format, 0) &&
               vb.Attach(b_bytes.data(), 19, 13, 19 * 16, 16, format, 0) &&
               BlendImages(&va, &vb, d, mode - 1) && s != nullptr;
      });
      EXPECT_LE(MaxDifference(Download(*destination), expected), 1e-4f)
          << "mode " << mode << " format " << format;
    }
  }
}

// Hue: the CPU path over 8-bit HSV images; the GPU works in floats, so the two differ by
// the HSV bytes' rounding: one hue step of 255 around the circle is up to 6 levels of a
// bright saturated colour, and the CPU rounds the hue once and truncates its mix.
TEST_F(PassLibraryTest, HueBlendMatchesTheCpuHuePath) {
  const Image first = RandomImage(16, 12, kFormatBGRA8, 20);
  const Image second = RandomImage(16, 12, kFormatBGRA8, 21);
  GPUFrame* a = UploadKept(first);
  GPUFrame* b = UploadKept(second);
  GPUFrame* destination = EmptyKept(16, 12, kFormatBGRA8);
  ASSERT_TRUE(passes_.Blend(a, b, destination, 0));
  std::vector<uint8_t> ha(16 * 12 * 4), hb(16 * 12 * 4);
  const Image expected = OnCpu(first, kFormatBGRA8, &second, [&](ImageBuffer* s, ImageBuffer* d) {
    ImageBuffer va, vb;
    return va.Attach(ha.data(), 16, 12, 64, 4, kFormatBGRA8, 0) &&
           vb.Attach(hb.data(), 16, 12, 64, 4, kFormatBGRA8, 0) && RGBToHSV(s, &va) &&
           RGBToHSV(d, &vb) && BlendImages(&va, &vb, nullptr, 8) && HSVToRGB(&vb, d);
  });
  EXPECT_LE(MaxDifference(Download(*destination), expected), 10 * kByteStep);
}

TEST_F(PassLibraryTest, RegionRectDrawsOnlyTheOutline) {
  const Image image = RandomImage(20, 12, kFormatBGRA8, 22);
  GPUFrame* target = UploadKept(image);
  const int32_t green[3] = {0, 255, 0};
  ASSERT_TRUE(passes_.DrawRegionRect(target, 3, 2, 10, 6, green));
  Image expected = image;
  for (int32_t y = 2; y < 8; ++y) {
    for (int32_t x = 3; x < 13; ++x) {
      if (x != 3 && x != 12 && y != 2 && y != 7) continue;
      // Format 0 holds blue, green, red, alpha.
      const float colour[4] = {0.0f, 1.0f, 0.0f, 1.0f};
      for (int c = 0; c < 4; ++c) expected.at(x, y, c) = colour[c];
    }
  }
  EXPECT_LE(MaxDifference(Download(*target), expected), 1e-6f);
}

TEST_F(PassLibraryTest, CombiningPassesRefuseBadInputAndReleaseTheirPrograms) {
  GPUFrame* a = EmptyKept(8, 8, kFormatBGRA8);
  GPUFrame* b = EmptyKept(8, 8, kFormatBGRA8);
  GPUFrame* other_size = EmptyKept(8, 7, kFormatBGRA8);
  GPUFrame* other_kind = EmptyKept(8, 8, kFormatBGRAF);
  GPUFrame empty{};
  const int32_t green[3] = {0, 255, 0};
  EXPECT_TRUE(passes_.CheckMixProgram());
  EXPECT_FALSE(passes_.BilateralBlur(a, b, 0.5f, 0.5f, 0, -1));
  EXPECT_FALSE(passes_.BilateralBlur(a, other_size, 0.5f, 0.5f, 0, 7));
  EXPECT_FALSE(passes_.BilateralBlur(a, other_kind, 0.5f, 0.5f, 0, 7));
  EXPECT_FALSE(passes_.BilateralBlur(&empty, b, 0.5f, 0.5f, 0, 7));
  EXPECT_FALSE(passes_.DrawRegionRect(&empty, 0, 0, 2, 2, green));
  EXPECT_FALSE(passes_.Mix(a, &empty, b, 0.5f));
  EXPECT_FALSE(passes_.Blend(a, other_kind, other_size, 2));
  EXPECT_FALSE(passes_.Blend(nullptr, b, a, 2));
  EXPECT_FALSE(passes_.CopyInverted(a, nullptr));
  // A mode the callers never pass draws nothing.
  EXPECT_TRUE(passes_.Blend(a, b, b, 9));
  EXPECT_TRUE(passes_.Blend(a, b, b, -1));
  // Sizes may differ when a and the destination agree.
  EXPECT_TRUE(passes_.Blend(a, other_kind, b, 6));
  EXPECT_EQ(gpu_host_->live_textures(), 4);
  EXPECT_EQ(gpu_host_->live_programs(), 0);
}

}  // namespace
}  // namespace gputest
