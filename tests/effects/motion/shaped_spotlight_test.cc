// "Shaped Spotlight" on the CPU through the reference host: its tables, inside and outside
// of the region on the frame, Invert, the alpha of translucent frames, the row order, and
// bad input (missing arguments, formats, sizes, values that are not numbers, tiny frames).

#include "effects/motion/shaped_spotlight.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "host/gallery/sample_frames.h"
#include "tests/effects/motion/spotlight_test_support.h"

namespace {

using keytest::Sample;

TEST(ShapedSpotlight, Tables) {
  const auto effect = spottest::Make();
  ASSERT_TRUE(effect);
  EXPECT_STREQ(effect->GetName(), "Shaped Spotlight");
  EXPECT_EQ(effect->GetFlags(), 0x23C5u);
  const uint32_t types[25] = {kParamGroup,  kParamPoint, kParamPoint, kParamPoint,  kParamPoint,
                              kParamFloat,  kParamFloat, kParamBool,  kParamGroup,  kParamGroup,
                              kParamColour, kParamFloat, kParamFloat, kParamFloat,  kParamFloat,
                              kParamFloat,  kParamGroup, kParamGroup, kParamColour, kParamFloat,
                              kParamFloat,  kParamFloat, kParamFloat, kParamFloat,  kParamGroup};
  for (uint32_t i = 0; i < 25; ++i) {
    ParamInfo info{};
    ASSERT_TRUE(effect->GetParamInfo(i, &info)) << i;
    EXPECT_EQ(info.type, types[i]) << i;
    EXPECT_EQ(info.visible, 1) << i;
    ParamPayload preset{};
    if (i < 24 && types[i] != kParamGroup) {
      ASSERT_TRUE(effect->GetPresetValue(0, i, &preset));
      EXPECT_EQ(std::memcmp(info.default_value.bytes, preset.bytes, 8), 0) << i;
    }
  }
  ParamInfo info{};
  EXPECT_FALSE(effect->GetParamInfo(25, &info));
  ASSERT_TRUE(effect->GetParamInfo(11, &info));
  EXPECT_FLOAT_EQ(info.default_value.slider, 0.5f);
  EXPECT_FLOAT_EQ(info.data.range.minimum, -100.0f);
  ASSERT_TRUE(effect->GetParamInfo(10, &info));
  EXPECT_EQ(info.default_value.colour, 0x00550000u);
  ASSERT_TRUE(effect->GetParamInfo(5, &info));
  EXPECT_FLOAT_EQ(info.default_value.slider, 1.0f);
  ASSERT_TRUE(effect->GetParamInfo(24, &info));
  EXPECT_EQ((std::array{info.x, info.y, info.width, info.height}),
            (std::array{214, 205, 200, 200}));

  EXPECT_STREQ(effect->GetPresetName(0), "Reset to None");
  EXPECT_STREQ(effect->GetPresetName(20), "Home  Movies");
  EXPECT_STREQ(effect->GetPresetName(33), "Sword Slice");
  EXPECT_EQ(effect->GetPresetName(34), nullptr);
  ParamPayload value{};
  for (uint32_t p = 0; p < 34; ++p) {
    ASSERT_TRUE(effect->GetPresetValue(p, 0, &value));
    for (uint8_t byte : value.bytes) EXPECT_EQ(byte, 0xCC) << p;
  }
  EXPECT_FALSE(effect->GetPresetValue(0, 24, &value));
  EXPECT_FALSE(effect->GetPresetValue(34, 1, &value));
  EXPECT_FALSE(effect->GetPresetValue(0, 1, nullptr));

  void* out = nullptr;
  ASSERT_EQ(effect->QueryInterface(IID_IParamToolTip, &out), S_OK);
  auto* tips = static_cast<IParamToolTip*>(out);
  EXPECT_STREQ(tips->GetToolTip(0), "Controls position and dimensions of ShapedSpotlight");
  EXPECT_STREQ(tips->GetToolTip(6), "Softens edges of ShapedSpotlight");
  EXPECT_STREQ(tips->GetToolTip(23), "Adjusts blur and focus");
  EXPECT_EQ(tips->GetToolTip(24), nullptr);
  tips->Release();
  EXPECT_EQ(effect->QueryInterface(IID_IVideoGPUEffect, &out), E_NOINTERFACE);
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(CreateUnlistedEffect("Auto Pan"), nullptr);
}

// A hard rectangle 5 % to 95 % of each side: the inside's settings within it, the
// outside's on its outline and beyond, in every format; Invert swaps the two.
TEST(ShapedSpotlight, InsideOutsideAndInvert) {
  const std::vector<std::string> shape = {"Curve=0", "Feather=0", "#13=-100", "#20=-100"};
  const uint8_t colour[4] = {40, 120, 200, 255};  // B, G, R, A
  for (const uint32_t format : {uint32_t{kFormatBGRA8}, uint32_t{kFormatARGB8},
                                uint32_t{kFormatBGRAF}, uint32_t{kFormatARGBF}}) {
    for (const bool invert : {false, true}) {
      std::vector<std::string> settings = shape;
      settings.push_back(invert ? "Invert=on" : "Invert=off");
      const auto effect = spottest::Make();
      const host::Frame source = keytest::Uniform(40, 20, format, colour);
      host::Frame out;
      ASSERT_TRUE(
          keytest::RunCPU(effect.get(), keytest::Values(effect.get(), settings), source, &out));
      const bool swapped = format == kFormatARGB8 || format == kFormatARGBF;
      const auto channel = [&](int32_t x, int32_t y, int bgra) {
        return Sample(out, x, y, swapped ? 3 - bgra : bgra);
      };
      const float tolerance = format == kFormatBGRAF || format == kFormatARGBF ? 0.01f : 1.0f;
      for (int32_t y = 0; y < 20; ++y) {
        for (int32_t x = 0; x < 40; ++x) {
          // Rows 1..18 are inside between columns 3 and 37 (the outline at 2 and 38).
          const bool inside = (x > 2 && x < 38 && y > 1 && y < 19) != invert;
          for (int c = 0; c < 3; ++c) {
            const float v = colour[c] / 255.0f;
            const float gray = (76 * 200 + 149 * 120 + 30 * 40) / 256 / 255.0f;
            const float expected = inside ? v * v * 255.0f : gray * 255.0f;
            ASSERT_NEAR(channel(x, y, c), expected, tolerance + (inside ? 0.0f : 1.5f))
                << "format " << format << (invert ? " inverted" : "") << " at " << x << ", " << y;
          }
          ASSERT_EQ(channel(x, y, 3), 255.0f);
        }
      }
    }
  }
}

// At the defaults every adjustment is neutral and nothing is blurred: the frame comes out
// as it went in, alpha and all.
TEST(ShapedSpotlight, DefaultsLeaveTheFrame) {
  const auto samples = host::gallery::DrawSampleFrames();
  const host::Frame& studio = samples[0].frame;
  for (const uint32_t format : {uint32_t{kFormatBGRA8}, uint32_t{kFormatBGRAF}}) {
    const host::Frame source = keytest::AsFormat(studio, format);
    const auto effect = spottest::Make();
    host::Frame out;
    ASSERT_TRUE(keytest::RunCPU(effect.get(), keytest::Values(effect.get(), {}), source, &out));
    const keytest::Agreement a = keytest::Compare(source, out);
    // The 8-bit composite of two equal pictures may round by one step.
    EXPECT_LE(a.worst, format == kFormatBGRA8 ? 1.0f : 1e-3f) << format;
  }
}

// A translucent frame keeps its alpha everywhere, and its colours outside the region are
// the outside's settings, not darkened by the alpha.
TEST(ShapedSpotlight, AlphaPassesThrough) {
  const uint8_t colour[4] = {60, 100, 180, 96};
  const auto effect = spottest::Make();
  const host::Frame source = keytest::Uniform(30, 30, kFormatBGRA8, colour);
  host::Frame out;
  ASSERT_TRUE(keytest::RunCPU(
      effect.get(), keytest::Values(effect.get(), {"Feather=10", "#18=#FFFFFF", "#19=100"}), source,
      &out));
  for (int32_t y = 0; y < 30; ++y) {
    for (int32_t x = 0; x < 30; ++x) {
      ASSERT_EQ(Sample(out, x, y, 3), 96.0f) << x << ", " << y;
      // The outside lifts halfway to white, the inside keeps the colour.
      EXPECT_GE(Sample(out, x, y, 2), 179.0f) << x << ", " << y;
    }
  }
  EXPECT_NEAR(Sample(out, 0, 0, 0), std::floor(255.0f * (0.5f * 60 / 255.0f + 0.5f)), 1.0f);
}

// The region follows the picture: a shape in the top half darkens the picture's top half
// of a bottom-up frame and of a frame given with a negative stride.
TEST(ShapedSpotlight, RowOrder) {
  const uint8_t colour[4] = {200, 200, 200, 255};
  const std::vector<std::string> settings = {"Top Left=0.1,0.1",
                                             "Top Right=0.9,0.1",
                                             "Bottom Left=0.1,0.4",
                                             "Bottom Right=0.9,0.4",
                                             "Curve=0",
                                             "Feather=0",
                                             "#13=-100"};
  for (const host::RowOrder order : {host::RowOrder::kTopDown, host::RowOrder::kBottomUp}) {
    for (const bool negative : {false, true}) {
      host::Frame source;
      ASSERT_TRUE(source.Allocate(40, 40, kFormatBGRA8, order));
      for (int32_t y = 0; y < 40; ++y)
        std::memcpy(source.PictureRow(y),
                    keytest::Uniform(40, 1, kFormatBGRA8, colour).PictureRow(0), 160);
      host::Frame out;
      ASSERT_TRUE(out.Allocate(40, 40, kFormatBGRA8, order));
      const auto effect = spottest::Make();
      const host::ComPtr<host::VideoHost> video_host(new host::VideoHost());
      video_host->SetParamValues(keytest::Values(effect.get(), settings));
      const HostFrame in = source.ToHostFrame(negative);
      HostFrame to = out.ToHostFrame(negative);
      const FrameInfo info = host::StillFrameInfo();
      ASSERT_TRUE(effect->ProcessFrame(video_host.get(), &in, nullptr, &to, &info));
      // PictureRow counts from the picture's top.
      EXPECT_LT(out.PictureRow(10)[4 * 20], 170) << negative;
      EXPECT_EQ(out.PictureRow(30)[4 * 20], 200) << negative;
    }
  }
}

// Frames down to one pixel with every setting at its limit, destinations smaller or larger
// than the source, values that are not numbers: true, and nothing written outside the
// destination's rows.
TEST(ShapedSpotlight, TinyFramesLimitsAndNaN) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const std::vector<std::vector<std::string>> extremes = {
      {"Curve=100", "Feather=100", "#15=100", "#23=100"},
      {"Bottom Left=0.5,0.5", "Bottom Right=0.5,0.5", "Curve=0", "Feather=0.01", "Invert=on"},
  };
  for (const uint32_t format : {uint32_t{kFormatBGRA8}, uint32_t{kFormatBGRAF}}) {
    const int32_t bpp = format == kFormatBGRA8 ? 4 : 16;
    for (const auto& size : {std::pair{1, 1}, {2, 1}, {1, 3}, {3, 2}, {5, 60}, {64, 2}}) {
      for (size_t variant = 0; variant <= extremes.size(); ++variant) {
        const auto effect = spottest::Make();
        // The last variant: values that are not numbers, which count as the defaults.
        std::vector<ParamValue> values =
            keytest::Values(effect.get(), variant < extremes.size() ? extremes[variant]
                                                                    : std::vector<std::string>{});
        // Corners beyond the frame, which the host's panel would not give.
        values[shaped_spotlight::kTopLeft].payload.point[0] = 2.0f;
        values[shaped_spotlight::kTopRight].payload.point[1] = -3.0f;
        if (variant == extremes.size()) {
          values[shaped_spotlight::kFeather].payload.slider = nan;
          values[shaped_spotlight::kCurve].payload.slider = nan;
          values[shaped_spotlight::kTopLeft].payload.point[0] = nan;
          values[uint32_t{shaped_spotlight::kBackgroundTint} + shaped_spotlight::kBlur]
              .payload.slider = nan;
        }
        for (const auto& dst_size : {size, std::pair{size.first + 2, size.second + 1},
                                     std::pair{std::max(1, size.first - 1), size.second}}) {
          std::vector<uint8_t> in(static_cast<size_t>(size.first) * size.second * bpp, 90);
          const int32_t guard = 64;
          std::vector<uint8_t> to(
              static_cast<size_t>(dst_size.first) * dst_size.second * bpp + 2 * guard, 0xA5);
          const HostFrame source{in.data(), size.first, size.second, size.first * bpp,
                                 bpp,       {},         format,      1};
          HostFrame destination{to.data() + guard,
                                dst_size.first,
                                dst_size.second,
                                dst_size.first * bpp,
                                bpp,
                                {},
                                format,
                                1};
          const host::ComPtr<host::VideoHost> video_host(new host::VideoHost());
          video_host->SetParamValues(values);
          const FrameInfo info = host::StillFrameInfo();
          EXPECT_TRUE(effect->ProcessFrame(video_host.get(), &source, nullptr, &destination, &info))
              << size.first << " x " << size.second;
          for (int32_t i = 0; i < guard; ++i) {
            ASSERT_EQ(to[i], 0xA5);
            ASSERT_EQ(to[to.size() - 1 - i], 0xA5);
          }
        }
      }
    }
  }
}

// A host whose allocator has no memory: false, and the destination as the host gave it.
TEST(ShapedSpotlight, NoMemoryLeavesTheDestination) {
  const uint8_t colour[4] = {10, 20, 30, 255};
  const auto effect = spottest::Make();
  const host::Frame source = keytest::Uniform(32, 24, kFormatBGRA8, colour);
  host::Frame out;
  EXPECT_FALSE(keytest::RunCPU(effect.get(), keytest::Values(effect.get(), {"#21=-60"}), source,
                               &out, host::StillFrameInfo(), true));
  for (int32_t y = 0; y < 24; ++y)
    for (int32_t i = 0; i < 4 * 32; ++i) ASSERT_EQ(out.PictureRow(y)[i], 0);
}

// Missing arguments, formats the adjustments do not take, mixed formats and empty or
// negative sizes: false, and the destination untouched.
TEST(ShapedSpotlight, BadInput) {
  const auto effect = spottest::Make();
  const host::ComPtr<host::VideoHost> video_host(new host::VideoHost());
  video_host->SetParamValues(keytest::Values(effect.get(), {}));
  const FrameInfo info = host::StillFrameInfo();
  std::vector<uint8_t> in(16 * 16 * 16, 7), to(16 * 16 * 16, 0xA5);
  const HostFrame good{in.data(), 16, 16, 64, 4, {}, kFormatBGRA8, 1};
  HostFrame out{to.data(), 16, 16, 64, 4, {}, kFormatBGRA8, 1};
  EXPECT_FALSE(effect->ProcessFrame(nullptr, &good, nullptr, &out, &info));
  EXPECT_FALSE(effect->ProcessFrame(video_host.get(), nullptr, nullptr, &out, &info));
  EXPECT_FALSE(effect->ProcessFrame(video_host.get(), &good, nullptr, nullptr, &info));
  EXPECT_FALSE(effect->ProcessFrame(video_host.get(), &good, nullptr, &out, nullptr));
  struct Case {
    HostFrame source, destination;
  };
  const Case cases[] = {
      {{in.data(), 16, 16, 16, 1, {}, kFormatGray8, 1},
       {to.data(), 16, 16, 16, 1, {}, kFormatGray8, 1}},
      {{in.data(), 16, 16, 256, 16, {}, 2, 1}, {to.data(), 16, 16, 256, 16, {}, 2, 1}},
      {{in.data(), 16, 16, 256, 16, {}, 5, 1}, {to.data(), 16, 16, 256, 16, {}, 5, 1}},
      {good, {to.data(), 16, 16, 256, 16, {}, kFormatBGRAF, 1}},
      {good, {to.data(), 16, 16, 64, 4, {}, kFormatARGB8, 1}},
      {{in.data(), 0, 16, 64, 4, {}, kFormatBGRA8, 1}, out},
      {{in.data(), 16, -4, 64, 4, {}, kFormatBGRA8, 1}, out},
      {good, {to.data(), -16, 16, 64, 4, {}, kFormatBGRA8, 1}},
  };
  for (const Case& c : cases) {
    HostFrame destination = c.destination;
    EXPECT_FALSE(effect->ProcessFrame(video_host.get(), &c.source, nullptr, &destination, &info))
        << c.source.format << " " << c.source.width << " x " << c.source.height;
    EXPECT_EQ(std::count(to.begin(), to.end(), 0xA5), static_cast<long>(to.size()));
  }
}

}  // namespace
