#pragma once
// Copies, channels and format conversion.

#include <cstdint>

#include "framework/image_buffer.h"

bool CopyImage(const ImageBuffer* src, ImageBuffer* dst);
bool CopyImageRect(const ImageBuffer* src, int32_t sx, int32_t sy, int32_t w, int32_t h,
                   ImageBuffer* dst, int32_t dx, int32_t dy);
bool CopyChannel(const ImageBuffer* src, ImageBuffer* dst, int32_t srcChannel, int32_t dstChannel);
bool ReverseChannelOrder(const ImageBuffer* src, ImageBuffer* dst);
