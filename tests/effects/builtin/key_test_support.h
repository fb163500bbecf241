#pragma once
// Running a built-in effect on frames in memory through the reference host.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "effects/builtin/builtin_catalogue.h"
#include "framework/allocators.h"
#include "host/com_ptr.h"
#include "host/frame.h"
#include "host/parameters.h"
#include "host/video_host.h"

namespace keytest {

inline host::ComPtr<IVideoGPUEffect> Make(const char* name) {
  const BuiltinEffectEntry* entry = FindBuiltinEffect(name);
  return host::ComPtr<IVideoGPUEffect>(entry != nullptr ? entry->create() : nullptr);
}

// The effect's parameters at their defaults with the assignments (panel units) applied.
inline std::vector<ParamValue> Values(IVideoGPUEffect* effect,
                                      const std::vector<std::string>& assignments) {
  host::ParameterSet parameters(effect);
  std::string error;
  for (const std::string& a : assignments)
    EXPECT_TRUE(parameters.SetAssignment(a, &error)) << error;
  return parameters.values();
}

// A frame of one colour (8-bit samples B, G, R, A in memory order B G R A) in format.
inline host::Frame Uniform(int32_t width, int32_t height, uint32_t format, const uint8_t bgra[4]) {
  host::Frame frame;
  EXPECT_TRUE(frame.Allocate(width, height, format, host::RowOrder::kTopDown));
  const bool swapped = format == kFormatARGB8 || format == kFormatARGBF;
  const uint8_t order[4] = {bgra[3], bgra[2], bgra[1], bgra[0]};
  const uint8_t* samples = swapped ? order : bgra;
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x)
      for (int c = 0; c < 4; ++c) {
        if (format == kFormatBGRAF || format == kFormatARGBF)
          reinterpret_cast<float*>(frame.PictureRow(y))[4 * x + c] = samples[c] / 255.0f;
        else
          frame.PictureRow(y)[4 * x + c] = samples[c];
      }
  return frame;
}

// A host allocator that has no memory to give.
class NoMemory : public CBasicAllocator {
 public:
  bool AllocateImage(void** out, int32_t, int32_t, int32_t, int32_t*) override {
    *out = nullptr;
    return false;
  }
};

// Runs the CPU path; the destination has the source's size and format. With starved the
// host offers an allocator without memory.
inline bool RunCPU(IVideoGPUEffect* effect, const std::vector<ParamValue>& values,
                   const host::Frame& source, host::Frame* destination,
                   FrameInfo info = host::StillFrameInfo(), bool starved = false) {
  destination->Allocate(source.width(), source.height(), source.format(), source.order());
  const host::ComPtr<host::VideoHost> video_host(new host::VideoHost());
  if (starved) {
    auto* allocator = new NoMemory();
    video_host->Offer(IID_IMemoryAllocator, static_cast<IMemoryAllocator*>(allocator));
    allocator->Release();
  }
  video_host->SetParamValues(values);
  const HostFrame in = source.ToHostFrame();
  HostFrame out = destination->ToHostFrame();
  return effect->ProcessFrame(video_host.get(), &in, nullptr, &out, &info);
}

// A call without a host, a frame or a FrameInfo is refused.
inline void ExpectMissingArgumentsRefused(IVideoGPUEffect* effect) {
  host::Frame source, out;
  source.Allocate(8, 8, kFormatBGRA8, host::RowOrder::kTopDown);
  out.Allocate(8, 8, kFormatBGRA8, host::RowOrder::kTopDown);
  const HostFrame in = source.ToHostFrame();
  HostFrame to = out.ToHostFrame();
  const FrameInfo info = host::StillFrameInfo();
  const host::ComPtr<host::VideoHost> video_host(new host::VideoHost());
  EXPECT_FALSE(effect->ProcessFrame(nullptr, &in, nullptr, &to, &info));
  EXPECT_FALSE(effect->ProcessFrame(video_host.get(), nullptr, nullptr, &to, &info));
  EXPECT_FALSE(effect->ProcessFrame(video_host.get(), &in, nullptr, nullptr, &info));
  EXPECT_FALSE(effect->ProcessFrame(video_host.get(), &in, nullptr, &to, nullptr));
}

// Sample c of pixel (x, y) as 0..255 whatever the format.
inline float Sample(const host::Frame& frame, int32_t x, int32_t y, int c) {
  if (frame.format() == kFormatBGRAF || frame.format() == kFormatARGBF)
    return reinterpret_cast<const float*>(frame.PictureRow(y))[4 * x + c] * 255.0f;
  return frame.PictureRow(y)[4 * x + c];
}

// Frames of the formats no kernel handles (2 and 5 are refused everywhere; one-channel
// frames have no alpha to key or matte): the call answers true and writes nothing.
inline void ExpectOtherFormatsUnwritten(const char* name) {
  for (uint32_t format : {2u, 5u, uint32_t{kFormatGray8}, uint32_t{kFormatGrayF}}) {
    const host::ComPtr<IVideoGPUEffect> effect = Make(name);
    std::vector<uint8_t> in(16 * 16 * 16, 7), dst(16 * 16 * 16, 0xA5);
    const HostFrame source{in.data(), 16, 16, 256, 16, {}, format, 0};
    HostFrame destination{dst.data(), 16, 16, 256, 16, {}, format, 0};
    const FrameInfo info = host::StillFrameInfo();
    const host::ComPtr<host::VideoHost> video_host(new host::VideoHost());
    EXPECT_TRUE(effect->ProcessFrame(video_host.get(), &source, nullptr, &destination, &info));
    EXPECT_EQ(std::count(dst.begin(), dst.end(), 0xA5), static_cast<long>(dst.size()))
        << name << " wrote into a format-" << format << " frame";
  }
}

// The 8-bit picture (format 0) in format and row order, the same colours in that format's
// order, each pixel repeated scale x scale times.
inline host::Frame AsFormat(const host::Frame& bgra8, uint32_t format,
                            host::RowOrder order = host::RowOrder::kTopDown, int scale = 1) {
  host::Frame out;
  out.Allocate(bgra8.width() * scale, bgra8.height() * scale, format, order);
  const bool swapped = format == kFormatARGB8 || format == kFormatARGBF;
  for (int32_t y = 0; y < out.height(); ++y)
    for (int32_t x = 0; x < out.width(); ++x)
      for (int c = 0; c < 4; ++c) {
        const uint8_t v = bgra8.PictureRow(y / scale)[4 * (x / scale) + (swapped ? 3 - c : c)];
        if (format == kFormatBGRAF || format == kFormatARGBF)
          reinterpret_cast<float*>(out.PictureRow(y))[4 * x + c] = v / 255.0f;
        else
          out.PictureRow(y)[4 * x + c] = v;
      }
  return out;
}

// A textured source frame: a distinct colour per pixel, opaque.
inline host::Frame Textured(int32_t w, int32_t h, uint32_t format = kFormatBGRA8,
                            host::RowOrder order = host::RowOrder::kTopDown) {
  host::Frame bgra;
  bgra.Allocate(w, h, kFormatBGRA8, order);
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) {
      uint8_t* p = bgra.PictureRow(y) + 4 * x;
      p[0] = static_cast<uint8_t>(x * 7 + y);
      p[1] = static_cast<uint8_t>(y * 5);
      p[2] = static_cast<uint8_t>(x * 3 + y * 11);
      p[3] = 255;
    }
  return format == kFormatBGRA8 ? std::move(bgra) : AsFormat(bgra, format, order);
}

struct Agreement {
  float worst = 0;   // largest difference of a sample, 0..255
  double close = 0;  // share of samples within 2/255
};

// How far two frames of one size and format lie apart, sample by sample, over the first
// rows (all when negative).
inline Agreement Compare(const host::Frame& a, const host::Frame& b, int32_t rows = -1) {
  Agreement result;
  int64_t close = 0, total = 0;
  for (int32_t y = 0; y < (rows < 0 ? a.height() : rows); ++y)
    for (int32_t x = 0; x < a.width(); ++x)
      for (int c = 0; c < 4; ++c) {
        const float d = std::abs(Sample(a, x, y, c) - Sample(b, x, y, c));
        result.worst = std::max(result.worst, d);
        close += d <= 2.0f + 1e-3f ? 1 : 0;
        ++total;
      }
  result.close = static_cast<double>(close) / static_cast<double>(total);
  return result;
}

}  // namespace keytest
