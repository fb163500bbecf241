// The pixel-aspect state from the host's frame information.

#include "gpu/pixel_aspect.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Fields not set here stay zero, so a case depends only on these three values.
FrameInfo Info(uint32_t flags, double aspect, int16_t field_code) {
  FrameInfo info{};
  info.flags = flags;
  info.pixel_aspect = aspect;
  info.field_code = field_code;
  return info;
}

// The host's aspect counts only with its flag. Without it, doubling gives 2.0 for field code 0 but
// 1.0 for field code 3, and a null info gives 1.0 even with doubling on.
TEST(PixelAspect, FromTheFrameInformation) {
  struct Case {
    const char* what;
    FrameInfo info;
    bool null_info;
    bool doubling;
    float aspect, x_scale, y_scale;
    uint8_t has_aspect;
    int32_t aspect_1024;
  };
  // The scales are (aspect, 1) divided by its length: for 0.9 the length is sqrt(1.81) = 1.345362,
  // giving 0.668965 and 0.743294. The last number is aspect * 1024 with the fraction dropped, so
  // 921.6 becomes 921.
  const Case cases[] = {
      {"aspect 0.9", Info(kFramePixelAspectValid, 0.9, 3), false, false, 0.9f, 0.668965f, 0.743294f,
       1, 921},
      {"doubled, no aspect flag", Info(0, 0.9, 0), false, true, 2.0f, 0.894427f, 0.447214f, 1,
       2048},
      {"doubling of a progressive frame", Info(0, 0.9, 3), false, true, 1.0f, 0.707107f, 0.707107f,
       0, 1024},
      {"aspect without its flag", Info(0, 2.0, 3), false, false, 1.0f, 0.707107f, 0.707107f, 0,
       1024},
      {"wide pixels", Info(kFramePixelAspectValid, 1.5, 3), false, false, 1.5f, 0.832050f,
       0.554700f, 1, 1536},
      {"no information", FrameInfo{}, true, true, 1.0f, 0.707107f, 0.707107f, 0, 1024},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PixelAspect out{};
    ComputePixelAspect(&out, c.null_info ? nullptr : &c.info, c.doubling);
    EXPECT_FLOAT_EQ(out.aspect, c.aspect);
    EXPECT_NEAR(out.x_scale, c.x_scale, 1e-6);
    EXPECT_NEAR(out.y_scale, c.y_scale, 1e-6);
    EXPECT_EQ(out.has_aspect, c.has_aspect);
    EXPECT_EQ(out.set, 1);
    EXPECT_EQ(out.aspect_1024, c.aspect_1024);
  }
}

// Casting NaN or an out-of-range double to int32_t is undefined in C++, so these need fixed
// results: NaN becomes 0 and the others clamp to the nearer limit.
TEST(PixelAspect, HostileAspectsGiveADefinedWholeNumber) {
  const double aspects[] = {std::numeric_limits<double>::quiet_NaN(), 1e30, -1e30,
                            std::numeric_limits<double>::infinity()};
  const int32_t expected[] = {0, std::numeric_limits<int32_t>::max(),
                              std::numeric_limits<int32_t>::min(),
                              std::numeric_limits<int32_t>::max()};
  for (size_t i = 0; i < std::size(aspects); ++i) {
    PixelAspect out{};
    const FrameInfo info = Info(kFramePixelAspectValid, aspects[i], 3);
    ComputePixelAspect(&out, &info, false);
    EXPECT_EQ(out.aspect_1024, expected[i]) << aspects[i];
  }
  // With no output to fill, the call only has to return.
  ComputePixelAspect(nullptr, nullptr, true);
}

}  // namespace
