// The GPU paths of the built-in effects on frames a host may hand over at the edges: one
// pixel, one line, thin and odd sizes, field frames, pixel aspects no picture has, every
// source format, at the extremes of their settings. Each call answers, leaves no texture
// behind and never crashes (the sanitizer build also checks the memory the host reads back).
//
// On frames of odd sizes cut from the sample frames the GPU paths agree with the CPU
// paths, in formats 0 and 3, at the gallery's settings with the stages that differ by
// design switched off: the keys' shrink and soften, the matte's feather, the grow and
// shrink, the collage's smoothing and shadow, the smoothing. Tolerances per effect:
// - Luma Key, Chroma Key, Paper Collage, Touch Up: 8-bit frames byte for byte; float
//   frames within 2/255 on 99.9 % of the samples.
// - Alpha Processor, Detail Enhancer: both paths run the same tent blur, the GPU in
//   float where the CPU's 8-bit passes round: within 2/255 on 99.9 %.
// - Pixelator: blocks of 3 pixels on a frame of 243 x 81 pixels, where the pyramid's
//   thirds and the CPU's blocks tile alike, the oval reaching the frame's last row: within
//   2/255 (the GPU rounds each mean where the CPU truncates).
// - Garbage Matte: the GPU fills the region by pixel centres where the CPU's outline
//   pixels count as outside, so the hard edge differs by the whole range on a pixel's
//   width: 99 % of the samples agree.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "host/gallery/sample_frames.h"
#include "tests/effects/builtin/gpu_agreement.h"

namespace {

struct Extreme {
  const char* effect;
  std::vector<std::string> settings;
};

TEST(BuiltinGPU, OddFramesAndExtremeSettings) {
  host::GPUSession* session = gputest::SessionSuite::Session();
  if (session == nullptr) GTEST_SKIP() << "no GL context";
  const Extreme extremes[] = {
      {"Alpha Processor", {"Grow=-100", "Blur=100", "Invert=on", "Premultiply=on"}},
      {"Alpha Processor", {"Grow=100", "Blur=100", "Test Mask=on"}},
      {"Detail Enhancer", {"Definition=100", "Strength=100"}},
      {"Detail Enhancer", {"Definition=0", "Strength=0"}},
      {"Chroma Key", {"Soften=100", "Shrink=100", "Show Mask=on"}},
      {"Luma Key", {"Soften=100", "Invert=on"}},
      {"Pixelator", {"Width=100", "Height=100", "Block Size=100"}},
      {"Pixelator", {"Block Size=0"}},
      {"Touch Up", {"Smoothing=100"}},
      {"Garbage Matte", {"Curve=100", "Feather=100", "Invert=on"}},
      {"Paper Collage", {"Rounding=100", "Layers=8", "Distance=100", "Contrast=100"}},
  };
  // One aspect a frame size, so that each hostile aspect meets every effect.
  const double aspects[] = {1.0, 1e30, std::nan(""), -1.0, 1e-30};
  const uint8_t px[4] = {30, 200, 90, 128};
  for (const Extreme& e : extremes) {
    for (uint32_t format : {kFormatBGRA8, kFormatARGB8, kFormatBGRAF, kFormatARGBF}) {
      int size = 0;
      for (const auto& [w, h] : {std::pair{1, 1}, {1, 9}, {9, 1}, {3, 40}, {17, 5}}) {
        const auto effect = keytest::Make(e.effect);
        const host::Frame source = keytest::Uniform(w, h, format, px);
        FrameInfo fields = host::StillFrameInfo();
        fields.flags |= kFrameFieldBased | kFramePixelAspectValid;
        fields.field_code = 1;
        fields.pixel_aspect = aspects[size++];
        host::Frame gpu;
        std::string error;
        EXPECT_TRUE(gputest::RunGPU(session, effect.get(),
                                    keytest::Values(effect.get(), e.settings), source, &gpu, &error,
                                    fields))
            << e.effect << " " << w << "x" << h << " format " << format << ": " << error;
        EXPECT_EQ(session->services().live_textures(), 0);
      }
    }
  }
}

struct OddCase {
  const char* effect;
  std::vector<std::string> settings;
  struct {
    int32_t x, y, w, h;
  } part;        // of the sample frames
  float worst;   // in 1/255
  double close;  // share within 2/255
};

TEST(BuiltinGPU, OddSizesAgreeWithTheCPUPath) {
  const OddCase cases[] = {
      {"Luma Key", {"Soften=0"}, {37, 11, 97, 61}, 0.0f, 1.0},
      {"Luma Key", {"Soften=0", "Invert=on", "Show Mask=on"}, {150, 90, 61, 43}, 0.0f, 1.0},
      {"Chroma Key", {"Shrink=0", "Soften=0"}, {37, 11, 97, 61}, 0.0f, 1.0},
      {"Chroma Key",
       {"Color Range=70", "Sensitivity=60", "Erase Spill=90", "Shrink=0", "Soften=0"},
       {150, 90, 61, 43},
       0.0f,
       1.0},
      {"Paper Collage", {"Rounding=0", "Distance=0"}, {37, 11, 97, 61}, 0.0f, 1.0},
      {"Touch Up", {"Smoothing=0"}, {37, 11, 97, 61}, 0.0f, 1.0},
      {"Alpha Processor", {"Grow=0", "Blur=20", "Invert=on"}, {37, 11, 97, 61}, 2.0f, 0.999},
      {"Detail Enhancer", {}, {37, 11, 97, 61}, 2.0f, 0.999},
      {"Detail Enhancer", {"Definition=10", "Strength=100"}, {150, 90, 61, 43}, 2.0f, 0.999},
      {"Pixelator", {"Block Size=28", "Center=0.4,0.6"}, {101, 77, 243, 81}, 2.0f, 1.0},
      {"Garbage Matte",
       {"Top Left=0.12,0.08", "Top Right=0.8,0.18", "Bottom Left=0.2,0.92", "Bottom Right=0.9,0.85",
        "Curve=60", "Feather=0"},
       {37, 11, 97, 61},
       255.0f,
       0.99},
  };
  const auto samples = host::gallery::DrawSampleFrames();
  for (const OddCase& c : cases) {
    for (const host::gallery::SampleFrame& sample : samples) {
      host::Frame part = gputest::Crop(sample.frame, c.part.x, c.part.y, c.part.w, c.part.h);
      if (std::string(c.effect) == "Alpha Processor") {
        // The backdrop keyed first, as the gallery shows it.
        const auto keyer = keytest::Make("Chroma Key");
        host::Frame keyed;
        ASSERT_TRUE(keytest::RunCPU(
            keyer.get(), keytest::Values(keyer.get(), {"Color=#1EB234", "Shrink=0", "Soften=0"}),
            part, &keyed));
        part = std::move(keyed);
      }
      for (const uint32_t format : {kFormatBGRA8, kFormatBGRAF}) {
        // Float frames compute in float on both paths: within 2/255 wherever 8-bit ones
        // agree more closely.
        const bool floats = format == kFormatBGRAF;
        gputest::ExpectAgreement(
            c.effect, c.settings, keytest::AsFormat(part, format),
            floats ? std::max(c.worst, 2.0f) : c.worst, floats ? std::min(c.close, 0.999) : c.close,
            std::string(c.effect) + " " + std::to_string(c.part.w) + "x" +
                std::to_string(c.part.h) + " " + sample.name + " format " + std::to_string(format));
      }
    }
  }
}

}  // namespace
