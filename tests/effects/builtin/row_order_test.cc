// The frame's row-order flag is the top-down flag: one picture handed over top-down,
// bottom-up (flag clear) or from its last row with a negative stride renders as one
// picture on either path, and points count down from the picture's top edge.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "tests/effects/builtin/gpu_agreement.h"

namespace {

using host::RowOrder;

// A picture no flip leaves unchanged: colours that change along both axes, in format.
host::Frame Picture(int32_t w, int32_t h, RowOrder order, uint32_t format = kFormatBGRA8) {
  host::Frame frame;
  EXPECT_TRUE(frame.Allocate(w, h, kFormatBGRA8, RowOrder::kTopDown));
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) {
      uint8_t* px = frame.PictureRow(y) + 4 * x;
      px[0] = static_cast<uint8_t>(x * 255 / w);
      px[1] = static_cast<uint8_t>(y * 255 / h);
      px[2] = static_cast<uint8_t>((x * 7 + y * 13) % 256);
      px[3] = static_cast<uint8_t>(y < h / 3 ? 255 : 160 + x % 64);
    }
  return keytest::AsFormat(frame, format, order);
}

// The CPU path as keytest::RunCPU, optionally with both frames seen from their last row.
bool RunCPU(IVideoGPUEffect* effect, const std::vector<ParamValue>& values,
            const host::Frame& source, host::Frame* destination, bool negative_stride) {
  destination->Allocate(source.width(), source.height(), source.format(), source.order());
  const host::ComPtr<host::VideoHost> video_host(new host::VideoHost());
  video_host->SetParamValues(values);
  const HostFrame in = source.ToHostFrame(negative_stride);
  HostFrame out = destination->ToHostFrame(negative_stride);
  const FrameInfo info = host::StillFrameInfo();
  return effect->ProcessFrame(video_host.get(), &in, nullptr, &out, &info);
}

// The same picture: 8-bit frames byte for byte. Float sums over a window (a blur, the
// smoothing) add their terms in the other order over a turned picture, so float samples
// may differ in their last bits: within 0.05/255.
void ExpectSamePicture(const host::Frame& a, const host::Frame& b, const std::string& label) {
  if (a.format() == kFormatBGRAF || a.format() == kFormatARGBF) {
    EXPECT_LE(keytest::Compare(a, b).worst, 0.05f) << label;
    return;
  }
  int32_t differing = 0;
  for (int32_t y = 0; y < a.height(); ++y)
    differing += std::memcmp(a.PictureRow(y), b.PictureRow(y), 4 * size_t(a.width())) != 0;
  EXPECT_EQ(differing, 0) << label << ": rows of the picture differ";
}

struct Setting {
  const char* effect;
  std::vector<std::string> settings;
};

// Settings whose result depends on where in the picture a pixel lies.
const Setting kSettings[] = {
    {"Pixelator", {"Center=0.3,0.2", "Width=30", "Height=20", "Block Size=20"}},
    // Blocks of several rows, counted from the picture's top.
    {"Pixelator", {"Center=0.4,0.3", "Width=60", "Height=50", "Block Size=100"}},
    {"Garbage Matte",
     {"Top Left=0.1,0.1", "Top Right=0.6,0.2", "Bottom Left=0.2,0.7", "Bottom Right=0.9,0.8",
      "Curve=40", "Feather=20"}},
    {"Luma Key", {}},
    {"Chroma Key", {}},
    {"Alpha Processor", {"Grow=20", "Blur=20"}},
    {"Detail Enhancer", {}},
    {"Touch Up", {}},
    {"Paper Collage", {}},
};

const uint32_t kFormats[] = {kFormatBGRA8, kFormatARGBF};

TEST(RowOrder, OnePictureWhateverItsRowOrderOnTheCPU) {
  for (const Setting& s : kSettings) {
    for (const uint32_t format : kFormats) {
      const auto effect = keytest::Make(s.effect);
      const std::vector<ParamValue> values = keytest::Values(effect.get(), s.settings);
      host::Frame reference;
      ASSERT_TRUE(RunCPU(effect.get(), values, Picture(61, 43, RowOrder::kTopDown, format),
                         &reference, false));
      for (const RowOrder order : {RowOrder::kTopDown, RowOrder::kBottomUp}) {
        for (const bool negative : {false, true}) {
          host::Frame out;
          ASSERT_TRUE(RunCPU(effect.get(), values, Picture(61, 43, order, format), &out, negative));
          ExpectSamePicture(reference, out,
                            std::string(s.effect) + " format " + std::to_string(format) +
                                (order == RowOrder::kBottomUp ? " bottom-up" : "") +
                                (negative ? " negative stride" : ""));
        }
      }
    }
  }
}

TEST(RowOrder, OnePictureWhateverItsRowOrderOnTheGPU) {
  host::GPUSession* session = gputest::SessionSuite::Session();
  if (session == nullptr) GTEST_SKIP() << "no GL context";
  for (const Setting& s : kSettings) {
    for (const uint32_t format : kFormats) {
      for (const auto& [w, h] : {std::pair{61, 43}, {480, 270}}) {
        const auto effect = keytest::Make(s.effect);
        const std::vector<ParamValue> values = keytest::Values(effect.get(), s.settings);
        host::Frame top_down, bottom_up;
        std::string error;
        ASSERT_TRUE(gputest::RunGPU(session, effect.get(), values,
                                    Picture(w, h, RowOrder::kTopDown, format), &top_down, &error))
            << error;
        ASSERT_TRUE(gputest::RunGPU(session, effect.get(), values,
                                    Picture(w, h, RowOrder::kBottomUp, format), &bottom_up, &error))
            << error;
        ExpectSamePicture(top_down, bottom_up,
                          std::string(s.effect) + " format " + std::to_string(format) + " " +
                              std::to_string(w) + "x" + std::to_string(h));
      }
    }
  }
}

// "Keep Lower Left" keeps the lower left quarter of the picture and clears the rest, on
// either path and in either row order.
TEST(RowOrder, KeepLowerLeftKeepsTheLowerLeft) {
  const auto effect = keytest::Make("Garbage Matte");
  int preset = -1;
  for (int p = 0; const char* name = effect->GetPresetName(p); ++p)
    if (std::string(name) == "Keep Lower Left") preset = p;
  ASSERT_GE(preset, 0);
  std::vector<ParamValue> values = keytest::Values(effect.get(), {});
  for (size_t k = 0; k < values.size(); ++k)
    effect->GetPresetValue(preset, static_cast<uint32_t>(k), &values[k].payload);

  host::GPUSession* session = gputest::SessionSuite::Session();
  for (const RowOrder order : {RowOrder::kTopDown, RowOrder::kBottomUp}) {
    for (const bool gpu : {false, true}) {
      if (gpu && session == nullptr) continue;
      const host::Frame source = Picture(80, 60, order);
      host::Frame out;
      std::string error;
      ASSERT_TRUE(gpu ? gputest::RunGPU(session, effect.get(), values, source, &out, &error)
                      : RunCPU(effect.get(), values, source, &out, false))
          << error;
      const std::string label = std::string(gpu ? "GPU" : "CPU") +
                                (order == RowOrder::kBottomUp ? " bottom-up" : " top-down");
      // Well inside each quarter, clear of the feathered edge.
      EXPECT_GT(keytest::Sample(out, 10, 50, 3), 100) << label << ": lower left";
      EXPECT_EQ(keytest::Sample(out, 10, 10, 3), 0) << label << ": upper left";
      EXPECT_EQ(keytest::Sample(out, 70, 50, 3), 0) << label << ": lower right";
      EXPECT_EQ(keytest::Sample(out, 70, 10, 3), 0) << label << ": upper right";
    }
  }
}

}  // namespace
