#pragma once
// The media picture of the render effects: the frame of a media file at the frame's time,
// scaled to the source's size and brought to the source's row order, on the CPU and on
// the GPU.

#include <cstdint>

#include "framework/allocators.h"
#include "framework/image_buffer.h"
#include "framework/zv_string.h"
#include "gpu/gpu_pass_helper.h"

// The media frame resized (cubic) into *resized, allocated through allocator with the
// source's size in the media frame's format; when converted is given and the formats
// differ, converted into it (allocated like the source); the picture then mirrored when
// its rows run the other way than the source's. Returns the picture (resized or
// converted); null when the media cache cannot give the frame or memory runs out.
ImageBuffer* ReadMediaPicture(const ZVUnicodeString& path, const FrameInfo* info,
                              const ImageBuffer& source, MemoryAllocator* allocator,
                              ImageBuffer* resized, ImageBuffer* converted = nullptr);

// The media frame scaled (linear filtering) into target, mirrored when its rows run the
// other way than target's orientation; the media texture lives for the call only. False
// when the cache cannot give the frame or its texture cannot be made.
bool DrawMediaPicture(const ZVUnicodeString& path, const FrameInfo* info, GPUPassHelper& passes,
                      GPUFrame* target);
