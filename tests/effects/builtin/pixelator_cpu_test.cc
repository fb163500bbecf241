// The Pixelator's CPU path: its mask and block operations, the oval's placement, the
// block shapes that pixel aspect and field frames give, and the input a host may send.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "effects/builtin/pixelator.h"
#include "tests/effects/builtin/key_test_support.h"

namespace {

using keytest::Make;
using keytest::RunCPU;
using keytest::Sample;
using keytest::Values;

// Every pixel different: blue and green follow x and y, red both, alpha varies too.
host::Frame Pattern(int32_t w, int32_t h, uint32_t format,
                    host::RowOrder order = host::RowOrder::kTopDown) {
  host::Frame frame;
  EXPECT_TRUE(frame.Allocate(w, h, format, order));
  const bool is_float = format == kFormatBGRAF || format == kFormatARGBF;
  const bool swapped = format == kFormatARGB8 || format == kFormatARGBF;
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) {
      const uint8_t bgra[4] = {static_cast<uint8_t>(x * 7), static_cast<uint8_t>(y * 5),
                               static_cast<uint8_t>(x * y), static_cast<uint8_t>(99 + x + y)};
      for (int c = 0; c < 4; ++c) {
        const uint8_t v = bgra[swapped ? 3 - c : c];
        if (is_float)
          reinterpret_cast<float*>(frame.PictureRow(y))[4 * x + c] = v / 255.0f;
        else
          frame.PictureRow(y)[4 * x + c] = v;
      }
    }
  return frame;
}

bool SamePixels(const host::Frame& a, const host::Frame& b) {
  for (int32_t y = 0; y < a.height(); ++y)
    if (std::memcmp(a.PictureRow(y), b.PictureRow(y),
                    static_cast<size_t>(a.width()) * a.bytes_per_pixel()) != 0)
      return false;
  return true;
}

std::string At(const host::Frame& frame) {
  return std::to_string(frame.width()) + "x" + std::to_string(frame.height()) + " format " +
         std::to_string(frame.format());
}

struct Mask {
  explicit Mask(int32_t w, int32_t h) : pixels(static_cast<size_t>(w) * h, 0) {
    view.Attach(pixels.data(), w, h, w, 1, kFormatGray8, 0);
  }
  int Count() const {
    int n = 0;
    for (uint8_t v : pixels) n += v != 0;
    return n;
  }
  uint8_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * view.width + x]; }
  std::vector<uint8_t> pixels;
  ImageBuffer view;
};

TEST(PixelatorMask, DegenerateOvalsPlotOnlyTheirPointsAndTheFillChangesNothing) {
  struct Case {
    int rx, ry;
    std::vector<std::pair<int, int>> points;
  };
  const Case cases[] = {
      {0, 0, {{10, 10}}},
      {0, 3, {{10, 7}, {10, 8}, {10, 9}, {10, 10}, {10, 11}, {10, 12}, {10, 13}}},
      {4, 0, {{6, 10}, {10, 10}, {14, 10}}},
  };
  for (const Case& c : cases) {
    Mask mask(21, 21);
    DrawOvalOutline(&mask.view, 10, 10, c.rx, c.ry);
    FloodFillMask(&mask.view, 10, 10);
    EXPECT_EQ(mask.Count(), static_cast<int>(c.points.size())) << c.rx << "," << c.ry;
    for (const auto& [x, y] : c.points) EXPECT_EQ(mask.at(x, y), 255) << x << "," << y;
  }
}

// The largest oval on a 1920 x 1080 frame ("Max": its products pass 2^31) is closed: the
// fill from the centre stops at it, leaving the frame's corners outside, and what it fills
// is the oval.
TEST(PixelatorMask, LargestOvalIsClosedAndFilledToItsOutline) {
  Mask mask(1920, 1080);
  const int cx = 945, cy = 572, rx = 1248, ry = 702;
  DrawOvalOutline(&mask.view, cx, cy, rx, ry);
  FloodFillMask(&mask.view, cx, cy);
  for (const auto& [x, y] : {std::pair{0, 0}, {1919, 0}, {0, 1079}, {1919, 1079}})
    EXPECT_EQ(mask.at(x, y), 0) << x << "," << y;
  int wrong = 0;
  for (int y = 0; y < 1080; ++y)
    for (int x = 0; x < 1920; ++x) {
      const double u = (x - cx) / (rx + 0.0), v = (y - cy) / (ry + 0.0);
      const double r = std::sqrt(u * u + v * v);
      if (std::abs(r - 1.0) > 2.0 / ry) wrong += (mask.at(x, y) != 0) != (r < 1.0);
    }
  EXPECT_EQ(wrong, 0);
}

TEST(PixelatorMask, PointsOutsideTheMaskAreRefused) {
  Mask mask(4, 3);
  for (const auto& [x, y] : {std::pair{-1, 0}, {4, 0}, {0, -1}, {0, 3}, {INT32_MIN, INT32_MAX}})
    EXPECT_FALSE(PlotMaskPoint8(&mask.view, x, y));
  EXPECT_TRUE(PlotMaskPoint8(&mask.view, 3, 2));
  EXPECT_EQ(mask.Count(), 1);
  ImageBuffer empty;
  EXPECT_FALSE(PlotMaskPointF(&empty, 0, 0));
  FloodFillMask(&mask.view, 9, 9);
  EXPECT_EQ(mask.Count(), 1);
}

// A 5 x 5 frame in blocks of 3 x 3: the right column of blocks counts its two columns,
// the bottom row reads the frame's last row once more for the missing row.
TEST(PixelatorBlocks, EdgeBlocksCountTheirColumnsAndRepeatTheLastRow) {
  const host::Frame source = Pattern(5, 5, kFormatBGRA8);
  host::Frame block;
  block.Allocate(5, 5, kFormatBGRA8, host::RowOrder::kTopDown);
  ImageBuffer s, p;
  const HostFrame in = source.ToHostFrame(), out = block.ToHostFrame();
  ASSERT_TRUE(s.AttachHostFrame(&in));
  ASSERT_TRUE(p.AttachHostFrame(&out));
  // bh = trunc(5 x b x 0.3) = 3 with b = 2.
  ASSERT_TRUE(PixelateBlocks(&s, &p, 2.0f, 1.0f, 1.0f, 2, 2, 10, 10));
  for (int c = 0; c < 3; ++c) {
    unsigned sum = 0;
    for (int y : {3, 4, 4})
      for (int x : {3, 4}) sum += static_cast<unsigned>(Sample(source, x, y, c));
    for (int y : {3, 4})
      for (int x : {3, 4}) EXPECT_EQ(Sample(block, x, y, c), sum / 6) << c;
    unsigned top = 0;
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 3; ++x) top += static_cast<unsigned>(Sample(source, x, y, c));
    EXPECT_EQ(Sample(block, 1, 1, c), top / 9) << c;
  }
  EXPECT_EQ(Sample(block, 4, 4, 3), 0) << "the block image's alpha is not written";
}

// Settings that change nothing: "Reset to None" (the oval is the centre pixel, blocks of
// one pixel) and "Min" (blocks of one pixel), on every format.
TEST(Pixelator, PresetsWithOnePixelBlocksLeaveTheFrameAsItIs) {
  for (const uint32_t format : {kFormatBGRA8, kFormatARGB8, kFormatBGRAF, kFormatARGBF}) {
    for (const uint32_t preset : {2u, 3u}) {
      const auto effect = Make("Pixelator");
      std::vector<ParamValue> values = Values(effect.get(), {});
      for (uint32_t k = 0; k < 4; ++k)
        ASSERT_TRUE(effect->GetPresetValue(preset, k, &values[k].payload));
      const host::Frame source = Pattern(64, 48, format);
      host::Frame out;
      ASSERT_TRUE(RunCPU(effect.get(), values, source, &out));
      EXPECT_TRUE(SamePixels(source, out)) << effect->GetPresetName(preset) << " " << At(out);
    }
  }
}

// At the defaults on a 1920 x 1080 frame the blocks are 81 x 81; fully inside the oval a
// pixel shows its block's mean, and the source's alpha survives everywhere.
TEST(Pixelator, DefaultsShowBlockMeansInsideAndKeepTheSourceAlpha) {
  for (const uint32_t format : {kFormatBGRA8, kFormatARGBF}) {
    const auto effect = Make("Pixelator");
    const host::Frame source = Pattern(1920, 1080, format);
    host::Frame out;
    ASSERT_TRUE(RunCPU(effect.get(), Values(effect.get(), {}), source, &out));
    const int alpha = AlphaChannelOf(format);
    const int first = format == kFormatARGBF ? 1 : 0;
    // The oval's centre is (981, 576): block (12, 7) covers 972..1052 x 567..647.
    for (int c = first; c < first + 3; ++c) {
      double sum = 0;
      for (int y = 567; y < 648; ++y)
        for (int x = 972; x < 1053; ++x) sum += Sample(source, x, y, c);
      const double mean = sum / (81.0 * 81.0);
      const double expected = format == kFormatBGRA8 ? std::floor(mean) : mean;
      for (const auto& [x, y] : {std::pair{972, 567}, {981, 576}, {1052, 647}})
        EXPECT_NEAR(Sample(out, x, y, c), expected, 0.01) << c << " at " << x << "," << y;
    }
    for (int y = 0; y < 1080; y += 7)
      for (int x = 0; x < 1920; x += 5)
        ASSERT_EQ(Sample(out, x, y, alpha), Sample(source, x, y, alpha)) << x << "," << y;
    // Far outside the oval the source shows unchanged.
    for (int c = 0; c < 4; ++c) EXPECT_EQ(Sample(out, 5, 1075, c), Sample(source, 5, 1075, c));
  }
}

// The lengths of the equal runs along the centre row and the centre column of the frame.
std::pair<int, int> BlockShape(const host::Frame& out) {
  const int cx = out.width() / 2, cy = out.height() / 2;
  auto same = [&](int x0, int y0, int x1, int y1) {
    for (int c = 0; c < 3; ++c)
      if (Sample(out, x0, y0, c) != Sample(out, x1, y1, c)) return false;
    return true;
  };
  int x = cx;
  while (same(x, cy, x + 1, cy)) ++x;  // the end of the block holding cx
  int width = 1;
  while (same(x + 1, cy, x + 1 + width, cy)) ++width;
  int y = cy;
  while (same(cx, y, cx, y + 1)) ++y;
  int height = 1;
  while (same(cx, y + 1, cx, y + 1 + height)) ++height;
  return {width, height};
}

// Block width is the block height times pixel aspect and field factor. The aspect counts
// only with flag 0x40; the field factor is 2 with flag 0x20 and a field code below 3 read
// as a signed 16-bit value.
TEST(Pixelator, PixelAspectAndFieldsWidenTheBlocks) {
  struct Case {
    uint32_t flags;
    double aspect;
    int16_t field_code;
    int width;  // with blocks 10 high
  };
  const Case cases[] = {
      {0, 1.0, 3, 10},
      {kFramePixelAspectValid, 2.0, 3, 20},
      {0, 2.0, 3, 10},
      {kFrameFieldBased, 1.0, 0, 20},
      {kFrameFieldBased, 1.0, -1, 20},
      {kFrameFieldBased, 1.0, 3, 10},
      {kFrameFieldBased, 1.0, 5, 10},
      {0, 1.0, 0, 10},
      {kFrameFieldBased | kFramePixelAspectValid, 1.5, 1, 30},
  };
  for (const Case& c : cases) {
    const auto effect = Make("Pixelator");
    // Height 200: bh = trunc(200 x 0.5 x Block x 0.3) = 10 with Block Size 33.34.
    const host::Frame source = Pattern(400, 200, kFormatBGRA8);
    host::Frame out;
    FrameInfo info = host::StillFrameInfo();
    info.flags = c.flags;
    info.pixel_aspect = c.aspect;
    info.field_code = c.field_code;
    ASSERT_TRUE(
        RunCPU(effect.get(), Values(effect.get(), {"Block Size=33.34"}), source, &out, info));
    EXPECT_EQ(BlockShape(out), std::pair(c.width, 10))
        << "flags " << c.flags << " aspect " << c.aspect << " field " << c.field_code;
  }
}

// The point's y counts down from the picture's top edge whatever the row order in memory.
TEST(Pixelator, CenterCountsFromTheTopEdgeOfThePicture) {
  struct Case {
    const char* center;
    int x, y;  // the oval's centre in picture pixels from the top-left
  };
  const Case cases[] = {{"Center=0.25,0.8", 51, 158}, {"Center=0.7,0.3", 139, 60}};
  for (const Case& c : cases) {
    for (const host::RowOrder order : {host::RowOrder::kTopDown, host::RowOrder::kBottomUp}) {
      const auto effect = Make("Pixelator");
      const host::Frame source = Pattern(200, 200, kFormatBGRA8, order);
      host::Frame out;
      ASSERT_TRUE(RunCPU(effect.get(),
                         Values(effect.get(), {c.center, "Width=3", "Height=3", "Block Size=60"}),
                         source, &out));
      // The changed pixels lie around the centre, within the small oval and its edge.
      int x0 = 999, x1 = -1, y0 = 999, y1 = -1;
      for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 200; ++x)
          if (Sample(out, x, y, 0) != Sample(source, x, y, 0) ||
              Sample(out, x, y, 1) != Sample(source, x, y, 1)) {
            x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
          }
      ASSERT_GE(x1, 0) << c.center;
      const bool bottom_up = order == host::RowOrder::kBottomUp;
      EXPECT_NEAR((x0 + x1) / 2.0, c.x, 2.5) << c.center << " bottom-up " << bottom_up;
      EXPECT_NEAR((y0 + y1) / 2.0, c.y, 2.5) << c.center << " bottom-up " << bottom_up;
    }
  }
}

// The frame may come in place (one buffer for both), and a destination larger than the
// source is written only over the common area.
TEST(Pixelator, InPlaceAndUnequalFrames) {
  const auto effect = Make("Pixelator");
  const std::vector<ParamValue> values = Values(effect.get(), {});
  const host::Frame source = Pattern(120, 90, kFormatBGRA8);
  host::Frame expected, in_place = Pattern(120, 90, kFormatBGRA8);
  ASSERT_TRUE(RunCPU(effect.get(), values, source, &expected));
  const host::ComPtr<host::VideoHost> video_host(new host::VideoHost());
  video_host->SetParamValues(values);
  HostFrame frame = in_place.ToHostFrame();
  const FrameInfo info = host::StillFrameInfo();
  ASSERT_TRUE(effect->ProcessFrame(video_host.get(), &frame, nullptr, &frame, &info));
  EXPECT_TRUE(SamePixels(expected, in_place));

  host::Frame large;
  large.Allocate(130, 100, kFormatBGRA8, host::RowOrder::kTopDown);
  for (int y = 0; y < 100; ++y) std::memset(large.PictureRow(y), 0xA5, 130 * 4);
  const HostFrame in = source.ToHostFrame();
  HostFrame out = large.ToHostFrame();
  ASSERT_TRUE(effect->ProcessFrame(video_host.get(), &in, nullptr, &out, &info));
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 130; ++x)
      if (x >= 120 || y >= 90) {
        ASSERT_EQ(large.PictureRow(y)[4 * x], 0xA5) << x << "," << y;
      }
}

// Whatever a host sends: odd and tiny frames, values outside every range and pixel
// aspects no frame has. Nothing crashes and the call answers true.
TEST(Pixelator, OddFramesAndHostileValuesNeverCrash) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  const float settings[][5] = {{0.5f, 0.5f, 1, 1, 1},
                               {-1e9f, 1e9f, 7, -3, 40},
                               {nan, nan, nan, nan, nan},
                               {inf, -inf, inf, inf, inf},
                               {0.5f, 0.5f, 0, 0, 0}};
  const double aspects[] = {1.0, 0.0, -2.0, 1e30, std::nan("")};
  for (const uint32_t format : {kFormatBGRA8, kFormatARGB8, kFormatBGRAF, kFormatARGBF})
    for (const auto& [w, h] : {std::pair{1, 1}, {2, 1}, {1, 9}, {13, 7}, {7, 13}})
      for (const auto& s : settings)
        for (const double aspect : aspects) {
          const auto effect = Make("Pixelator");
          std::vector<ParamValue> values = Values(effect.get(), {});
          values[0].payload.point[0] = s[0];
          values[0].payload.point[1] = s[1];
          for (int k = 1; k < 4; ++k) values[k].payload.slider = s[k + 1];
          FrameInfo info = host::StillFrameInfo();
          info.flags = kFramePixelAspectValid | kFrameFieldBased;
          info.field_code = 0;
          info.pixel_aspect = aspect;
          const host::Frame source = Pattern(w, h, format);
          host::Frame out;
          ASSERT_TRUE(RunCPU(effect.get(), values, source, &out, info)) << At(source);
        }
}

TEST(Pixelator, RefusesNullsAndLeavesOtherFormatsUnwritten) {
  const auto effect = Make("Pixelator");
  const host::Frame frame = Pattern(4, 4, kFormatBGRA8);
  HostFrame f = frame.ToHostFrame(), no_pixels = f;
  no_pixels.pixels = nullptr;
  const FrameInfo info = host::StillFrameInfo();
  const host::ComPtr<host::VideoHost> video_host(new host::VideoHost());
  EXPECT_FALSE(effect->ProcessFrame(nullptr, &f, nullptr, &f, &info));
  EXPECT_FALSE(effect->ProcessFrame(video_host.get(), nullptr, nullptr, &f, &info));
  EXPECT_FALSE(effect->ProcessFrame(video_host.get(), &f, nullptr, nullptr, &info));
  EXPECT_FALSE(effect->ProcessFrame(video_host.get(), &no_pixels, nullptr, &f, &info));
  EXPECT_FALSE(effect->ProcessFrame(video_host.get(), &f, nullptr, &no_pixels, &info));
  EXPECT_TRUE(effect->ProcessFrame(video_host.get(), &f, nullptr, &f, nullptr))
      << "the frame information is optional";

  for (const uint32_t format : {2u, 5u, uint32_t{kFormatGray8}, uint32_t{kFormatGrayF}, 99u}) {
    std::vector<uint8_t> in(16 * 16 * 16, 7), dst(16 * 16 * 16, 0xA5);
    const HostFrame source{in.data(), 16, 16, 256, 16, {}, format, 0};
    HostFrame destination{dst.data(), 16, 16, 256, 16, {}, format, 0};
    EXPECT_TRUE(effect->ProcessFrame(video_host.get(), &source, nullptr, &destination, &info));
    EXPECT_EQ(std::count(dst.begin(), dst.end(), 0xA5), static_cast<long>(dst.size())) << format;
  }
  // Strides too small for a row and sizes below one are not viewed at all.
  std::vector<uint8_t> dst(64 * 4, 0xA5);
  for (const auto& [w, h, stride] : {std::tuple{16, 4, 8}, {0, 4, 64}, {16, -2, 64}}) {
    const HostFrame source{dst.data(), w, h, stride, 4, {}, kFormatBGRA8, 0};
    HostFrame destination = source;
    EXPECT_TRUE(effect->ProcessFrame(video_host.get(), &source, nullptr, &destination, &info));
  }
  EXPECT_EQ(std::count(dst.begin(), dst.end(), 0xA5), static_cast<long>(dst.size()));
}

class NoMemory : public CBasicAllocator {
 public:
  bool AllocateImage(void** out, int32_t, int32_t, int32_t, int32_t*) override {
    *out = nullptr;
    return false;
  }
};

// Without work memory the frame fails, and the destination is not the source shown
// through: that would show what the effect is there to hide.
TEST(Pixelator, WithoutWorkMemoryTheFrameFailsAndTheDestinationStays) {
  const auto effect = Make("Pixelator");
  const host::Frame source = Pattern(64, 48, kFormatBGRA8);
  host::Frame out;
  out.Allocate(64, 48, kFormatBGRA8, host::RowOrder::kTopDown);
  const host::ComPtr<host::VideoHost> video_host(new host::VideoHost());
  auto* allocator = new NoMemory();
  video_host->Offer(IID_IMemoryAllocator, static_cast<IMemoryAllocator*>(allocator));
  allocator->Release();
  video_host->SetParamValues(Values(effect.get(), {}));
  const HostFrame in = source.ToHostFrame();
  HostFrame dst = out.ToHostFrame();
  const FrameInfo info = host::StillFrameInfo();
  EXPECT_FALSE(effect->ProcessFrame(video_host.get(), &in, nullptr, &dst, &info));
  host::Frame untouched;
  untouched.Allocate(64, 48, kFormatBGRA8, host::RowOrder::kTopDown);
  EXPECT_TRUE(SamePixels(untouched, out));
}

TEST(Pixelator, PresetSlotsHoldPointsWholeAndFloatsInTheLowHalf) {
  const auto effect = Make("Pixelator");
  uint8_t slot[8];
  ASSERT_TRUE(effect->GetPresetValue(4, 0, slot));
  float xy[2];
  std::memcpy(xy, slot, sizeof xy);
  EXPECT_FLOAT_EQ(xy[0], 0.76744187f);
  EXPECT_FLOAT_EQ(xy[1], 0.3488372f);
  ASSERT_TRUE(effect->GetPresetValue(0, 2, slot));
  float height;
  std::memcpy(&height, slot, sizeof height);
  EXPECT_FLOAT_EQ(height, 0.53000003f);
  EXPECT_EQ(slot[4] | slot[5] | slot[6] | slot[7], 0);
  EXPECT_STREQ(effect->GetPresetName(3), "Reset to None");
  ParamInfo center{}, width{};
  ASSERT_TRUE(effect->GetParamInfo(0, &center));
  ASSERT_TRUE(effect->GetParamInfo(1, &width));
  EXPECT_EQ(center.type, kParamPoint);
  EXPECT_FLOAT_EQ(center.default_value.point[1], 0.465116f);
  EXPECT_EQ(width.data.range.display_format, 1u);
  void* out = nullptr;
  ASSERT_EQ(effect->QueryInterface(IID_IParamToolTip, &out), S_OK);
  EXPECT_STREQ(static_cast<IParamToolTip*>(out)->GetToolTip(3), "Sets size of image blocks");
  static_cast<IParamToolTip*>(out)->Release();
}

}  // namespace

namespace {

// A frame of noise: every sample independent, floats not on the byte grid.
host::Frame Noise(int32_t w, int32_t h, uint32_t format, host::RowOrder order) {
  host::Frame frame;
  EXPECT_TRUE(frame.Allocate(w, h, format, order));
  const bool is_float = format == kFormatBGRAF || format == kFormatARGBF;
  uint32_t state = 12345;
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < 4 * w; ++x) {
      state = state * 1664525u + 1013904223u;
      const uint32_t v = state >> 16;
      if (is_float)
        reinterpret_cast<float*>(frame.PictureRow(y))[x] = static_cast<float>(v) / 65535.0f;
      else
        frame.PictureRow(y)[x] = static_cast<uint8_t>(v >> 8);
    }
  return frame;
}

uint64_t HashOf(const host::Frame& frame) {
  uint64_t hash = 14695981039346656037u;
  for (int32_t y = 0; y < frame.height(); ++y) {
    const uint8_t* row = frame.PictureRow(y);
    for (int32_t i = 0; i < frame.width() * frame.bytes_per_pixel(); ++i)
      hash = (hash ^ row[i]) * 1099511628211u;
  }
  return hash;
}

}  // namespace

// The whole output, sample for sample, over noise for the usual settings, an oval that
// leaves the frame, wide blocks of a field frame and frames whose size is no multiple of
// the block size: a fingerprint of each result, so that any change of rounding or of
// the pixels covered shows.
TEST(Pixelator, OutputIsExactlyAsBefore) {
  struct Case {
    std::vector<std::string> settings;
    int32_t w, h;
    host::RowOrder order;
    bool field;
    uint64_t hash[4];  // formats 0, 1, 3, 4
  };
  const Case cases[] = {
      {{}, 1920, 1080, host::RowOrder::kTopDown, false,
       {8499109019427780419u, 6660375978864601729u, 3437102522836400614u, 12216396411600650505u}},
      {{"Center=0.4883721,0.4651163", "Width=100", "Height=100", "Block Size=100"},
       1920, 1080, host::RowOrder::kTopDown, false,
       {16175831578141240695u, 3142325791711612918u, 18071496100397758062u, 11499864303243767265u}},
      {{"Center=0.1,0.85", "Width=40", "Height=70", "Block Size=13"},
       333, 217, host::RowOrder::kBottomUp, true,
       {4806946706018727950u, 3613684504539301157u, 17266172387126543547u, 12268559883404398431u}},
      {{"Center=0.6,0.3", "Width=55", "Height=35", "Block Size=71"},
       257, 131, host::RowOrder::kTopDown, false,
       {4731642645767400338u, 1316075962382269157u, 14057682489555903861u, 18260326775861466630u}},
  };
  const uint32_t formats[] = {kFormatBGRA8, kFormatARGB8, kFormatBGRAF, kFormatARGBF};
  for (const Case& c : cases)
    for (int f = 0; f < 4; ++f) {
      const auto effect = Make("Pixelator");
      FrameInfo info = host::StillFrameInfo();
      if (c.field) {
        info.flags = kFrameFieldBased | kFramePixelAspectValid;
        info.field_code = 1;
        info.pixel_aspect = 0.9;
      }
      const host::Frame source = Noise(c.w, c.h, formats[f], c.order);
      host::Frame out;
      ASSERT_TRUE(RunCPU(effect.get(), Values(effect.get(), c.settings), source, &out, info));
      EXPECT_EQ(HashOf(out), c.hash[f]) << At(out) << " " << c.settings.size() << " settings";
    }
}

// Wherever the softened mask is zero a float frame keeps its samples bit for bit, even
// in a block whose mean is infinite: the mix does not turn them into NaN or +0.
TEST(Pixelator, BeyondTheSoftEdgeFloatSamplesStayWhateverTheBlockHolds) {
  const auto effect = Make("Pixelator");
  // The oval's centre is (100, 100), radius 13 with an edge of 28 taps; blocks of 30.
  const std::vector<ParamValue> values =
      Values(effect.get(), {"Center=0.5,0.5", "Width=10", "Height=10", "Block Size=100"});
  host::Frame source = Pattern(200, 200, kFormatBGRAF);
  // Block 60..89 x 60..89 reaches from the oval's soft edge into the corner of its box,
  // where the mask is zero.
  reinterpret_cast<float*>(source.PictureRow(85))[4 * 85 + 1] =
      std::numeric_limits<float>::infinity();
  reinterpret_cast<float*>(source.PictureRow(72))[4 * 72 + 0] = -0.0f;
  host::Frame out;
  ASSERT_TRUE(RunCPU(effect.get(), values, source, &out));
  for (const auto& [x, y] : {std::pair{72, 72}, {75, 73}, {73, 76}})
    EXPECT_EQ(std::memcmp(out.PictureRow(y) + 16 * x, source.PictureRow(y) + 16 * x, 16), 0)
        << x << "," << y;
  EXPECT_FALSE(std::isfinite(Sample(out, 85, 85, 1)));
}
