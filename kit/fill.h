#pragma once
// Sets of one channel and fills of whole pixels.

#include <cstdint>

#include "kit/status.h"

namespace kit {

// Sets channel `channel` of every pixel of `channels` samples (1 or 4) to value.
Status SetChannel(void* image, int stride, int width, int height, int channels, int channel,
                  uint8_t value);
Status SetChannel(void* image, int stride, int width, int height, int channels, int channel,
                  float value);

// Gives every pixel of `channels` samples (1 or 4) the samples value[0..channels-1].
Status Fill(void* image, int stride, int width, int height, int channels, const uint8_t* value);
Status Fill(void* image, int stride, int width, int height, int channels, const float* value);

}  // namespace kit
