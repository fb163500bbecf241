#pragma once
// Running a render effect as a composite runs it (render_host.h), and the frames and files
// the render tests use.

#include <gtest/gtest.h>
#include <png.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "host/frame.h"
#include "host/gallery/sample_frames.h"
#include "host/gpu/gpu_session.h"
#include "host/video_host.h"
#include "tests/effects/builtin/gpu_agreement.h"
#include "tests/overlay/render_host.h"
#include "tests/support/temporary_folder.h"

namespace rendertest {

// The CPU path from source into *destination (allocated like the source unless given);
// with negative_stride both frames are described from their last row.
inline bool RunCPU(IVideoEffect* effect, RenderHost& host, const host::Frame& source,
                   host::Frame* destination, const FrameInfo& info = host::StillFrameInfo(),
                   bool negative_stride = false) {
  if (destination->empty())
    destination->Allocate(source.width(), source.height(), source.format(), source.order());
  const HostFrame in = source.ToHostFrame(negative_stride);
  HostFrame out = destination->ToHostFrame(negative_stride);
  return effect->ProcessFrame(host.get(), &in, nullptr, &out, &info);
}

// The GPU path through the session, the same way.
inline bool RunGPU(host::GPUSession* session, IVideoGPUEffect* effect, RenderHost& host,
                   const host::Frame& source, host::Frame* destination, std::string* error,
                   const FrameInfo& info = host::StillFrameInfo()) {
  if (destination->empty())
    destination->Allocate(source.width(), source.height(), source.format(), source.order());
  host::VideoHost* video_host = host.get();
  video_host->Offer(IID_IVideoGPUHost, &session->services());
  const bool ok = session->Render(effect, video_host, source, destination, info, error);
  video_host->Offer<IUnknown>(IID_IVideoGPUHost, nullptr);
  return ok;
}

// Sample c of pixel (x, y) in 0..255 whatever the format.
inline float SampleOf(const host::Frame& frame, int32_t x, int32_t y, int c) {
  if (frame.format() == kFormatBGRAF || frame.format() == kFormatARGBF)
    return reinterpret_cast<const float*>(frame.PictureRow(y))[4 * x + c] * 255.0f;
  return frame.PictureRow(y)[4 * x + c];
}

// A w x h PNG at path, B, G, R, A per pixel from pixel(x, y) with y counted from the top.
template <class Pixel>
bool WritePng(const std::string& path, int w, int h, Pixel pixel) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = w;
  image.height = h;
  image.format = PNG_FORMAT_BGRA;
  std::vector<uint8_t> pixels(static_cast<size_t>(w) * h * 4);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const std::array<uint8_t, 4> p = pixel(x, y);
      std::memcpy(&pixels[(static_cast<size_t>(y) * w + x) * 4], p.data(), 4);
    }
  return png_image_write_to_file(&image, path.c_str(), 0, pixels.data(), 0, nullptr) != 0;
}

// A w x h still at path whose colours and alpha run over the picture in ramps (the alpha
// growing downwards and to the right), so that its rows tell top from bottom.
inline bool WriteRampStill(const std::string& path, int w, int h) {
  return WritePng(path, w, h, [w, h](int x, int y) {
    return std::array<uint8_t, 4>{static_cast<uint8_t>(x * 255 / w),
                                  static_cast<uint8_t>(255 - y * 255 / h),
                                  static_cast<uint8_t>((x + y) * 255 / (w + h)),
                                  static_cast<uint8_t>(x * 128 / w + y * 127 / h)};
  });
}

// The ramp still of the frame's size, written once per size for the whole test run (the
// GPU and CPU paths scale a still by different filters, so agreement tests take one of
// the frame's size).
inline std::string StillOfFrameSize(const host::Frame& frame) {
  static test_support::TemporaryFolder folder;
  const std::string path =
      folder.File(std::to_string(frame.width()) + "x" + std::to_string(frame.height()) + ".png");
  EXPECT_TRUE(WriteRampStill(path, frame.width(), frame.height()));
  return path;
}

// The effect's CPU and GPU paths over every sample frame in format, the media value
// media_index naming a still of the frame's size: no sample further apart than worst (in
// 1/255), a share close of them within 2/255, no texture left behind.
inline void ExpectAgreement(IVideoGPUEffect* effect, RenderHost& render, uint32_t media_index,
                            uint32_t format, float worst, double close) {
  host::GPUSession* session = gputest::SessionSuite::Session();
  if (session == nullptr) GTEST_SKIP() << "no GL context";
  for (const host::gallery::SampleFrame& sample : host::gallery::DrawSampleFrames()) {
    const host::Frame source = gputest::AsFormat(sample.frame, format);
    render.Media(media_index, StillOfFrameSize(source));
    host::Frame cpu, gpu;
    ASSERT_TRUE(RunCPU(effect, render, source, &cpu)) << sample.name;
    std::string error;
    ASSERT_TRUE(RunGPU(session, effect, render, source, &gpu, &error))
        << sample.name << ": " << error;
    EXPECT_EQ(session->services().live_textures(), 0) << sample.name;
    const gputest::Agreement agreement = gputest::Compare(cpu, gpu);
    EXPECT_LE(agreement.worst, worst) << sample.name;
    EXPECT_GE(agreement.close, close) << sample.name;
  }
}

inline FrameInfo AtTime(double time) {
  FrameInfo info = host::StillFrameInfo();
  info.time = time;
  return info;
}

}  // namespace rendertest
