#pragma once
// Videos that the tests and benchmarks write for themselves. Every frame shows its own
// index as eight vertical bars (bit 0 leftmost; a set bit light, a clear bit dark), so that
// a reader of the file can tell exactly which frame it got, even through a lossy codec.
// With alpha, channel 3 of frame i is AlphaOfFrame(i).

#include <cstdint>
#include <string>

namespace test_support {

enum class VideoCodec {
  kLossless,  // FFV1: every frame a key frame, pixels exact
  kMpeg4,     // MPEG-4 Visual with B-frames and a key frame every 12 frames
  kH264,      // H.264 when the system has its encoder, else as kMpeg4
};

struct TestVideo {
  std::string path;  // the container comes from its extension (.mkv, .mp4, .avi ...)
  int width = 64;
  int height = 48;
  int rate_num = 25;  // frames per second as a fraction
  int rate_den = 1;
  int frames = 50;
  VideoCodec codec = VideoCodec::kLossless;
  bool alpha = false;    // lossless only
  bool texture = false;  // fine detail over the bars, as a camera picture has
};

// Writes the video; false (with a reason on standard error) when it cannot.
bool WriteTestVideo(const TestVideo& video);

uint8_t AlphaOfFrame(int index);

// The index shown by a B, G, R, A picture whose first row in memory is at pixels; -1 when
// a bar is neither light nor dark.
int FrameIndexOf(const uint8_t* pixels, int width, int height, int stride);

}  // namespace test_support
