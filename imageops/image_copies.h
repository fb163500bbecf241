#pragma once
// Copies, channels, fills and channel orders of images.

#include <cstdint>

#include "framework/image_buffer.h"

bool CopyImage(const ImageBuffer* src, ImageBuffer* dst);
bool CopyImageRect(const ImageBuffer* src, int32_t sx, int32_t sy, int32_t w, int32_t h,
                   ImageBuffer* dst, int32_t dx, int32_t dy);
bool CopyChannel(const ImageBuffer* src, ImageBuffer* dst, int32_t srcChannel, int32_t dstChannel);
bool SetChannel(ImageBuffer* img, int32_t channel, uint8_t value);
// colour is packed 0xAARRGGBB and written in the channel order of img's format.
bool FillImage(ImageBuffer* img, uint32_t colour);
bool ReverseChannelOrder(const ImageBuffer* src, ImageBuffer* dst);
// In place: new channel i = old channel order[i].
bool ReorderChannels(ImageBuffer* img, const uint32_t order[4]);
bool FlipVertical(ImageBuffer* img);
// Spreads channel 0 of src over the colour channels of dst and makes dst opaque.
bool AlphaToColor(const ImageBuffer* src, ImageBuffer* dst);
