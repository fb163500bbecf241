// The GPU paths of the keys against their CPU paths on the sample frames, with the stages
// whose two forms differ by design (the Luma Key soften: passes on the CPU, one box blur
// on the GPU; the Chroma Key shrink and soften) switched off.
//
// Tolerances: float frames (code 3) run the same arithmetic on both paths and must agree
// within 2/255 on 99.9 % of the samples. On 8-bit frames (codes 0 and 1) the Chroma Key
// program takes the CPU kernel's integer steps (wedge slopes in sixteenths, the key
// direction in 1/127 steps, truncated luma and chroma), and the Luma Key program the
// luma truncated to whole codes against the whole threshold and ramp: both agree byte for
// byte.

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "host/gallery/sample_frames.h"
#include "tests/effects/builtin/gpu_agreement.h"

namespace {

using keytest::AsFormat;

struct Case {
  const char* effect;
  std::vector<std::string> settings;
  uint32_t format;
  float worst;  // largest difference allowed, in 1/255
  double close;
};

// Names the case in test listings instead of its bytes, which hold addresses.
void PrintTo(const Case& c, std::ostream* os) {
  *os << c.effect << ", " << c.settings.size() << " settings, format " << c.format;
}

class KeyGPU : public ::testing::TestWithParam<Case> {};

TEST_P(KeyGPU, AgreesWithTheCPUPath) {
  const Case& c = GetParam();
  for (const host::gallery::SampleFrame& sample : host::gallery::DrawSampleFrames()) {
    gputest::ExpectAgreement(c.effect, c.settings, AsFormat(sample.frame, c.format), c.worst,
                             c.close, sample.name);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Keys, KeyGPU,
    ::testing::Values(
        Case{"Luma Key", {"Soften=0"}, kFormatBGRAF, 2.0f, 0.999},
        Case{"Luma Key",
             {"Soften=0", "Contrast=40", "Threshold=45", "Invert=on"},
             kFormatBGRAF,
             2.0f,
             0.999},
        Case{"Luma Key", {"Soften=0", "Show Mask=on", "Contrast=60"}, kFormatBGRAF, 2.0f, 0.999},
        Case{"Luma Key", {"Soften=0"}, kFormatBGRA8, 0.0f, 1.0},
        Case{"Luma Key", {"Soften=0", "Contrast=40", "Threshold=45"}, kFormatBGRA8, 0.0f, 1.0},
        Case{"Luma Key", {"Soften=0", "Invert=on", "Show Mask=on"}, kFormatBGRA8, 0.0f, 1.0},
        Case{"Luma Key",
             {"Soften=0", "Contrast=70", "Threshold=30", "Invert=on"},
             kFormatARGB8,
             0.0f,
             1.0},
        Case{"Chroma Key", {"Shrink=0", "Soften=0"}, kFormatBGRAF, 2.0f, 0.999},
        Case{"Chroma Key",
             {"Shrink=0", "Soften=0", "Color Range=70", "Erase Spill=90"},
             kFormatBGRAF,
             2.0f,
             0.999},
        Case{"Chroma Key", {"Shrink=0", "Soften=0", "Show Mask=on"}, kFormatBGRAF, 2.0f, 0.999},
        Case{"Chroma Key", {"Shrink=0", "Soften=0"}, kFormatBGRA8, 0.0f, 1.0},
        Case{"Chroma Key",
             {"Shrink=0", "Soften=0", "Color Range=70", "Sensitivity=60", "Erase Spill=90"},
             kFormatARGB8,
             0.0f,
             1.0},
        Case{"Chroma Key",
             {"Shrink=0", "Soften=0", "Color=#1EB234", "Erase Spill=0", "Show Mask=on"},
             kFormatBGRA8,
             0.0f,
             1.0}),
    [](const ::testing::TestParamInfo<Case>& info) {
      std::string name = info.param.effect;
      name.erase(std::remove(name.begin(), name.end(), ' '), name.end());
      return name + (info.param.format == kFormatBGRAF ? "Float" : "Byte") +
             std::to_string(info.index);
    });

}  // namespace
