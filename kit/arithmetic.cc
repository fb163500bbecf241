#include "kit/arithmetic.h"

#include "kit/image_rows.h"
#include "kit/samples.h"

namespace kit {
namespace {

// Applies op(sample, constant of its channel) to every sample, in place. The constants
// are laid out once as a run of whole pixels, so that each row is one loop over its
// samples against that run, which vectorizes at any channel count.
template <typename Sample, int kChannels, typename Constant, typename Op>
[[gnu::target_clones("avx2", "default")]] void ChannelRows(uint8_t* image, int stride, int width,
                                                           int height, const Constant* constants,
                                                           Op op) {
  constexpr int kRun = 1024;
  static_assert(kRun % kChannels == 0);
  Constant run[kRun];
  for (int i = 0; i < kRun; ++i) run[i] = constants[i % kChannels];
  const int samples = width * kChannels;
  for (int y = 0; y < height; ++y) {
    Sample* row = RowOf<Sample>(image, stride, y);
    for (int i0 = 0; i0 < samples; i0 += kRun) {
      Sample* p = row + i0;
      const int n = samples - i0 < kRun ? samples - i0 : kRun;
      for (int i = 0; i < n; ++i) p[i] = op(p[i], run[i]);
    }
  }
}

template <typename Sample, typename Constant, typename Op>
Status ForEachSample(void* image, int stride, int width, int height, int channels,
                     const Constant* constants, Op op) {
  if (Status s = CheckImage(image, stride, width, height, sizeof(Sample)); s != kOk) return s;
  if (constants == nullptr) return kNullPointer;
  auto* p = static_cast<uint8_t*>(image);
  if (width > INT32_MAX / 4) return kBadSize;  // a row's samples must count in an int
  if (channels == 4)
    ChannelRows<Sample, 4>(p, stride, width, height, constants, op);
  else if (channels == 1)
    ChannelRows<Sample, 1>(p, stride, width, height, constants, op);
  else
    return kBadArgument;
  return kOk;
}

// The sample operations without a constant run as one-channel images of
// width * channels samples.
template <typename Op>
Status ForEachFloat(void* image, int stride, int width, int height, int channels, Op op) {
  if (channels != 1 && channels != 4) return kBadArgument;
  if (width > INT32_MAX / channels) return kBadSize;
  static constexpr float kUnused = 0.0f;
  return ForEachSample<float>(image, stride, width * channels, height, 1, &kUnused, op);
}

[[gnu::target_clones("avx2", "default")]] bool SquareRootRows(uint8_t* image, int stride,
                                                              int samples, int height) {
  // An int, not a bool, so that the reduction vectorizes.
  int negative = 0;
  for (int y = 0; y < height; ++y) {
    float* p = RowOf<float>(image, stride, y);
    for (int x = 0; x < samples; ++x) {
      const float v = p[x];
      negative |= v < 0.0f;
      p[x] = __builtin_sqrtf(v);
    }
  }
  return negative != 0;
}

}  // namespace

Status MultiplyScaled(void* image, int stride, int width, int height, int channels,
                      const uint8_t* factors) {
  return ForEachSample<uint8_t>(
      image, stride, width, height, channels, factors,
      [](uint8_t s, uint8_t m) { return static_cast<uint8_t>(DivideBy255(s * m)); });
}

Status Multiply(void* image, int stride, int width, int height, int channels,
                const float* factors) {
  return ForEachSample<float>(image, stride, width, height, channels, factors,
                              [](float s, float m) { return s * m; });
}

Status ClampBelow(void* image, int stride, int width, int height, int channels, const float* t) {
  return ForEachSample<float>(image, stride, width, height, channels, t,
                              [](float s, float low) { return s < low ? low : s; });
}

Status Square(void* image, int stride, int width, int height, int channels) {
  return ForEachFloat(image, stride, width, height, channels, [](float s, float) { return s * s; });
}

Status SquareRoot(void* image, int stride, int width, int height, int channels) {
  if (channels != 1 && channels != 4) return kBadArgument;
  if (Status s = CheckImage(image, stride, width, height, sizeof(float)); s != kOk) return s;
  if (width > INT32_MAX / channels) return kBadSize;
  return SquareRootRows(static_cast<uint8_t*>(image), stride, width * channels, height)
             ? kNegativeSample
             : kOk;
}

}  // namespace kit
