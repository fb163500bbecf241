// "Touch Up" on the CPU: its tables and windows, the smoothing against a direct bilateral
// filter in every format, the alpha, and bad input.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "effects/builtin/touch_up.h"
#include "framework/allocators.h"
#include "tests/effects/builtin/key_test_support.h"

namespace {

using keytest::Make;
using keytest::RunCPU;
using keytest::Sample;
using keytest::Values;

// Both channel orders, each in bytes and in floats. The tests that loop over this list expect the
// same picture from all four.
constexpr uint32_t kFormats[] = {kFormatBGRA8, kFormatARGB8, kFormatBGRAF, kFormatARGBF};

bool IsFloat(uint32_t format) {
  return format == kFormatBGRAF || format == kFormatARGBF;
}

// Memory position of channel c (0 blue, 1 green, 2 red, 3 alpha) in the format.
int Position(uint32_t format, int c) {
  // The ARGB layouts are the exact mirror of the BGRA ones, so 3 - c maps blue from 0 to 3, green
  // from 1 to 2 and alpha from 3 to 0.
  return format == kFormatARGB8 || format == kFormatARGBF ? 3 - c : c;
}

// A picture of soft areas with edges, noise and a varying alpha, as 8-bit B, G, R, A.
std::vector<uint8_t> Picture(int32_t width, int32_t height, uint32_t seed) {
  // A fixed seed gives the same picture again for the same size, so expected values computed once
  // hold for each format.
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> noise(-12, 12);
  std::vector<uint8_t> bgra(static_cast<size_t>(width) * height * 4);
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x)
      for (int c = 0; c < 4; ++c) {
        // Blue, green and red are 60, 80 and 100 left of the middle and 120 higher to its right.
        // With noise of up to 12 the colours stay within 48..232, so the clamp never flattens the
        // noise. Alpha is a plain ramp that wraps at 256 and gets no noise.
        const int base = c == 3 ? (x * 7 + y * 3) % 256 : (x < width / 2 ? 60 : 180) + 20 * c;
        bgra[(static_cast<size_t>(y) * width + x) * 4 + c] =
            static_cast<uint8_t>(std::clamp(base + (c == 3 ? 0 : noise(random)), 0, 255));
      }
  return bgra;
}

// Lays the B, G, R, A bytes out in the wanted format; float formats get v / 255. Channel() reads
// the values back by the same channel numbers, so tests can compare formats without knowing their
// layouts.
host::Frame FrameOf(const std::vector<uint8_t>& bgra, int32_t width, int32_t height,
                    uint32_t format) {
  host::Frame frame;
  EXPECT_TRUE(frame.Allocate(width, height, format, host::RowOrder::kTopDown));
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x)
      for (int c = 0; c < 4; ++c) {
        const uint8_t v = bgra[(static_cast<size_t>(y) * width + x) * 4 + c];
        const int i = 4 * x + Position(format, c);
        if (IsFloat(format))
          reinterpret_cast<float*>(frame.PictureRow(y))[i] = v / 255.0f;
        else
          frame.PictureRow(y)[i] = v;
      }
  return frame;
}

// Channel c (0 blue ... 3 alpha) of pixel (x, y) on the 0..255 scale.
float Channel(const host::Frame& frame, int32_t x, int32_t y, int c) {
  // Sample takes a position in memory, not a colour, so the channel number goes through Position
  // first.
  return Sample(frame, x, y, Position(frame.format(), c));
}

// The bilateral filter as the effect defines it, in double precision, over one channel
// of an 8-bit picture whose edges repeat.
std::vector<uint8_t> DirectBilateral(const std::vector<uint8_t>& bgra, int32_t width,
                                     int32_t height, int c, SmoothingWindow window, float s) {
  // The added 0.05 keeps sigma above zero when s is 0, so the divisions below stay defined. An s
  // of 0.14 gives a sigma of 5.65, and 0.7 gives 28.05.
  const double sigma = s * 40.0f + 0.05f;
  const double two_sigma2 = 2.0 * sigma * sigma;
  const auto at = [&](int32_t x, int32_t y) {
    // Coordinates outside the picture fall on the nearest edge pixel, so windows at the border, or
    // wider than the picture, still have all their terms.
    x = std::clamp(x, 0, width - 1);
    y = std::clamp(y, 0, height - 1);
    return static_cast<double>(bgra[(static_cast<size_t>(y) * width + x) * 4 + c]);
  };
  std::vector<uint8_t> out(static_cast<size_t>(width) * height);
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x) {
      const double centre = at(x, y);
      double sum = 0, weights = 0;
      // Integer division makes the window symmetric for the odd sizes in use: a height of 7 runs
      // from -3 to 3, and a height of 1 takes the centre row alone.
      for (int32_t dy = -window.height / 2; dy <= window.height / 2; ++dy)
        for (int32_t dx = -window.width / 2; dx <= window.width / 2; ++dx) {
          const double v = at(x + dx, y + dy);
          // One sigma serves both the difference in value and the distance in pixels. At sigma
          // 5.65 the divisor is about 63.8: an equal neighbour one pixel away weighs about 0.98,
          // while one across a step of 120 weighs practically nothing, which is what keeps edges
          // sharp.
          const double w = std::exp(-(v - centre) * (v - centre) / two_sigma2) *
                           std::exp(-(dx * dx + dy * dy) / two_sigma2);
          sum += w * v;
          weights += w;
        }
      // The centre pixel weighs exactly 1, so weights is never zero. A weighted mean of bytes
      // stays within 0..255, so the cast loses nothing.
      out[static_cast<size_t>(y) * width + x] = static_cast<uint8_t>(std::lround(sum / weights));
    }
  return out;
}

TEST(TouchUp, AnswersItsTables) {
  const auto effect = Make("Touch Up");
  ASSERT_NE(effect.get(), nullptr);
  EXPECT_EQ(effect->GetFlags(), 0x3C1u);
  ParamInfo info{};
  ASSERT_TRUE(effect->GetParamInfo(0, &info));
  EXPECT_STREQ(info.name, "Smoothing");
  EXPECT_EQ(info.type, kParamFloat);
  // The stored value is a fraction while the displayed range runs to 100: a default of 0.2
  // corresponds to the setting "Smoothing=20".
  EXPECT_FLOAT_EQ(info.default_value.slider, 0.2f);
  EXPECT_FLOAT_EQ(info.data.range.maximum, 100.0f);
  EXPECT_EQ(info.data.range.display_format, 1u);
  EXPECT_EQ(info.width, 198);
  EXPECT_EQ(info.height, 30);

  // These values are compared exactly further down. 0.20000002f is the next float above 0.2f, so
  // "Subtle" is not bit for bit the default.
  const std::pair<const char*, float> presets[] = {
      {"Blemish Be Gone!", 0.485f}, {"Painted", 1.0f}, {"Reset to None", 0.0f},
      {"Subtle", 0.20000002f}};
  for (uint32_t p = 0; p < 4; ++p) {
    uint8_t slot[8];
    // The filler makes a call that reports success without writing a value show up, since these
    // bytes read as a float match none of the presets.
    std::memset(slot, 0xEE, sizeof slot);
    ASSERT_TRUE(effect->GetPresetValue(p, 0, slot));
    float value;
    std::memcpy(&value, slot, sizeof value);
    EXPECT_STREQ(effect->GetPresetName(p), presets[p].first);
    EXPECT_EQ(value, presets[p].second) << p;
  }
  void* out = nullptr;
  // A successful QueryInterface hands over a reference, which the Release at the end gives back.
  ASSERT_EQ(effect->QueryInterface(IID_IParamToolTip, &out), S_OK);
  EXPECT_STREQ(static_cast<IParamToolTip*>(out)->GetToolTip(0), "Sets degree of image smoothing");
  static_cast<IParamToolTip*>(out)->Release();
}

TEST(TouchUp, WindowGrowsWithTheFrameHeight) {
  struct Case {
    int32_t lines;
    bool field_based;
    int32_t width, height;
  };
  // All sizes are odd, so a window has a centre pixel. The field-based 1080-line frame gets the
  // width of a 2160-line one and about half its height. A single line leaves 1 x 1, which is the
  // pixel itself.
  const Case cases[] = {{1080, false, 27, 27}, {720, false, 19, 19}, {576, false, 15, 15},
                        {480, false, 13, 13},  {240, false, 7, 7},   {120, false, 5, 5},
                        {10, false, 3, 3},     {1080, true, 51, 25}, {2160, false, 51, 51},
                        {1, false, 1, 1}};
  for (const Case& c : cases) {
    const SmoothingWindow window = SmoothingWindowFor(c.lines, c.field_based);
    EXPECT_EQ(window.width, c.width) << c.lines << (c.field_based ? " field-based" : "");
    EXPECT_EQ(window.height, c.height) << c.lines << (c.field_based ? " field-based" : "");
  }
}

// Each format smooths the same picture to the same colours: the direct filter's, within
// one step where float weights round a mean that sits on a half the other way.
TEST(TouchUp, SmoothsEveryColourChannelAsTheDirectFilter) {
  struct Case {
    int32_t width, height;
    bool field_based;
    const char* smoothing;
    float s;
  };
  // The s column is 0.7 times the slider fraction: 20 gives 0.2 x 0.7 = 0.14, and 48.5 gives
  // 0.3395. It must change together with the setting text, because the direct filter reads s and
  // the effect reads the text. The 10-line case has a 3 x 3 window.
  const Case cases[] = {{48, 240, false, "Smoothing=20", 0.14f},
                        {40, 240, true, "Smoothing=100", 0.7f},
                        {17, 10, false, "Smoothing=48.5", 0.3395f}};
  for (const Case& c : cases) {
    const std::vector<uint8_t> picture = Picture(c.width, c.height, 3);
    const SmoothingWindow window = SmoothingWindowFor(c.height, c.field_based);
    std::vector<uint8_t> expected[3];
    for (int ch = 0; ch < 3; ++ch)
      expected[ch] = DirectBilateral(picture, c.width, c.height, ch, window, c.s);
    // The same field flag must reach both sides: SmoothingWindowFor above for the direct filter,
    // and the frame information here for the effect. Otherwise they would filter over different
    // windows.
    FrameInfo info = host::StillFrameInfo();
    if (c.field_based) {
      info.flags |= kFrameFieldBased;
      info.field_code = 1;
    }
    for (uint32_t format : kFormats) {
      const auto effect = Make("Touch Up");
      const host::Frame source = FrameOf(picture, c.width, c.height, format);
      host::Frame out;
      ASSERT_TRUE(RunCPU(effect.get(), Values(effect.get(), {c.smoothing}), source, &out, info));
      int worst = 0, changed = 0;
      for (int32_t y = 0; y < c.height; ++y)
        for (int32_t x = 0; x < c.width; ++x)
          for (int ch = 0; ch < 3; ++ch) {
            const float got = Channel(out, x, y, ch);
            const int want = expected[ch][static_cast<size_t>(y) * c.width + x];
            // The difference is rounded before it is compared, so a float result passes when it
            // lies less than 1.5 steps from the expected byte.
            worst = std::max(worst, static_cast<int>(std::lround(std::abs(got - want))));
            changed += std::lround(got) != Channel(source, x, y, ch) ? 1 : 0;
          }
      // The picture has three colour values per pixel, so the second check asks for more than a
      // third of them to move: over 11520 of 34560 in the 48 x 240 case.
      EXPECT_LE(worst, 1) << c.smoothing << " format " << format;
      EXPECT_GT(changed, c.width * c.height) << "the filter smoothed";
    }
  }
}

TEST(TouchUp, KeepsTheSourceAlphaAndNoSmoothingKeepsEightBits) {
  const int32_t width = 30, height = 20;
  const std::vector<uint8_t> picture = Picture(width, height, 5);
  for (uint32_t format : kFormats) {
    // Floats between the 8-bit steps: the colours come out on the steps, the alpha as it was.
    host::Frame source = FrameOf(picture, width, height, format);
    // The offset goes to all four channels, alpha included. A colour of 60 becomes 60.3 and has to
    // come out as 60, while an alpha of 60.3 has to come out as 60.3.
    if (IsFloat(format)) {
      for (int32_t y = 0; y < height; ++y)
        for (int32_t i = 0; i < 4 * width; ++i)
          reinterpret_cast<float*>(source.PictureRow(y))[i] += 0.3f / 255.0f;
    }
    for (const char* setting : {"Smoothing=0", "Smoothing=100"}) {
      const auto effect = Make("Touch Up");
      host::Frame out;
      ASSERT_TRUE(RunCPU(effect.get(), Values(effect.get(), {setting}), source, &out));
      for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) {
          // Alpha is compared exactly at both settings. The colours are checked only without
          // smoothing, as at 100 the filter changes them.
          ASSERT_EQ(Channel(out, x, y, 3), Channel(source, x, y, 3)) << format << " " << setting;
          if (std::strcmp(setting, "Smoothing=0") != 0) continue;
          for (int ch = 0; ch < 3; ++ch)
            ASSERT_NEAR(Channel(out, x, y, ch), picture[(static_cast<size_t>(y) * width + x) * 4 + ch],
                        1e-3)
                << "format " << format;
        }
    }
  }
}

// A host allocator without image memory.
class NoImageMemory : public CBasicAllocator {
 public:
  // Only image memory is refused; everything else the allocator does comes from the base class.
  // The null pointer goes with the false result.
  bool AllocateImage(void** out, int32_t, int32_t, int32_t, int32_t*) override {
    *out = nullptr;
    return false;
  }
};

// Without work memory the frame fails and the destination is as the host gave it; a
// destination of another format than the source's gets the source's alpha only.
TEST(TouchUp, WithoutWorkMemoryTheFrameFailsAndWithMixedFormatsOnlyTheAlphaIsWritten) {
  const std::vector<uint8_t> picture = Picture(16, 16, 7);
  const host::Frame source = FrameOf(picture, 16, 16, kFormatBGRA8);
  const auto effect = Make("Touch Up");
  const FrameInfo info = host::StillFrameInfo();
  for (bool starved : {true, false}) {
    // The same value in all four channels reads as 9 in either channel order, so one check serves
    // both destination formats.
    const uint8_t grey[4] = {9, 9, 9, 9};
    host::Frame destination = keytest::Uniform(16, 16, starved ? kFormatBGRA8 : kFormatARGB8, grey);
    const host::ComPtr<host::VideoHost> video_host(new host::VideoHost());
    if (starved) {
      auto* allocator = new NoImageMemory();
      video_host->Offer(IID_IMemoryAllocator, static_cast<IMemoryAllocator*>(allocator));
      // The test gives up its own reference and does not touch the allocator again; the host has
      // to keep it alive through ProcessFrame.
      allocator->Release();
    }
    video_host->SetParamValues(Values(effect.get(), {"Smoothing=100"}));
    const HostFrame in = source.ToHostFrame();
    HostFrame out = destination.ToHostFrame();
    // Mixed formats count as success although the colours stay unwritten; only the lack of work
    // memory returns false.
    ASSERT_EQ(effect->ProcessFrame(video_host.get(), &in, nullptr, &out, &info), !starved);
    for (int32_t y = 0; y < 16; ++y)
      for (int32_t x = 0; x < 16; ++x) {
        for (int ch = 0; ch < 3; ++ch) ASSERT_EQ(Channel(destination, x, y, ch), 9);
        ASSERT_EQ(Channel(destination, x, y, 3), starved ? 9 : Channel(source, x, y, 3));
      }
  }
}

// Frames of odd sizes, a destination smaller than the source, rows described from the
// bottom: nothing crashes, and only the common area is written.
TEST(TouchUp, OddSizesAndRowOrders) {
  for (uint32_t format : kFormats) {
    // The 1 x 40 frame is narrower than its window, and the single-line and single-column sizes
    // have no neighbours in one direction. This loop checks only that the frame is processed, not
    // its pixels.
    for (const auto& [w, h] : {std::pair{1, 1}, {2, 3}, {1, 40}, {40, 1}, {5, 2}}) {
      const auto effect = Make("Touch Up");
      const host::Frame source = FrameOf(Picture(w, h, 9), w, h, format);
      host::Frame out;
      FrameInfo fields = host::StillFrameInfo();
      fields.flags |= kFrameFieldBased;
      fields.field_code = 0;
      EXPECT_TRUE(RunCPU(effect.get(), Values(effect.get(), {"Smoothing=100"}), source, &out,
                         fields));
    }
  }
  const std::vector<uint8_t> picture = Picture(24, 24, 11);
  const host::Frame source = FrameOf(picture, 24, 24, kFormatBGRA8);
  const auto effect = Make("Touch Up");
  const auto values = Values(effect.get(), {"Smoothing=60"});
  host::Frame whole;
  ASSERT_TRUE(RunCPU(effect.get(), values, source, &whole));

  // The same memory described from its highest row down gives the same picture.
  host::Frame flipped;
  flipped.Allocate(24, 24, kFormatBGRA8, host::RowOrder::kTopDown);
  const host::ComPtr<host::VideoHost> video_host(new host::VideoHost());
  video_host->SetParamValues(values);
  // Both source and destination are turned, so the rows in memory can be compared one to one with
  // the upright result. The turned source view is used again for the small destination below.
  const HostFrame in = source.ToHostFrame(true);
  HostFrame out = flipped.ToHostFrame(true);
  const FrameInfo info = host::StillFrameInfo();
  ASSERT_TRUE(effect->ProcessFrame(video_host.get(), &in, nullptr, &out, &info));
  for (int32_t y = 0; y < 24; ++y)
    EXPECT_EQ(std::memcmp(whole.PictureRow(y), flipped.PictureRow(y), 24 * 4), 0) << y;

  // A 10 x 8 destination of the 24 x 24 source: 8 lines make a 3 x 3 window.
  std::vector<uint8_t> small(10 * 4 * 8, 0xA5);
  HostFrame part{small.data(), 10, 8, 10 * 4, 4, {}, kFormatBGRA8, 0};
  ASSERT_TRUE(effect->ProcessFrame(video_host.get(), &in, nullptr, &part, &info));
  // Counting the filler works because no result can equal 0xA5, which is 165: in the ten left
  // columns colours stay at or below 112, and alpha at or below 9 x 7 + 23 x 3 = 132.
  EXPECT_EQ(std::count(small.begin(), small.end(), 0xA5), 0);
}

TEST(TouchUp, RefusesBadFramesWithoutWriting) {
  const auto effect = Make("Touch Up");
  const host::ComPtr<host::VideoHost> video_host(new host::VideoHost());
  const FrameInfo info = host::StillFrameInfo();
  // 4096 bytes hold the largest layout described below, 16 lines of 256 bytes, so even a frame
  // that was wrongly processed would stay inside the buffers.
  std::vector<uint8_t> in(16 * 16 * 16, 7), dst(16 * 16 * 16, 0xA5);
  const HostFrame good{in.data(), 16, 16, 64, 4, {}, kFormatBGRA8, 0};
  HostFrame good_out{dst.data(), 16, 16, 64, 4, {}, kFormatBGRA8, 0};
  HostFrame no_pixels = good_out;
  no_pixels.pixels = nullptr;
  EXPECT_FALSE(effect->ProcessFrame(nullptr, &good, nullptr, &good_out, &info));
  EXPECT_FALSE(effect->ProcessFrame(video_host.get(), nullptr, nullptr, &good_out, &info));
  EXPECT_FALSE(effect->ProcessFrame(video_host.get(), &good, nullptr, nullptr, &info));
  EXPECT_FALSE(effect->ProcessFrame(video_host.get(), &no_pixels, nullptr, &good_out, &info));
  EXPECT_FALSE(effect->ProcessFrame(video_host.get(), &good, nullptr, &no_pixels, &info));
  // This count has to come before the valid call below, which writes to the same buffer.
  EXPECT_EQ(std::count(dst.begin(), dst.end(), 0xA5), static_cast<long>(dst.size()));
  // Without frame information the frame is progressive.
  EXPECT_TRUE(effect->ProcessFrame(video_host.get(), &good, nullptr, &good_out, nullptr));

  struct Bad {
    const char* what;
    uint32_t format;
    int32_t width, height, stride, bytes_per_pixel;
  };
  // Each entry is meant to break one rule. The unknown formats and the single-channel ones have
  // strides that fit their pixel size, so the format alone rules them out. A stride of 60 is short
  // of 16 x 4 = 64, and a row of 16 four-float pixels needs 256 bytes, not 64.
  const Bad cases[] = {
      {"format 2", 2, 16, 16, 256, 16},          {"format 5", 5, 16, 16, 256, 16},
      {"one channel", kFormatGray8, 16, 16, 16, 1}, {"one float", kFormatGrayF, 16, 16, 64, 4},
      {"stride below a row", kFormatBGRA8, 16, 16, 60, 4},
      {"floats in bytes", kFormatBGRAF, 16, 16, 64, 4},
      {"zero width", kFormatBGRA8, 0, 16, 64, 4},  {"negative height", kFormatBGRA8, 16, -3, 64, 4},
  };
  for (const Bad& c : cases) {
    // Restores the filler, since the valid call above has overwritten the buffer, and keeps each
    // case independent of the one before.
    std::fill(dst.begin(), dst.end(), 0xA5);
    const HostFrame source{in.data(), c.width, c.height, c.stride, c.bytes_per_pixel, {}, c.format,
                           0};
    HostFrame destination{dst.data(), c.width, c.height, c.stride, c.bytes_per_pixel, {}, c.format,
                          0};
    // Unlike the null arguments above, a frame with an unusable description is reported as
    // processed, and the untouched destination is the only sign that nothing was done.
    EXPECT_TRUE(effect->ProcessFrame(video_host.get(), &source, nullptr, &destination, &info));
    EXPECT_EQ(std::count(dst.begin(), dst.end(), 0xA5), static_cast<long>(dst.size())) << c.what;
  }
}

}  // namespace
