// "Detail Enhancer": its blur size, its kernels against the rule on the tent blur of the
// source, bad input, and its GPU path against the CPU path on the sample frames.
//
// GPU tolerance: both paths blur with the same tent (taps, window and border) and enhance
// by the same rule, so they agree within 2/255 on every sample and within 1/255 at the
// defaults; what is left comes from the CPU's tables, which truncate every product
// x K / 10000, and from the rounding of the blur's passes, which the enhancement scales
// by up to k + 1 = 3.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "effects/builtin/detail_enhancer.h"
#include "host/gallery/sample_frames.h"
#include "imageops/convolution_filters.h"
#include "tests/effects/builtin/gpu_agreement.h"

namespace {

using keytest::Make;
using keytest::RunCPU;
using keytest::Sample;
using keytest::Values;

enum : uint32_t { kDefinition, kStrength };

std::vector<ParamValue> Stored(float definition, float strength) {
  const auto effect = Make("Detail Enhancer");
  std::vector<ParamValue> values = Values(effect.get(), {});
  values[kDefinition].payload.slider = definition;
  values[kStrength].payload.slider = strength;
  return values;
}

// A frame with edges, lines and a flat area, and an alpha that varies.
host::Frame Pattern(int32_t width, int32_t height, uint32_t format) {
  host::Frame bgra;
  bgra.Allocate(width, height, kFormatBGRA8, host::RowOrder::kTopDown);
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x) {
      uint8_t* p = bgra.PictureRow(y) + 4 * x;
      const bool block = x > width / 3 && x < 2 * width / 3;
      p[0] = static_cast<uint8_t>(block ? 200 : 50);
      p[1] = static_cast<uint8_t>((x / 3) % 2 ? 230 : 20);
      p[2] = static_cast<uint8_t>((x * 7 + y * 13) % 256);
      p[3] = static_cast<uint8_t>(x * 255 / std::max(1, width - 1));
    }
  return gputest::AsFormat(bgra, format);
}

bool SameSamples(const host::Frame& a, const host::Frame& b) {
  const int32_t row = a.width() * a.bytes_per_pixel();
  for (int32_t y = 0; y < a.height(); ++y)
    if (std::memcmp(a.PictureRow(y), b.PictureRow(y), row) != 0) return false;
  return true;
}

constexpr uint32_t kFormats[] = {kFormatBGRA8, kFormatARGB8, kFormatBGRAF, kFormatARGBF};

TEST(DetailEnhancerTaps, FollowDefinitionAndHeight) {
  const struct {
    float definition;
    int32_t height, taps;
  } cases[] = {{0.5f, 1080, 116}, {0.5f, 720, 76}, {0.0f, 1080, 34},
               {1.0f, 1080, 196}, {0.5f, 10, 2},   {0.0f, 1, 2}};
  for (const auto& c : cases)
    EXPECT_EQ(DetailBlurTaps(c.definition + 0.01f, c.height), c.taps)
        << c.definition << " on " << c.height;
}

TEST(DetailEnhancer, ClampHelpers) {
  EXPECT_EQ(ClampToByte(-5), 0);
  EXPECT_EQ(ClampToByte(255), 255);
  EXPECT_EQ(ClampToByte(300), 255);
  EXPECT_EQ(ClampToByte(77), 77);
  EXPECT_EQ(Clamp01(-0.1f), 0.0f);
  EXPECT_EQ(Clamp01(std::nanf("")), 0.0f);
  EXPECT_EQ(Clamp01(1.5f), 1.0f);
  EXPECT_EQ(Clamp01(0.25f), 0.25f);
}

// The expected frame: the tent blur of the source (m r x r taps) and the per-sample rule
// with the Part's tables for bytes, the float rule for floats; the source's alpha.
host::Frame Expected(const host::Frame& source, float strength, float definition, int m) {
  const float k = strength * 2.0f;
  const int32_t r = DetailBlurTaps(definition + 0.01f, source.height());
  host::Frame blurred, out;
  blurred.Allocate(source.width(), source.height(), source.format(), source.order());
  out.Allocate(source.width(), source.height(), source.format(), source.order());
  ImageBuffer in, blur;
  HostFrame in_frame = source.ToHostFrame(), blur_frame = blurred.ToHostFrame();
  in.AttachHostFrame(&in_frame);
  blur.AttachHostFrame(&blur_frame);
  EXPECT_TRUE(TentBlur(&in, &blur, static_cast<float>(m * r), static_cast<float>(r), nullptr,
                       false));
  const int alpha = AlphaChannelOf(source.format());
  const bool floats = source.format() == kFormatBGRAF || source.format() == kFormatARGBF;
  const int K = static_cast<int>(k * 10000.0f);
  int A[256], B[256];
  for (int i = 0; i < 256; ++i) {
    B[i] = i * K / 10000;
    A[i] = i + B[i];
  }
  for (int32_t y = 0; y < source.height(); ++y)
    for (int32_t i = 0; i < 4 * source.width(); ++i) {
      if (floats) {
        const float s = reinterpret_cast<const float*>(source.PictureRow(y))[i];
        const float g = reinterpret_cast<const float*>(blurred.PictureRow(y))[i];
        reinterpret_cast<float*>(out.PictureRow(y))[i] =
            i % 4 == alpha ? s : Clamp01((k + 1.0f) * s - k * g);
      } else {
        const uint8_t s = source.PictureRow(y)[i], g = blurred.PictureRow(y)[i];
        out.PictureRow(y)[i] = i % 4 == alpha ? s : ClampToByte(A[s] - B[g]);
      }
    }
  return out;
}

float WorstDifference(const host::Frame& a, const host::Frame& b) {
  return gputest::Compare(a, b).worst;
}

TEST(DetailEnhancer, KernelsFollowTheRuleOverTheTentBlur) {
  // Default (K 10000), "Sharpen" (K 9100), "Strong" (K 9299), Strength 1 (K 20000), and
  // "Intense"'s wide blur.
  const struct {
    float definition, strength;
  } settings[] = {{0.5f, 0.5f}, {0.08500001f, 0.45499998f}, {0.755f, 0.46499997f},
                  {0.1f, 1.0f}, {0.885f, 1.0f}};
  for (uint32_t format : kFormats) {
    const host::Frame source = Pattern(61, 37, format);
    for (const auto& s : settings) {
      const auto effect = Make("Detail Enhancer");
      host::Frame out;
      ASSERT_TRUE(RunCPU(effect.get(), Stored(s.definition, s.strength), source, &out));
      EXPECT_LE(WorstDifference(out, Expected(source, s.strength, s.definition, 1)), 1e-4f)
          << format << " at strength " << s.strength;
    }
  }
}

// A host may hand the same frame as source and destination: the blur must still see only
// source pixels.
TEST(DetailEnhancer, InPlaceFramesFollowTheRule) {
  for (uint32_t format : kFormats) {
    const host::Frame source = Pattern(61, 37, format), frame = Pattern(61, 37, format);
    const auto effect = Make("Detail Enhancer");
    const host::ComPtr<host::VideoHost> video_host(new host::VideoHost());
    video_host->SetParamValues(Stored(0.9f, 0.8f));
    HostFrame both = frame.ToHostFrame();
    const FrameInfo info = host::StillFrameInfo();
    ASSERT_TRUE(effect->ProcessFrame(video_host.get(), &both, nullptr, &both, &info));
    EXPECT_LE(WorstDifference(frame, Expected(source, 0.8f, 0.9f, 1)), 1e-4f) << format;
  }
}

TEST(DetailEnhancer, FieldFramesBlurTwiceAsFarAcross) {
  const host::Frame source = Pattern(80, 40, kFormatBGRA8);
  const auto effect = Make("Detail Enhancer");
  FrameInfo fields = host::StillFrameInfo();
  fields.flags |= kFrameFieldBased;
  fields.field_code = 0;
  host::Frame out;
  ASSERT_TRUE(RunCPU(effect.get(), Stored(0.5f, 0.5f), source, &out, fields));
  EXPECT_TRUE(SameSamples(out, Expected(source, 0.5f, 0.5f, 2)));
}

TEST(DetailEnhancer, ByteTablesTruncate) {
  // Strength 0.5 (K 10000): 2 x in - blur; 200 over a blur of 100 clips to 255, 50 to 0.
  // A frame of two columns bands: left 200, right 50, blurred towards each other.
  const host::Frame source = Pattern(30, 12, kFormatBGRA8);
  host::Frame out;
  const auto effect = Make("Detail Enhancer");
  ASSERT_TRUE(RunCPU(effect.get(), Stored(0.5f, 0.5f), source, &out));
  host::Frame expected = Expected(source, 0.5f, 0.5f, 1);
  EXPECT_TRUE(SameSamples(out, expected));
  int saturated = 0;
  for (int32_t x = 0; x < 30; ++x) saturated += Sample(out, x, 6, 1) == 255 || Sample(out, x, 6, 1) == 0;
  EXPECT_GT(saturated, 0) << "the lines are pushed to the ends of the range";
}

TEST(DetailEnhancer, StrengthZeroFlatAreasAndAlphaAreKept) {
  for (uint32_t format : kFormats) {
    const host::Frame source = Pattern(40, 24, format);
    const auto effect = Make("Detail Enhancer");
    host::Frame out;
    ASSERT_TRUE(RunCPU(effect.get(), Stored(0.7f, 0.0f), source, &out));
    EXPECT_TRUE(SameSamples(source, out)) << format << ": Strength 0 copies";

    const uint8_t px[4] = {12, 130, 250, 77};
    const host::Frame flat = keytest::Uniform(40, 24, format, px);
    ASSERT_TRUE(RunCPU(effect.get(), Stored(0.5f, 1.0f), flat, &out));
    // The float tent of a flat image is flat up to its last bit, which k + 1 = 3 scales.
    EXPECT_LE(WorstDifference(flat, out), 1e-4f) << format << ": flat areas stay";

    ASSERT_TRUE(RunCPU(effect.get(), Stored(0.3f, 0.9f), source, &out));
    const int alpha = AlphaChannelOf(format);
    for (int32_t y = 0; y < 24; ++y)
      for (int32_t x = 0; x < 40; ++x)
        ASSERT_EQ(Sample(out, x, y, alpha), Sample(source, x, y, alpha)) << format;
  }
}

TEST(DetailEnhancer, WithoutMemoryTheFrameFailsAndTooSmallAFrameIsCopied) {
  const host::Frame source = Pattern(32, 32, kFormatBGRAF);
  const auto effect = Make("Detail Enhancer");
  host::Frame out, untouched;
  untouched.Allocate(32, 32, kFormatBGRAF, host::RowOrder::kTopDown);
  EXPECT_FALSE(
      RunCPU(effect.get(), Stored(0.5f, 1.0f), source, &out, host::StillFrameInfo(), true));
  EXPECT_TRUE(SameSamples(untouched, out));

  // Frames too small for the tent blur (below 5 pixels) are copied too.
  for (uint32_t format : kFormats) {
    for (const auto& [w, h] : {std::pair{1, 1}, {4, 9}, {9, 3}}) {
      const host::Frame tiny = Pattern(w, h, format);
      host::Frame tiny_out;
      ASSERT_TRUE(RunCPU(effect.get(), Stored(1.0f, 1.0f), tiny, &tiny_out));
      EXPECT_TRUE(SameSamples(tiny, tiny_out)) << format << " " << w << "x" << h;
      // Sliders outside 0..1 are held to it: Strength 1 at most, Definition 0 at least.
      ASSERT_TRUE(RunCPU(effect.get(), Stored(-3.0f, 1e30f), tiny, &tiny_out));
      EXPECT_TRUE(SameSamples(tiny, tiny_out)) << format << " " << w << "x" << h;
    }
  }
}

TEST(DetailEnhancer, BadInput) {
  const auto effect = Make("Detail Enhancer");
  const host::Frame frame = Pattern(8, 8, kFormatBGRA8);
  HostFrame f = frame.ToHostFrame();
  HostFrame empty = f;
  empty.pixels = nullptr;
  const FrameInfo info = host::StillFrameInfo();
  const host::ComPtr<host::VideoHost> video_host(new host::VideoHost());
  EXPECT_FALSE(effect->ProcessFrame(nullptr, &f, nullptr, &f, &info));
  EXPECT_FALSE(effect->ProcessFrame(video_host.get(), nullptr, nullptr, &f, &info));
  EXPECT_FALSE(effect->ProcessFrame(video_host.get(), &f, nullptr, nullptr, &info));
  EXPECT_FALSE(effect->ProcessFrame(video_host.get(), &empty, nullptr, &f, &info));
  EXPECT_FALSE(effect->ProcessFrame(video_host.get(), &f, nullptr, &empty, &info));
  EXPECT_TRUE(effect->ProcessFrame(video_host.get(), &f, nullptr, &f, nullptr))
      << "frame information is optional";

  keytest::ExpectOtherFormatsUnwritten("Detail Enhancer");
  // A float source over a byte destination of the same size: nothing is written past it.
  const host::Frame floats = Pattern(8, 8, kFormatBGRAF);
  const HostFrame wide = floats.ToHostFrame();
  EXPECT_TRUE(effect->ProcessFrame(video_host.get(), &wide, nullptr, &f, &info));
}

TEST(DetailEnhancer, PresetsAndTexts) {
  const auto effect = Make("Detail Enhancer");
  ParamInfo strength{};
  ASSERT_TRUE(effect->GetParamInfo(kStrength, &strength));
  EXPECT_STREQ(strength.name, "Strength");
  EXPECT_EQ(strength.width, 198);
  ParamPayload sharpen{};
  ASSERT_TRUE(effect->GetPresetValue(3, kStrength, &sharpen));
  EXPECT_FLOAT_EQ(sharpen.slider, 0.45499998f);
  uint8_t high[4];
  std::memcpy(high, sharpen.bytes + 4, 4);
  EXPECT_EQ(high[0] | high[1] | high[2] | high[3], 0);
  EXPECT_STREQ(effect->GetPresetName(5), "Strong");
  void* out = nullptr;
  ASSERT_EQ(effect->QueryInterface(IID_IParamToolTip, &out), S_OK);
  EXPECT_STREQ(static_cast<IParamToolTip*>(out)->GetToolTip(1), "Sets intensity of image");
  static_cast<IParamToolTip*>(out)->Release();
}

using GpuCase = gputest::AgreementCase;

class DetailEnhancerGPU : public ::testing::TestWithParam<GpuCase> {};

TEST_P(DetailEnhancerGPU, AgreesWithTheCPUPath) {
  const GpuCase& c = GetParam();
  for (const host::gallery::SampleFrame& sample : host::gallery::DrawSampleFrames()) {
    gputest::ExpectAgreement("Detail Enhancer", c.settings, gputest::AsFormat(sample.frame, c.format),
                             c.worst, c.close, sample.name);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Settings, DetailEnhancerGPU,
    ::testing::Values(GpuCase{{}, kFormatBGRAF, 2.0f, 0.999},
                      GpuCase{{"Definition=10", "Strength=100"}, kFormatARGBF, 2.0f, 0.999},
                      GpuCase{{"Strength=0"}, kFormatBGRAF, 0.0f, 1.0},
                      GpuCase{{}, kFormatBGRA8, 1.0f, 0.999},
                      GpuCase{{"Definition=90", "Strength=100"}, kFormatARGB8, 2.0f, 0.999}));

}  // namespace
