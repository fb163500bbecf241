#include "kit/fill.h"

#include <emmintrin.h>

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "kit/hot_loop.h"
#include "kit/image_rows.h"
#include "kit/streaming_stores.h"

namespace kit {
namespace {

// Floats: the pixel is rewritten whole, its other samples with their own values, so
// that the loop is one vector blend rather than a store with gaps.
KIT_HOT void SetChannelRows(uint8_t* image, int stride, int width, int height, int channel,
                            float value) {
  for (int y = 0; y < height; ++y) {
    float* p = RowOf<float>(image, stride, y);
    for (int x = 0; x < width; ++x)
      for (int c = 0; c < 4; ++c) p[x * 4 + c] = c == channel ? value : p[x * 4 + c];
  }
}

// Bytes: each pixel is one word, the channel's byte replaced under a mask, which
// vectorizes where a store to every fourth byte would not.
KIT_HOT void SetChannelRows(uint8_t* image, int stride, int width, int height, int channel,
                            uint8_t value) {
  const uint32_t mask = 0xFFu << (8 * channel);
  const uint32_t bits = uint32_t{value} << (8 * channel);
  for (int y = 0; y < height; ++y) {
    uint8_t* p = RowOf<uint8_t>(image, stride, y);
    for (int x = 0; x < width; ++x) StoreWord(p + 4 * x, (LoadWord(p + 4 * x) & ~mask) | bits);
  }
}

template <typename Sample, int kChannels>
KIT_INLINE void FillRowsOf(uint8_t* image, int stride, int width, int height, const Sample* value) {
  Sample pixel[kChannels];
  for (int c = 0; c < kChannels; ++c) pixel[c] = value[c];
  for (int y = 0; y < height; ++y) {
    Sample* p = RowOf<Sample>(image, stride, y);
    for (int x = 0; x < width; ++x)
      for (int c = 0; c < kChannels; ++c) p[x * kChannels + c] = pixel[c];
  }
}

// Images of one or four channels.
KIT_HOT void FillRows(uint8_t* image, int stride, int width, int height, int channels,
                      const uint8_t* value) {
  if (channels == 4)
    FillRowsOf<uint8_t, 4>(image, stride, width, height, value);
  else
    FillRowsOf<uint8_t, 1>(image, stride, width, height, value);
}

KIT_HOT void FillRows(uint8_t* image, int stride, int width, int height, int channels,
                      const float* value) {
  if (channels == 4)
    FillRowsOf<float, 4>(image, stride, width, height, value);
  else
    FillRowsOf<float, 1>(image, stride, width, height, value);
}

// Rows of row_bytes bytes in streaming stores, the pixel (1, 4 or 16 bytes) repeated. It
// repeats every 16 bytes, so the aligned stores of a row all take one pattern, turned to
// where the row starts, and the few bytes before and after them are stored one by one.
void StreamFillRows(uint8_t* image, int stride, std::ptrdiff_t row_bytes, int height,
                    const uint8_t* pixel, int pixel_bytes) {
  uint8_t pattern[32];
  for (int i = 0; i < 32; ++i) pattern[i] = pixel[i % pixel_bytes];
  for (int y = 0; y < height; ++y) {
    uint8_t* p = RowOf<uint8_t>(image, stride, y);
    const auto misalignment = static_cast<std::ptrdiff_t>(reinterpret_cast<std::uintptr_t>(p) % 16);
    const std::ptrdiff_t head = std::min(row_bytes, (16 - misalignment) % 16);
    const __m128i turned = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pattern + head));
    std::ptrdiff_t i = 0;
    for (; i < head; ++i) p[i] = pattern[i];
    for (; i + 16 <= row_bytes; i += 16)
      _mm_stream_si128(reinterpret_cast<__m128i*>(p + i), turned);
    for (; i < row_bytes; ++i) p[i] = pattern[i % 16];
  }
  // Later stores, of this thread or another, must not be seen before these.
  _mm_sfence();
}

// FillRows, or the streaming rows for an output too large for the cache.
template <typename Sample>
void FillPixels(uint8_t* image, int stride, int width, int height, int channels,
                const Sample* value) {
  const int pixel_bytes = channels * static_cast<int>(sizeof(Sample));
  const std::ptrdiff_t row_bytes = static_cast<std::ptrdiff_t>(width) * pixel_bytes;
  if (static_cast<std::size_t>(row_bytes) * static_cast<std::size_t>(height) <
      StreamedOutputBytes()) {
    FillRows(image, stride, width, height, channels, value);
    return;
  }
  uint8_t pixel[4 * sizeof(float)];
  std::memcpy(pixel, value, pixel_bytes);
  StreamFillRows(image, stride, row_bytes, height, pixel, pixel_bytes);
}

template <typename Sample>
Status SetChannelOf(void* image, int stride, int width, int height, int channels, int channel,
                    Sample value) {
  if (Status s = CheckImage(image, stride, width, height, sizeof(Sample)); s != kOk) return s;
  if ((channels != 1 && channels != 4) || channel < 0 || channel >= channels) return kBadArgument;
  auto* p = static_cast<uint8_t*>(image);
  if (channels == 4)
    SetChannelRows(p, stride, width, height, channel, value);
  else
    FillPixels(p, stride, width, height, 1, &value);
  return kOk;
}

template <typename Sample>
Status FillOf(void* image, int stride, int width, int height, int channels, const Sample* value) {
  if (Status s = CheckImage(image, stride, width, height, sizeof(Sample)); s != kOk) return s;
  if (value == nullptr) return kNullPointer;
  auto* p = static_cast<uint8_t*>(image);
  if (channels != 1 && channels != 4) return kBadArgument;
  FillPixels(p, stride, width, height, channels, value);
  return kOk;
}

}  // namespace

Status SetChannel(void* image, int stride, int width, int height, int channels, int channel,
                  uint8_t value) {
  return SetChannelOf(image, stride, width, height, channels, channel, value);
}

Status SetChannel(void* image, int stride, int width, int height, int channels, int channel,
                  float value) {
  return SetChannelOf(image, stride, width, height, channels, channel, value);
}

Status Fill(void* image, int stride, int width, int height, int channels, const uint8_t* value) {
  return FillOf(image, stride, width, height, channels, value);
}

Status Fill(void* image, int stride, int width, int height, int channels, const float* value) {
  return FillOf(image, stride, width, height, channels, value);
}

}  // namespace kit
