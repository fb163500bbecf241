// The CPU paths of the keys: the Part's edge cases as tables, and bad input.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "tests/effects/builtin/key_test_support.h"

namespace {

using keytest::Make;
using keytest::RunCPU;
using keytest::Sample;
using keytest::Uniform;
using keytest::Values;

// One row of the 8-bit luma table: a uniform frame of a single colour, the settings to key it with
// and the alpha that must come out. Settings a row does not name keep the effect's defaults.
struct LumaCase {
  const char* what;
  // Stored in frame order, blue first, so {0, 128, 0, 255} is an opaque mid green.
  uint8_t bgra[4];
  std::vector<std::string> settings;
  int alpha;  // expected output alpha of every pixel
};

TEST(LumaKey, EdgeCasesOf8BitFrames) {
  // The expected alphas follow from the key's formula. Threshold 25 at Contrast 100 gives t =
  // trunc(63.75) = 63: green 128 has luma trunc(0.504 x 128) = 64 and stays, green 60 has luma 30
  // and is cleared. In the ramp row 255 x 128 / 256 is 127.5, which the shift cuts to 127.
  const LumaCase cases[] = {
      // Contrast 1: a hard key at t = trunc(255 Threshold).
      {"hard key keeps at or above",
       {0, 128, 0, 255},
       {"Contrast=100", "Soften=0", "Threshold=25"},
       255},
      {"hard key clears below", {0, 60, 0, 255}, {"Contrast=100", "Soften=0", "Threshold=25"}, 0},
      // White's luma is 219: 220/255 and above key the whole frame.
      {"white at 219/255",
       {255, 255, 255, 255},
       {"Contrast=100", "Soften=0", "Threshold=85.88"},
       255},
      {"white at 220/255",
       {255, 255, 255, 255},
       {"Contrast=100", "Soften=0", "Threshold=86.28"},
       0},
      {"threshold 0 keeps", {0, 0, 0, 255}, {"Threshold=0", "Soften=0"}, 255},
      {"threshold 1 clears", {255, 255, 255, 255}, {"Threshold=100", "Soften=0"}, 0},
      {"invert keys the bright",
       {255, 255, 255, 255},
       {"Threshold=50", "Invert=on", "Soften=0"},
       0},
      // c = 0.125, k = 31, t = 64 at Threshold 0.3: grey 75 has Y = trunc(0.859 x 75) = 64,
      // d = 0, half way up the ramp: 128 / 256 of 255.
      {"ramp middle", {75, 75, 75, 255}, {"Contrast=50", "Threshold=30", "Soften=0"}, 127},
  };
  for (const LumaCase& c : cases) {
    // A new effect for each row, so nothing one row leaves in an effect can reach the next.
    const auto effect = Make("Luma Key");
    host::Frame source = Uniform(9, 9, kFormatBGRA8, c.bgra), out;
    ASSERT_TRUE(RunCPU(effect.get(), Values(effect.get(), c.settings), source, &out)) << c.what;
    EXPECT_EQ(Sample(out, 4, 4, 3), c.alpha) << c.what;
    // Even where alpha falls to 0 the colour stays as it was: the key writes alpha only and does
    // not premultiply.
    EXPECT_EQ(Sample(out, 4, 4, 0), c.bgra[0]) << c.what << ": colour is kept";
  }
}

// The 8-bit key pixel by pixel as written down, with the integer division, against the
// vectorized rows, on random frames whose widths are not whole vectors or blocks.
TEST(LumaKey, EightBitRowsMatchThePerPixelKeyOnRandomFrames) {
  // The end thresholds test that the ramp cannot leak into them. At k = 63 and Threshold 0, t is
  // -63, so d = luma + 63 is at least k and each pixel is kept. Inverted at Threshold 100, t is
  // 318 and d = 318 - luma stays above k as well.
  const std::vector<std::string> settings[] = {
      {"Soften=0"},                                 // contrast 1: k = 0, hard key
      {"Soften=0", "Contrast=50", "Threshold=30"},  // k = 31, ramp
      {"Soften=0", "Contrast=50", "Threshold=30", "Invert=on"},
      {"Soften=0", "Contrast=0", "Threshold=55"},  // k = 63, widest ramp
      {"Soften=0", "Contrast=0", "Threshold=0"},
      {"Soften=0", "Contrast=0.1", "Threshold=100", "Invert=on"},
  };
  // The fixed seed gives the same frames on each run, so a mismatch can be reproduced. Alpha is
  // random too, which exercises the product of source alpha and ramp.
  std::mt19937 random(5);
  for (uint32_t format : {kFormatBGRA8, kFormatARGB8}) {
    // ARGB8 holds the four samples in the reverse order of BGRA8, so each channel index i becomes
    // 3 - i.
    const bool swapped = format == kFormatARGB8;
    for (const auto& [w, h] : {std::pair{1, 1}, {3, 2}, {31, 3}, {33, 2}, {129, 3}}) {
      host::Frame source;
      source.Allocate(w, h, format, host::RowOrder::kTopDown);
      for (int y = 0; y < h; ++y)
        for (int i = 0; i < 4 * w; ++i) source.PictureRow(y)[i] = static_cast<uint8_t>(random());
      for (const auto& setting : settings) {
        const auto effect = Make("Luma Key");
        const std::vector<ParamValue> values = Values(effect.get(), setting);
        // Parameters are read by position: 0 is the threshold, 1 the contrast, 3 the invert flag.
        // The settings above are in panel units, the stored sliders run from 0 to 1. Reordering
        // the effect's parameters would break these reads.
        const float threshold = values[0].payload.slider;
        // Contrast 100 gives c = 0 and a hard key; Contrast 0 gives c = 0.25, so k, half the
        // ramp's width, reaches 63.
        const float c = (1.0f - values[1].payload.slider) * 0.25f;
        const bool invert = values[3].payload.flag != 0;
        const int k = static_cast<int>(c * 255.0f);
        // The threshold's travel is stretched by k at both ends, from -k to 255 + k. Without that,
        // a soft ramp would still half-key some pixels at Threshold 0 or 100.
        const int t =
            static_cast<int>(static_cast<float>(2 * k + 255) * threshold - static_cast<float>(k));
        host::Frame out;
        ASSERT_TRUE(RunCPU(effect.get(), values, source, &out));
        for (int y = 0; y < h; ++y)
          for (int x = 0; x < w; ++x) {
            const uint8_t* s = source.PictureRow(y) + 4 * x;
            const uint8_t* o = out.PictureRow(y) + 4 * x;
            const int b = s[swapped ? 3 : 0], g = s[swapped ? 2 : 1], r = s[swapped ? 1 : 2];
            const int a = s[swapped ? 0 : 3];
            // The weights add up to 0.859, so luma ends at 219, not 255. The sum is truncated, not
            // rounded, and the order of the additions is kept because float rounding can tip a
            // value over a whole number.
            const int luma =
                static_cast<int>(0.504f * static_cast<float>(g) + 0.257f * static_cast<float>(r) +
                                 0.098f * static_cast<float>(b));
            const int d = invert ? t - luma : luma - t;
            int alpha = a;
            // Pixels with d >= k skip the product, which would turn alpha 255 into 255 x 255 >> 8
            // = 254. With k = 31, d = 30 gives 30 x 128 / 31 + 128 = 251 and alpha 250, while d =
            // -31 gives 0. The k < 1 test also keeps the division from meeting zero.
            if (d < k) alpha = k < 1 ? 0 : (a * std::clamp(d * 128 / k + 128, 0, 255)) >> 8;
            const std::string where = setting.back() + " at " + std::to_string(x) + ", " +
                                      std::to_string(y) + " of " + std::to_string(w) + " x " +
                                      std::to_string(h) + ", format " + std::to_string(format);
            // ASSERT stops the test at the first wrong sample, so one broken row does not print
            // thousands of failures.
            for (int ch = 0; ch < 4; ++ch)
              ASSERT_EQ(o[ch], ch == (swapped ? 0 : 3) ? alpha : s[ch])
                  << where << ", sample " << ch;
          }
      }
    }
  }
}

// The mask view is opaque and shows what the key took away: where nothing is removed the colour is
// 0 and alpha 255. Threshold 0 makes sure that the grey is kept.
TEST(LumaKey, ShowMaskOfAKeptOpaqueFrameIsBlack) {
  for (uint32_t format : {kFormatBGRA8, kFormatARGB8, kFormatBGRAF, kFormatARGBF}) {
    const auto effect = Make("Luma Key");
    const uint8_t grey[4] = {200, 200, 200, 255};
    host::Frame source = Uniform(8, 8, format, grey), out;
    ASSERT_TRUE(
        RunCPU(effect.get(), Values(effect.get(), {"Threshold=0", "Show Mask=on"}), source, &out));
    const int alpha = AlphaChannelOf(format);
    // The same 0 to 255 expectations serve the float formats, since Sample reports their values on
    // that scale too.
    for (int c = 0; c < 4; ++c) EXPECT_EQ(Sample(out, 3, 3, c), c == alpha ? 255 : 0) << format;
  }
}

// Runs with the default settings, whose key colour takes pure green. Red lies outside the keyed
// range of hues, so its alpha must survive.
TEST(ChromaKey, KeysTheBackdropAndKeepsOtherColours) {
  for (uint32_t format : {kFormatBGRA8, kFormatARGB8, kFormatBGRAF, kFormatARGBF}) {
    const auto effect = Make("Chroma Key");
    const uint8_t green[4] = {0, 255, 0, 255}, red[4] = {0, 0, 255, 255};
    host::Frame backdrop = Uniform(16, 16, format, green), figure = Uniform(16, 16, format, red);
    host::Frame keyed, kept;
    const auto values = Values(effect.get(), {});
    ASSERT_TRUE(RunCPU(effect.get(), values, backdrop, &keyed));
    ASSERT_TRUE(RunCPU(effect.get(), values, figure, &kept));
    const int alpha = AlphaChannelOf(format);
    EXPECT_EQ(Sample(keyed, 8, 8, alpha), 0) << format;
    // The small tolerance leaves room for rounding in the float formats.
    EXPECT_NEAR(Sample(kept, 8, 8, alpha), 255, 0.01) << format << ": outside the wedge";
  }
}

TEST(ChromaKey, ShowMaskOfAnUntouchedOpaqueFrameIsBlack) {
  const auto effect = Make("Chroma Key");
  const uint8_t red[4] = {0, 0, 255, 255};
  host::Frame source = Uniform(12, 12, kFormatBGRA8, red), out;
  ASSERT_TRUE(RunCPU(effect.get(), Values(effect.get(), {"Show Mask=on"}), source, &out));
  for (int c = 0; c < 4; ++c) EXPECT_EQ(Sample(out, 6, 6, c), c == 3 ? 255 : 0);
}

// The frame has exactly the key colour (#80 is 128), so a key that only measured distance would
// clear it. A grey has no hue to key by, and the frame must come back unchanged.
TEST(ChromaKey, AKeyWithoutChromaKeysNothing) {
  const auto effect = Make("Chroma Key");
  const uint8_t grey[4] = {128, 128, 128, 255};
  host::Frame source = Uniform(10, 10, kFormatBGRA8, grey), out;
  ASSERT_TRUE(
      RunCPU(effect.get(), Values(effect.get(), {"Color=#808080", "Shrink=0"}), source, &out));
  for (int c = 0; c < 4; ++c) EXPECT_EQ(Sample(out, 5, 5, c), grey[c]);
}

// Frames of every size and kind a host may hand over: nothing crashes, the call answers
// true, and formats the kernels do not handle leave the destination unwritten.
TEST(Keys, OddFramesAndFormatsNeverCrash) {
  for (const char* name : {"Chroma Key", "Luma Key"}) {
    for (uint32_t format : {kFormatBGRA8, kFormatARGB8, kFormatBGRAF, kFormatARGBF}) {
      for (const auto& [w, h] : {std::pair{1, 1}, {4, 4}, {13, 7}, {7, 13}, {3, 40}}) {
        const auto effect = Make(name);
        const uint8_t px[4] = {10, 250, 20, 255};
        host::Frame source = Uniform(w, h, format, px), out;
        FrameInfo fields = host::StillFrameInfo();
        // The aspect value counts together with its flag, so both are set; the field flag and
        // field code likewise go as a pair.
        fields.flags |= kFrameFieldBased | kFramePixelAspectValid;
        fields.field_code = 1;
        fields.pixel_aspect = 0.9;
        // Both settings must exist under these names in both keys, as one list serves the two
        // effects.
        EXPECT_TRUE(RunCPU(effect.get(), Values(effect.get(), {"Soften=100", "Show Mask=on"}),
                           source, &out, fields));
      }
    }
    keytest::ExpectOtherFormatsUnwritten(name);
  }
}

// Stored slider values a host may send outside 0..1 are read as the nearest end of the
// range, and a NaN as the slider's default: a Soften of 1e30 must not ask for billions of
// low-pass passes.
TEST(Keys, SlidersOutsideTheirRangeAreReadClamped) {
  // One stored slider value and the value it must act like; index is the parameter's position in
  // the effect's list.
  struct Case {
    const char* effect;
    uint32_t index;
    float stored, same_as;
  };
  // NaN needs its own rule: comparisons with it are false, so an ordinary clamp would let it
  // through.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  const Case kCases[] = {
      {"Luma Key", 0, -3.0f, 0.0f}, {"Luma Key", 0, 7.0f, 1.0f},   {"Luma Key", 1, nan, 1.0f},
      {"Luma Key", 2, 1e30f, 1.0f}, {"Chroma Key", 1, 2.0f, 1.0f}, {"Chroma Key", 5, -1.0f, 0.0f},
      {"Chroma Key", 4, inf, 1.0f}, {"Chroma Key", 2, nan, 0.44f},
  };
  // A gradient in all three colours, so that a slider read differently shows up in some pixel. The
  // factors keep each value within a byte: 4 x 63 = 252 and 255 - 3 x 63 = 66.
  host::Frame source;
  source.Allocate(64, 64, kFormatBGRA8, host::RowOrder::kTopDown);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      const uint8_t px[4] = {static_cast<uint8_t>(4 * x), static_cast<uint8_t>(255 - 3 * y),
                             static_cast<uint8_t>(4 * y), 255};
      std::memcpy(source.PictureRow(y) + 4 * x, px, 4);
    }
  for (const Case& c : kCases) {
    const auto effect = Make(c.effect);
    std::vector<ParamValue> stored = Values(effect.get(), {});
    std::vector<ParamValue> expected = stored;
    // Written straight into the stored values, past the panel settings. Both lists start from the
    // defaults and differ in this one slider, so the comparison needs no knowledge of the key's
    // formula.
    stored[c.index].payload.slider = c.stored;
    expected[c.index].payload.slider = c.same_as;
    host::Frame got, want;
    ASSERT_TRUE(RunCPU(effect.get(), stored, source, &got));
    ASSERT_TRUE(RunCPU(effect.get(), expected, source, &want));
    for (int y = 0; y < 64; ++y)
      EXPECT_EQ(std::memcmp(got.PictureRow(y), want.PictureRow(y), 64 * 4), 0)
          << c.effect << " parameter " << c.index << " stored as " << c.stored << ", row " << y;
  }
}

// Frames whose geometry does not describe their memory: no pixel is read or written
// outside it, nothing is written at all, and the call still answers true.
TEST(Keys, FramesWithBadGeometryAreLeftAlone) {
  // The fields of a frame description that can contradict the 16 x 16 buffer behind it.
  struct Geometry {
    const char* what;
    int32_t width, height, stride, bytes_per_pixel;
    bool null_pixels;
  };
  // Each row spoils one thing in a sound frame of 16 x 16 pixels with 4 bytes each. A row of
  // pixels needs 64 bytes, so a stride of 60 would make rows overlap.
  const Geometry kBad[] = {
      {"zero width", 0, 16, 64, 4, false},        {"zero height", 16, 0, 64, 4, false},
      {"negative width", -4, 16, 64, 4, false},   {"negative height", 16, -3, 64, 4, false},
      {"stride too small", 16, 16, 60, 4, false}, {"pixel size 3", 16, 16, 64, 3, false},
      {"no pixels", 16, 16, 64, 4, true},
  };
  for (const char* name : {"Chroma Key", "Luma Key"}) {
    for (const Geometry& g : kBad) {
      for (bool bad_source : {true, false}) {
        const auto effect = Make(name);
        // The destination is filled with a marker byte that differs from the source's 9, so copied
        // source pixels would show.
        std::vector<uint8_t> in(16 * 64, 9), dst(16 * 64, 0xA5);
        const HostFrame good_in{in.data(), 16, 16, 64, 4, {}, kFormatBGRA8, 0};
        HostFrame good_out{dst.data(), 16, 16, 64, 4, {}, kFormatBGRA8, 0};
        // The bad description takes the place of either the source or the destination and points
        // at that side's own buffer, so a stray write to a bad destination still lands where the
        // count sees it.
        HostFrame bad{g.null_pixels ? nullptr : (bad_source ? in.data() : dst.data()),
                      g.width,
                      g.height,
                      g.stride,
                      g.bytes_per_pixel,
                      {},
                      kFormatBGRA8,
                      0};
        const FrameInfo info = host::StillFrameInfo();
        const host::ComPtr<host::VideoHost> video_host(new host::VideoHost());
        video_host->SetParamValues(Values(effect.get(), {}));
        EXPECT_TRUE(effect->ProcessFrame(video_host.get(), bad_source ? &bad : &good_in, nullptr,
                                         bad_source ? &good_out : &bad, &info));
        EXPECT_EQ(std::count(dst.begin(), dst.end(), 0xA5), static_cast<long>(dst.size()))
            << name << ", " << g.what << (bad_source ? " source" : " destination");
      }
    }
  }
}

// One pointer is null in each call: the host, the source, the destination, the frame info. Unlike
// bad geometry, which answers true, these answer false. The third argument is null in calls that
// succeed as well, so it is not among them.
TEST(Keys, NullPointersAreRefused) {
  for (const char* name : {"Chroma Key", "Luma Key"}) {
    const auto effect = Make(name);
    const uint8_t px[4] = {1, 2, 3, 4};
    host::Frame frame = Uniform(4, 4, kFormatBGRA8, px);
    HostFrame f = frame.ToHostFrame();
    const FrameInfo info = host::StillFrameInfo();
    const host::ComPtr<host::VideoHost> video_host(new host::VideoHost());
    EXPECT_FALSE(effect->ProcessFrame(nullptr, &f, nullptr, &f, &info));
    EXPECT_FALSE(effect->ProcessFrame(video_host.get(), nullptr, nullptr, &f, &info));
    EXPECT_FALSE(effect->ProcessFrame(video_host.get(), &f, nullptr, nullptr, &info));
    EXPECT_FALSE(effect->ProcessFrame(video_host.get(), &f, nullptr, &f, nullptr));
  }
}

// A host whose allocator has no memory: a key that needs no work images renders, one that
// softens fails, and its destination is as the host gave it.
TEST(Keys, AllocatorWithoutMemoryFailsAFrameThatSoftens) {
  const auto effect = Make("Luma Key");
  // Tall enough for soften passes: 0.0003 x 100 x 100 at Soften 100.
  host::Frame source;
  // The formula gives 0.0003 x 100 x 100 = 3 passes; a much shorter frame could round down to none
  // and never ask for memory.
  source.Allocate(32, 100, kFormatBGRA8, host::RowOrder::kTopDown);
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 32; ++x) std::memset(source.PictureRow(y) + 4 * x, x < 16 ? 0 : 255, 4);
  host::Frame hard, starved, untouched;
  // The last argument makes the host's allocator fail. Soften 0 needs no work image, so this run
  // must still succeed.
  ASSERT_TRUE(RunCPU(effect.get(), Values(effect.get(), {"Soften=0"}), source, &hard,
                     host::StillFrameInfo(), true));
  EXPECT_FALSE(RunCPU(effect.get(), Values(effect.get(), {"Soften=100"}), source, &starved,
                      host::StillFrameInfo(), true));
  // A newly allocated frame of the same size stands for the destination before the call, which
  // relies on Allocate giving new frames the same contents.
  untouched.Allocate(32, 100, kFormatBGRA8, host::RowOrder::kTopDown);
  for (int y = 0; y < 100; ++y)
    EXPECT_EQ(std::memcmp(untouched.PictureRow(y), starved.PictureRow(y), 32 * 4), 0) << y;
}

}  // namespace
