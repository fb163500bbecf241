// "Alpha Processor": its sizes, its CPU path over a matte, bad input, and its GPU path
// against the CPU path on the sample frames keyed by "Chroma Key".
//
// GPU tolerance: with the grow or shrink off both paths run the same tent blur (the GPU's
// programs take the CPU's taps, window and border), so they agree within 1/255 on every
// sample, and within 2/255 for 8-bit frames whose blur rounds halves (the CPU's integer
// passes round ties to even, the GPU's float passes do not). The GPU's grow and shrink is
// the pass library's multi-step approximation of the CPU's elliptical element; with it on
// the paths differ along the matte's edges (up to the whole range on 2 to 8 % of the
// samples of the sample frames), which the gallery shows.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "effects/builtin/alpha_processor.h"
#include "host/gallery/sample_frames.h"
#include "tests/effects/builtin/gpu_agreement.h"

namespace {

using keytest::Make;
using keytest::RunCPU;
using keytest::Sample;
using keytest::Values;

enum : uint32_t { kGrow, kBlur, kInvert, kPremultiply, kTestMask };

// Stored values for the five parameters (sliders 0..1 as the host sends them).
std::vector<ParamValue> Stored(float grow, float blur, bool invert = false,
                               bool premultiply = false, bool test_mask = false) {
  const auto effect = Make("Alpha Processor");
  std::vector<ParamValue> values = Values(effect.get(), {});
  values[kGrow].payload.slider = grow;
  values[kBlur].payload.slider = blur;
  values[kInvert].payload.flag = invert;
  values[kPremultiply].payload.flag = premultiply;
  values[kTestMask].payload.flag = test_mask;
  return values;
}

// A frame of a colour ramp whose alpha is opaque inside a centred square of side `side`,
// transparent outside, with a half-transparent ring one pixel wide around it.
host::Frame MatteFrame(int32_t width, int32_t height, uint32_t format, int32_t side) {
  host::Frame bgra;
  bgra.Allocate(width, height, kFormatBGRA8, host::RowOrder::kTopDown);
  const int32_t left = (width - side) / 2, top = (height - side) / 2;
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x) {
      uint8_t* p = bgra.PictureRow(y) + 4 * x;
      p[0] = static_cast<uint8_t>(40 + 3 * x);
      p[1] = static_cast<uint8_t>(200 - 2 * y);
      p[2] = static_cast<uint8_t>(90 + x + y);
      const bool inside = x >= left && x < left + side && y >= top && y < top + side;
      const bool ring = x >= left - 1 && x <= left + side && y >= top - 1 && y <= top + side;
      p[3] = inside ? 255 : (ring ? 128 : 0);
    }
  return gputest::AsFormat(bgra, format);
}

int OpaqueCount(const host::Frame& frame) {
  const int alpha = AlphaChannelOf(frame.format());
  int count = 0;
  for (int32_t y = 0; y < frame.height(); ++y)
    for (int32_t x = 0; x < frame.width(); ++x) count += Sample(frame, x, y, alpha) > 254.5f;
  return count;
}

bool SameSamples(const host::Frame& a, const host::Frame& b) {
  const int32_t row = a.width() * a.bytes_per_pixel();
  for (int32_t y = 0; y < a.height(); ++y)
    if (std::memcmp(a.PictureRow(y), b.PictureRow(y), row) != 0) return false;
  return true;
}

constexpr uint32_t kFormats[] = {kFormatBGRA8, kFormatARGB8, kFormatBGRAF, kFormatARGBF};

struct SizeCase {
  const char* what;
  float grow, blur;
  int32_t width, height;
  float aspect;
  bool fields;
  int32_t element_width, element_height;
  bool grow_op;
  float blur_width, blur_height;
};

TEST(AlphaProcessorSizes, FollowTheSettingsAndTheFrame) {
  const SizeCase cases[] = {
      {"Grow 0 erodes 108 x 108", 0.0f, 0.0f, 1920, 1080, 1.0f, false, 108, 108, false, 0, 0},
      {"Grow 1 dilates 192 x 192", 1.0f, 0.0f, 1920, 1080, 1.0f, false, 192, 192, true, 0, 0},
      {"Grow 1 on fields halves the height", 1.0f, 0.0f, 1920, 1080, 1.0f, true, 192, 96, true, 0,
       0},
      {"Grow 0 on fields doubles the width", 0.0f, 0.0f, 1920, 1080, 1.0f, true, 216, 108, false,
       0, 0},
      {"Grow 0.5 leaves the matte", 0.5f, 0.0f, 1920, 1080, 1.0f, false, 0, 0, false, 0, 0},
      {"Reset to None dilates 1 x 1", 0.5001f, 0.0001f, 1920, 1080, 1.0f, false, 1, 1, true, 0, 0},
      {"the least blur is 3 x 3", 0.5f, 0.00011f, 1920, 1080, 1.0f, false, 0, 0, false, 3, 3},
      {"Blur 0.5 on 1080 lines", 0.5f, 0.5f, 1920, 1080, 1.0f, false, 0, 0, false, 54, 54},
      {"Blur 0.5 on fields", 0.5f, 0.5f, 1920, 1080, 1.0f, true, 0, 0, false, 108, 54},
      {"aspect 2 widens the blur", 0.5f, 0.5f, 1920, 1080, 2.0f, false, 0, 0, false, 108, 54},
      {"an element stays within twice the frame", 0.0f, 0.0f, 4, 1080, 1.0f, false, 9, 108, false,
       0, 0},
  };
  for (const SizeCase& c : cases) {
    const AlphaProcessorSizes s =
        AlphaProcessorSizesOf(c.grow, c.blur, c.width, c.height, c.aspect, c.fields);
    EXPECT_EQ(s.element_width, c.element_width) << c.what;
    EXPECT_EQ(s.element_height, c.element_height) << c.what;
    if (c.element_height > 0) {
      EXPECT_EQ(s.grow, c.grow_op) << c.what;
    }
    EXPECT_NEAR(s.blur_width, c.blur_width, 1e-3) << c.what;
    EXPECT_NEAR(s.blur_height, c.blur_height, 1e-3) << c.what;
  }
}

TEST(AlphaProcessor, NeutralSettingsCopyTheSourceAlphaIncluded) {
  for (uint32_t format : kFormats) {
    const host::Frame source = MatteFrame(24, 20, format, 8);
    for (const auto& values : {Stored(0.5f, 0.0f), Stored(0.5001f, 0.0001f)}) {
      const auto effect = Make("Alpha Processor");
      host::Frame out;
      ASSERT_TRUE(RunCPU(effect.get(), values, source, &out));
      EXPECT_TRUE(SameSamples(source, out)) << format;
    }
  }
}

TEST(AlphaProcessor, GrowAndShrinkMoveTheOpaqueEdgeAndKeepTheColour) {
  for (uint32_t format : kFormats) {
    const host::Frame source = MatteFrame(64, 64, format, 20);
    const auto effect = Make("Alpha Processor");
    host::Frame grown, shrunk;
    // 5 x 5 elements on 64 x 64 pixels.
    ASSERT_TRUE(RunCPU(effect.get(), Stored(0.9f, 0.0f), source, &grown));
    ASSERT_TRUE(RunCPU(effect.get(), Stored(0.1f, 0.0f), source, &shrunk));
    EXPECT_GT(OpaqueCount(grown), OpaqueCount(source)) << format;
    EXPECT_LT(OpaqueCount(shrunk), OpaqueCount(source)) << format;
    EXPECT_GT(OpaqueCount(shrunk), 0) << format;
    const int alpha = AlphaChannelOf(format);
    for (int c = 0; c < 4; ++c) {
      if (c == alpha) continue;
      EXPECT_EQ(Sample(grown, 5, 7, c), Sample(source, 5, 7, c)) << format;
      EXPECT_EQ(Sample(shrunk, 32, 32, c), Sample(source, 32, 32, c)) << format;
    }
  }
}

TEST(AlphaProcessor, BlurSoftensTheEdgeOnly) {
  const host::Frame source = MatteFrame(64, 64, kFormatBGRA8, 30);
  const auto effect = Make("Alpha Processor");
  host::Frame out;
  // 64 lines x 0.5 x 0.1: a tent of 3.2 taps.
  ASSERT_TRUE(RunCPU(effect.get(), Stored(0.5f, 0.5f), source, &out));
  EXPECT_EQ(Sample(out, 32, 32, 3), 255);
  EXPECT_EQ(Sample(out, 2, 2, 3), 0);
  const float edge = Sample(out, 17, 32, 3);
  EXPECT_GT(edge, 0);
  EXPECT_LT(edge, 255);
}

struct MaskCase {
  const char* what;
  bool invert, premultiply, test_mask;
};

// Per pixel of a frame with Grow 0.5 and no blur, what each switch makes of it.
TEST(AlphaProcessor, InvertPremultiplyAndTestMask) {
  const MaskCase cases[] = {
      {"invert", true, false, false},
      {"premultiply", false, true, false},
      {"test mask", false, false, true},
      {"test mask ignores premultiply", false, true, true},
      {"inverted test mask", true, false, true},
  };
  for (uint32_t format : kFormats) {
    const host::Frame source = MatteFrame(16, 16, format, 6);
    const int alpha = AlphaChannelOf(format);
    for (const MaskCase& c : cases) {
      const auto effect = Make("Alpha Processor");
      host::Frame out;
      ASSERT_TRUE(
          RunCPU(effect.get(), Stored(0.5f, 0.0f, c.invert, c.premultiply, c.test_mask), source,
                 &out));
      for (int32_t y = 0; y < 16; ++y)
        for (int32_t x = 0; x < 16; ++x) {
          const float a = Sample(source, x, y, alpha);
          const float matte = c.invert ? 255.0f - a : a;
          for (int ch = 0; ch < 4; ++ch) {
            const float in = Sample(source, x, y, ch);
            float expected = ch == alpha ? matte : in;
            if (c.test_mask) {
              expected = ch == alpha ? 255.0f : matte;
            } else if (c.premultiply && ch != alpha) {
              expected = in * matte / 255.0f;
            }
            ASSERT_NEAR(Sample(out, x, y, ch), expected, 1.0)
                << c.what << ", format " << format << " at " << x << "," << y << " channel "
                << ch;
          }
        }
    }
  }
}

TEST(AlphaProcessor, PremultiplyWithAnOpaqueMatteKeepsTheColour) {
  for (uint32_t format : kFormats) {
    const uint8_t px[4] = {17, 99, 201, 255};
    const host::Frame source = keytest::Uniform(9, 9, format, px);
    const auto effect = Make("Alpha Processor");
    host::Frame out;
    ASSERT_TRUE(RunCPU(effect.get(), Stored(0.5f, 0.3f, false, true), source, &out));
    EXPECT_TRUE(SameSamples(source, out)) << format;
  }
}

TEST(AlphaProcessor, PresetsAndTexts) {
  const auto effect = Make("Alpha Processor");
  ParamInfo grow{};
  ASSERT_TRUE(effect->GetParamInfo(kGrow, &grow));
  EXPECT_FLOAT_EQ(grow.default_value.slider, 0.4f);
  EXPECT_FLOAT_EQ(grow.data.range.minimum, -100.0f);
  ParamPayload halo{}, cutout{};
  ASSERT_TRUE(effect->GetPresetValue(1, kBlur, &halo));
  ASSERT_TRUE(effect->GetPresetValue(3, kInvert, &cutout));
  EXPECT_FLOAT_EQ(halo.slider, 0.77f);
  EXPECT_EQ(cutout.flag, 1);
  EXPECT_STREQ(effect->GetPresetName(7), "Transparent Edges");
  void* out = nullptr;
  ASSERT_EQ(effect->QueryInterface(IID_IParamToolTip, &out), S_OK);
  EXPECT_STREQ(static_cast<IParamToolTip*>(out)->GetToolTip(3),
               "Blends transparent edges of alpha channel with background");
  static_cast<IParamToolTip*>(out)->Release();
}

TEST(AlphaProcessor, WithoutMemoryTheFrameFailsAndTheDestinationStays) {
  const host::Frame source = MatteFrame(32, 32, kFormatBGRA8, 10);
  const auto effect = Make("Alpha Processor");
  host::Frame out, untouched;
  untouched.Allocate(32, 32, kFormatBGRA8, host::RowOrder::kTopDown);
  EXPECT_FALSE(RunCPU(effect.get(), Stored(0.9f, 0.5f, true, true), source, &out,
                      host::StillFrameInfo(), true));
  EXPECT_TRUE(SameSamples(untouched, out));
}

TEST(AlphaProcessor, BadInput) {
  const auto effect = Make("Alpha Processor");
  const host::Frame frame = MatteFrame(4, 4, kFormatBGRA8, 2);
  HostFrame f = frame.ToHostFrame();
  HostFrame empty = f;
  empty.pixels = nullptr;
  const FrameInfo info = host::StillFrameInfo();
  const host::ComPtr<host::VideoHost> video_host(new host::VideoHost());
  EXPECT_FALSE(effect->ProcessFrame(video_host.get(), nullptr, nullptr, &f, &info));
  EXPECT_FALSE(effect->ProcessFrame(video_host.get(), &f, nullptr, nullptr, &info));
  EXPECT_FALSE(effect->ProcessFrame(video_host.get(), &empty, nullptr, &f, &info));
  EXPECT_FALSE(effect->ProcessFrame(video_host.get(), &f, nullptr, &empty, &info));
  // Neither a host nor frame information is needed: defaults, square pixels, progressive.
  EXPECT_TRUE(effect->ProcessFrame(nullptr, &f, nullptr, &f, nullptr));

  keytest::ExpectOtherFormatsUnwritten("Alpha Processor");
}

// Tiny, thin and odd frames, field frames and hostile pixel aspects, at the extremes of
// every setting: the call answers true and stays inside the destination (the sanitizer
// build checks the latter).
TEST(AlphaProcessor, OddFramesAndExtremeSettingsNeverCrash) {
  const double aspects[] = {1.0, 0.9, 1e-30, 1e30, -1.0, std::nan("")};
  for (uint32_t format : kFormats) {
    for (const auto& [w, h] : {std::pair{1, 1}, {2, 3}, {13, 7}, {3, 40}, {41, 2}}) {
      for (double aspect : aspects) {
        // Sliders outside 0..1 and not numbers are held to the range or the default.
        for (const auto& values :
             {Stored(0.0f, 1.0f, true, true), Stored(1.0f, 1.0f, false, true, true),
              Stored(-7.0f, 1e30f, true), Stored(std::nanf(""), std::nanf(""), false, true)}) {
          const auto effect = Make("Alpha Processor");
          const host::Frame source = MatteFrame(w, h, format, 1);
          host::Frame out;
          FrameInfo fields = host::StillFrameInfo();
          fields.flags |= kFrameFieldBased | kFramePixelAspectValid;
          fields.field_code = 1;
          fields.pixel_aspect = aspect;
          EXPECT_TRUE(RunCPU(effect.get(), values, source, &out, fields));
        }
      }
    }
  }
}

using GpuCase = gputest::AgreementCase;

class AlphaProcessorGPU : public ::testing::TestWithParam<GpuCase> {};

TEST_P(AlphaProcessorGPU, AgreesWithTheCPUPath) {
  const GpuCase& c = GetParam();
  for (const host::gallery::SampleFrame& sample : host::gallery::DrawSampleFrames()) {
    const auto keyer = Make("Chroma Key");
    host::Frame keyed;
    // The backdrop's own green, keyed without the keyer's own shrink and soften.
    ASSERT_TRUE(RunCPU(keyer.get(), Values(keyer.get(), {"Color=#1EB234", "Shrink=0", "Soften=0"}),
                       sample.frame, &keyed));
    gputest::ExpectAgreement("Alpha Processor", c.settings, gputest::AsFormat(keyed, c.format),
                             c.worst, c.close, sample.name);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Settings, AlphaProcessorGPU,
    ::testing::Values(GpuCase{{"Grow=0"}, kFormatBGRAF, 1.0f, 0.999},
                      GpuCase{{"Grow=0", "Blur=20", "Invert=on"}, kFormatBGRAF, 1.0f, 0.999},
                      GpuCase{{"Grow=0", "Premultiply=on"}, kFormatARGBF, 1.0f, 0.999},
                      GpuCase{{"Grow=0", "Test Mask=on"}, kFormatBGRAF, 1.0f, 0.999},
                      GpuCase{{"Grow=0"}, kFormatBGRA8, 1.0f, 0.999},
                      GpuCase{{"Grow=0", "Blur=0", "Premultiply=on"}, kFormatARGB8, 1.0f, 1.0},
                      GpuCase{{"Grow=0", "Blur=5", "Test Mask=on"}, kFormatBGRA8, 2.0f, 0.999}));

}  // namespace
