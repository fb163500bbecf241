/*
 * Applies one arithmetic operation to each sample of an image, overwriting it. The public
 * functions run CheckCall first, since the row loops rely on its limits for channel count and row
 * length, and then cast the image to bytes for row addressing. Operations with a constant per
 * channel, and squaring, go through ChannelRows, which picks a loop for one or four channels and
 * takes the operation as a lambda. The square root has its own loop because it must also report
 * whether it met a negative sample.
 */
#include "kit/arithmetic.h"

#include "kit/hot_loop.h"
#include "kit/image_rows.h"
#include "kit/prefetch.h"
#include "kit/samples.h"

namespace kit {
namespace {

// Applies op(sample, constant of its channel) to every sample, in place. The constants
// are laid out once as a run of whole pixels, so that each row is one loop over its
// samples against that run, which vectorizes at any channel count.
template <typename Sample, int kChannels, typename Constant, typename Op>
KIT_INLINE void ChannelRowsOf(uint8_t* image, int stride, int width, int height,
                              const Constant* constants, Op op) {
  constexpr int kRun = 1024;
  // A run must hold whole pixels, otherwise the second run of a row would start in the middle of a
  // pixel and pair samples with the wrong channel's constant.
  static_assert(kRun % kChannels == 0);
  Constant run[kRun];
  for (int i = 0; i < kRun; ++i) run[i] = constants[i % kChannels];
  const int samples = width * kChannels;
  for (int y = 0; y < height; ++y) {
    Sample* row = RowOf<Sample>(image, stride, y);
    for (int i0 = 0; i0 < samples; i0 += kRun) {
      Sample* p = row + i0;
      // The last run of a row may be short: 300 pixels of 4 channels are 1200 samples, done as
      // 1024 and then 176, the second run starting at channel 0 of pixel 256.
      const int n = samples - i0 < kRun ? samples - i0 : kRun;
      for (int i = 0; i < n; ++i) p[i] = op(p[i], run[i]);
    }
  }
}

// Images of one or four channels.
template <typename Sample, typename Constant, typename Op>
KIT_INLINE void ChannelRows(uint8_t* image, int stride, int width, int height, int channels,
                            const Constant* constants, Op op) {
  // CheckCall has already refused counts other than 1 and 4, so the else branch means exactly one
  // channel.
  if (channels == 4)
    ChannelRowsOf<Sample, 4>(image, stride, width, height, constants, op);
  else
    ChannelRowsOf<Sample, 1>(image, stride, width, height, constants, op);
}

KIT_HOT void MultiplyScaledRows(uint8_t* image, int stride, int width, int height, int channels,
                                const uint8_t* factors) {
  // The product is formed in int, where its maximum of 255 * 255 = 65025 fits; a factor of 255
  // leaves the sample as it is.
  ChannelRows<uint8_t>(image, stride, width, height, channels, factors, [](uint8_t s, uint8_t m) {
    return static_cast<uint8_t>(DivideBy255(s * m));
  });
}

KIT_HOT void MultiplyRows(uint8_t* image, int stride, int width, int height, int channels,
                          const float* factors) {
  ChannelRows<float>(image, stride, width, height, channels, factors,
                     [](float s, float m) { return s * m; });
}

KIT_HOT void ClampBelowRows(uint8_t* image, int stride, int width, int height, int channels,
                            const float* t) {
  // The comparison is false when either side is NaN, so a NaN threshold leaves its whole channel
  // unchanged. Swapping the operands or using a generic maximum could change that.
  ChannelRows<float>(image, stride, width, height, channels, t,
                     [](float s, float low) { return s < low ? low : s; });
}

// Without a constant, a row is one channel of width * channels samples.
KIT_HOT void SquareRows(uint8_t* image, int stride, int samples, int height) {
  // ChannelRowsOf reads a constant for each channel even when the operation ignores it, so the
  // pointer must lead to a real value.
  static constexpr float kUnused = 0.0f;
  ChannelRows<float>(image, stride, samples, height, 1, &kUnused,
                     [](float s, float) { return s * s; });
}

// The checks of every call; a row's samples must count in an int.
Status CheckCall(void* image, int stride, int width, int height, int channels, int sample_bytes,
                 const void* constants) {
  if (Status s = CheckImage(image, stride, width, height, sample_bytes); s != kOk) return s;
  if (constants == nullptr) return kNullPointer;
  if (channels != 1 && channels != 4) return kBadArgument;
  // Tested after the channel count, so the divisor is 1 or 4. With 4 channels the widest row
  // accepted is 536870911 pixels, which keeps width * channels in the callers from overflowing.
  if (width > INT32_MAX / channels) return kBadSize;
  return kOk;
}

KIT_HOT bool SquareRootRows(uint8_t* image, int stride, int samples, int height) {
  // An int, not a bool, so that the reduction vectorizes.
  int negative = 0;
  for (int y = 0; y < height; ++y) {
    float* p = RowOf<float>(image, stride, y);
    // Each result depends on its own sample alone, so the division of the row into blocks does not
    // affect the values.
    InPrefetchedBlocksInPlace(p, sizeof(float), samples, [&](int begin, int end) {
      for (int x = begin; x < end; ++x) {
        const float v = p[x];
        // The sign is tested on the value loaded before the store, as the root replaces it in
        // place. NaN and -0.0 both compare false here, so neither raises the warning.
        negative |= v < 0.0f;
        p[x] = __builtin_sqrtf(v);
      }
    });
  }
  return negative != 0;
}

}  // namespace

Status MultiplyScaled(void* image, int stride, int width, int height, int channels,
                      const uint8_t* factors) {
  if (Status s = CheckCall(image, stride, width, height, channels, 1, factors); s != kOk) return s;
  MultiplyScaledRows(static_cast<uint8_t*>(image), stride, width, height, channels, factors);
  return kOk;
}

Status Multiply(void* image, int stride, int width, int height, int channels,
                const float* factors) {
  if (Status s = CheckCall(image, stride, width, height, channels, 4, factors); s != kOk) return s;
  MultiplyRows(static_cast<uint8_t*>(image), stride, width, height, channels, factors);
  return kOk;
}

Status ClampBelow(void* image, int stride, int width, int height, int channels, const float* t) {
  if (Status s = CheckCall(image, stride, width, height, channels, 4, t); s != kOk) return s;
  ClampBelowRows(static_cast<uint8_t*>(image), stride, width, height, channels, t);
  return kOk;
}

Status Square(void* image, int stride, int width, int height, int channels) {
  // There are no constants to pass, so image fills that parameter to satisfy its null check; the 4
  // is the size of a float sample.
  if (Status s = CheckCall(image, stride, width, height, channels, 4, image); s != kOk) return s;
  SquareRows(static_cast<uint8_t*>(image), stride, width * channels, height);
  return kOk;
}

Status SquareRoot(void* image, int stride, int width, int height, int channels) {
  if (Status s = CheckCall(image, stride, width, height, channels, 4, image); s != kOk) return s;
  // The warning is chosen only after all rows are written, so kNegativeSample, unlike the errors
  // from CheckCall, comes with a fully processed image.
  return SquareRootRows(static_cast<uint8_t*>(image), stride, width * channels, height)
             ? kNegativeSample
             : kOk;
}

}  // namespace kit
