#pragma once
// A frame for the benchmarks in the kit's aligned rows, filled with a pattern, and the
// timing loop that every benchmark runs its job in.

#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <opencv2/core.hpp>

#include "bench/bench_report.h"
#include "framework/image_buffer.h"
#include "kit/image_memory.h"

namespace bench {

// Pixels in a pattern over 0..1 (floats) or 0..255; 1920 x 1080 unless told otherwise.
class Frame {
 public:
  explicit Frame(uint32_t format, int bytes_per_pixel = 0, int width = kWidth,
                 int height = kHeight) {
    if (bytes_per_pixel == 0)
      bytes_per_pixel = format == kFormatBGRAF || format == kFormatARGBF ? 16
                        : format == kFormatGray8                         ? 1
                                                                         : 4;
    int stride = 0;
    pixels_ = kit::AllocateImage(width, height, bytes_per_pixel, &stride);
    view.Attach(static_cast<uint8_t*>(pixels_), width, height, stride, bytes_per_pixel, format, 0);
    const bool floats = format == kFormatBGRAF || format == kFormatARGBF || format == kFormatGrayF;
    for (int y = 0; y < height; ++y) {
      uint8_t* row = view.Row(y);
      if (floats) {
        auto* f = reinterpret_cast<float*>(row);
        for (int i = 0; i < width * bytes_per_pixel / 4; ++i)
          f[i] = static_cast<float>((i * 7 + y * 3) % 256) / 255.0f;
      } else {
        for (int i = 0; i < width * bytes_per_pixel; ++i)
          row[i] = static_cast<uint8_t>(i * 7 + y * 3);
      }
    }
  }
  ~Frame() { kit::FreeImage(pixels_); }
  Frame(const Frame&) = delete;
  Frame& operator=(const Frame&) = delete;

  // The same pixels as an OpenCV matrix of `type`, without a copy.
  cv::Mat Mat(int type) const {
    return cv::Mat(view.height, view.width, type, view.data, view.stride);
  }
  std::size_t Bytes() const {
    return static_cast<std::size_t>(view.width) * view.height * view.bytes_per_pixel;
  }

  ImageBuffer view;

 private:
  void* pixels_;
};

template <typename Body>
void Run(benchmark::State& state, std::size_t frame_bytes, Body body) {
  for (auto _ : state) {
    body();
    benchmark::ClobberMemory();
  }
  SetFrameBytes(state, frame_bytes);
}

}  // namespace bench
