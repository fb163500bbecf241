#include "kit/fill.h"

#include <type_traits>

#include "kit/image_rows.h"

namespace kit {
namespace {

// The pixel is rewritten whole, its other samples with their own values, so that the
// loop is one vector blend rather than a store with gaps.
template <typename Sample, int kChannels>
[[gnu::target_clones("avx2", "default")]] void SetChannelRows(uint8_t* image, int stride, int width,
                                                              int height, int channel,
                                                              Sample value) {
  for (int y = 0; y < height; ++y) {
    Sample* p = RowOf<Sample>(image, stride, y);
    for (int x = 0; x < width; ++x)
      for (int c = 0; c < kChannels; ++c)
        p[x * kChannels + c] = c == channel ? value : p[x * kChannels + c];
  }
}

template <typename Sample, int kChannels>
[[gnu::target_clones("avx2", "default")]] void FillRows(uint8_t* image, int stride, int width,
                                                        int height, const Sample* value) {
  Sample pixel[kChannels];
  for (int c = 0; c < kChannels; ++c) pixel[c] = value[c];
  for (int y = 0; y < height; ++y) {
    Sample* p = RowOf<Sample>(image, stride, y);
    for (int x = 0; x < width; ++x)
      for (int c = 0; c < kChannels; ++c) p[x * kChannels + c] = pixel[c];
  }
}

// Four-byte pixels as words: the channel's byte is masked out and the value put in, one
// and and one or per pixel.
[[gnu::target_clones("avx2", "default")]] void SetByteChannelRows(uint8_t* image, int stride,
                                                                  int width, int height,
                                                                  int channel, uint8_t value) {
  const uint32_t keep = ~(0xFFu << (8 * channel)), set = uint32_t{value} << (8 * channel);
  for (int y = 0; y < height; ++y) {
    uint8_t* __restrict p = RowOf<uint8_t>(image, stride, y);
    for (int x = 0; x < width; ++x) StoreWord(p + 4 * x, (LoadWord(p + 4 * x) & keep) | set);
  }
}

template <typename Sample>
Status SetChannelOf(void* image, int stride, int width, int height, int channels, int channel,
                    Sample value) {
  if (Status s = CheckImage(image, stride, width, height, sizeof(Sample)); s != kOk) return s;
  if ((channels != 1 && channels != 4) || channel < 0 || channel >= channels) return kBadArgument;
  auto* p = static_cast<uint8_t*>(image);
  if (channels == 4) {
    if constexpr (std::is_same_v<Sample, uint8_t>)
      SetByteChannelRows(p, stride, width, height, channel, value);
    else
      SetChannelRows<Sample, 4>(p, stride, width, height, channel, value);
  } else {
    FillRows<Sample, 1>(p, stride, width, height, &value);
  }
  return kOk;
}

template <typename Sample>
Status FillOf(void* image, int stride, int width, int height, int channels, const Sample* value) {
  if (Status s = CheckImage(image, stride, width, height, sizeof(Sample)); s != kOk) return s;
  if (value == nullptr) return kNullPointer;
  auto* p = static_cast<uint8_t*>(image);
  if (channels == 4)
    FillRows<Sample, 4>(p, stride, width, height, value);
  else if (channels == 1)
    FillRows<Sample, 1>(p, stride, width, height, value);
  else
    return kBadArgument;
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
