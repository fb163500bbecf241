#pragma once
// One frame through an effect's GPU path, as a host renders it: the source frame uploaded
// into a texture, the effect's InitializeGPU and ProcessFrameGPU on the current GL
// context, and the destination texture read back into a frame in memory.

#include <string>

#include "framework/effect_contract.h"
#include "host/frame.h"
#include "host/gpu/gl_context_object.h"
#include "host/gpu/video_gpu_host.h"
#include "host/video_host.h"

namespace host {

// destination must have the source's size and format. video_host must answer the GPU
// services gpu (see VideoHost::Offer). False with a one-line reason on failure.
bool RenderFrameGPU(IVideoGPUEffect* effect, VideoHost* video_host, GLContextObject* context,
                    VideoGPUHost* gpu, const Frame& source, const FrameInfo& info,
                    Frame* destination, std::string* error);

}  // namespace host
