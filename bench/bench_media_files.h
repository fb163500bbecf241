#pragma once
// The media files the media benchmarks read, written once per run into a temporary folder:
// a 1920 x 1080 H.264 clip of kClipFrames frames at kClipRate with camera-like detail, and
// a still of the same size whose samples cover the whole range (alpha included).

#include <png.h>

#include <cstdint>
#include <string>
#include <vector>

#include "bench/bench_report.h"
#include "tests/support/temporary_folder.h"
#include "tests/support/test_video.h"

namespace bench {

constexpr int kClipFrames = 48;
constexpr double kClipRate = 25.0;

inline const test_support::TemporaryFolder& MediaFolder() {
  static test_support::TemporaryFolder folder;
  return folder;
}

// The clip's path; empty when it cannot be written.
inline const std::string& Clip() {
  static const std::string path = [] {
    test_support::TestVideo video;
    video.path = MediaFolder().File("clip.mp4");
    video.width = kWidth;
    video.height = kHeight;
    video.frames = kClipFrames;
    video.codec = test_support::VideoCodec::kH264;
    video.texture = true;
    return test_support::WriteTestVideo(video) ? video.path : std::string();
  }();
  return path;
}

// The still's path; empty when it cannot be written.
inline const std::string& Still() {
  static const std::string path = [] {
    const std::string file = MediaFolder().File("still.png");
    std::vector<uint8_t> pixels(size_t(kWidth) * kHeight * 4);
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = uint8_t(i * 7 % 251);
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = kWidth;
    image.height = kHeight;
    image.format = PNG_FORMAT_BGRA;
    return png_image_write_to_file(&image, file.c_str(), 0, pixels.data(), 0, nullptr) ? file : "";
  }();
  return path;
}

}  // namespace bench
