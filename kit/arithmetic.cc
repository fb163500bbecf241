#include "kit/arithmetic.h"

#include "kit/image_rows.h"
#include "kit/samples.h"

namespace kit {
namespace {

// Applies op(sample, constant of its channel) to every sample, in place. The constants
// are repeated over one vector's worth of samples, and each row is walked in blocks of
// that many, so that a block is one vector operation whatever the channel count.
template <typename Sample, int kChannels, typename Constant, typename Op>
[[gnu::target_clones("avx2", "default")]] void ChannelRows(uint8_t* image, int stride, int width,
                                                           int height, const Constant* constants,
                                                           Op op) {
  constexpr int kLanes = 32 / sizeof(Sample);
  static_assert(kLanes % kChannels == 0);
  Constant k[kLanes];
  for (int i = 0; i < kLanes; ++i) k[i] = constants[i % kChannels];
  const int64_t samples = int64_t{width} * kChannels;
  for (int y = 0; y < height; ++y) {
    // Without the promise that the row is the only way to its samples, the vectorizer
    // gives up on this loop.
    Sample* __restrict p = RowOf<Sample>(image, stride, y);
    int64_t i = 0;
    for (; i + kLanes <= samples; i += kLanes)
      for (int j = 0; j < kLanes; ++j) p[i + j] = op(p[i + j], k[j]);
    for (int j = 0; i < samples; ++i, ++j) p[i] = op(p[i], k[j]);
  }
}

template <typename Sample, typename Constant, typename Op>
Status ForEachSample(void* image, int stride, int width, int height, int channels,
                     const Constant* constants, Op op) {
  if (Status s = CheckImage(image, stride, width, height, sizeof(Sample)); s != kOk) return s;
  if (constants == nullptr) return kNullPointer;
  auto* p = static_cast<uint8_t*>(image);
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
  bool negative = false;
  for (int y = 0; y < height; ++y) {
    // Negative samples are counted per row: a count is a reduction the vectorizer takes.
    float* __restrict p = RowOf<float>(image, stride, y);
    int negatives = 0;
    for (int x = 0; x < samples; ++x) {
      negatives += p[x] < 0.0f;
      p[x] = __builtin_sqrtf(p[x]);
    }
    negative |= negatives != 0;
  }
  return negative;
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
