// The GPU paths of the built-in effects on frames a host may hand over at the edges: one
// pixel, one line, thin and odd sizes, field frames, pixel aspects no picture has, every
// source format, at the extremes of their settings. Each call answers, leaves no texture
// behind and never crashes (the sanitizer build also checks the memory the host reads back).

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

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

}  // namespace
