#include "kit/fill.h"

#include "kit/hot_loop.h"
#include "kit/image_rows.h"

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

template <typename Sample>
Status SetChannelOf(void* image, int stride, int width, int height, int channels, int channel,
                    Sample value) {
  if (Status s = CheckImage(image, stride, width, height, sizeof(Sample)); s != kOk) return s;
  if ((channels != 1 && channels != 4) || channel < 0 || channel >= channels) return kBadArgument;
  auto* p = static_cast<uint8_t*>(image);
  if (channels == 4)
    SetChannelRows(p, stride, width, height, channel, value);
  else
    FillRows(p, stride, width, height, 1, &value);
  return kOk;
}

template <typename Sample>
Status FillOf(void* image, int stride, int width, int height, int channels, const Sample* value) {
  if (Status s = CheckImage(image, stride, width, height, sizeof(Sample)); s != kOk) return s;
  if (value == nullptr) return kNullPointer;
  auto* p = static_cast<uint8_t*>(image);
  if (channels != 1 && channels != 4) return kBadArgument;
  FillRows(p, stride, width, height, channels, value);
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
