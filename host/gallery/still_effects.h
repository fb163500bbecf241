#pragma once
// The gallery's host-visible effects that do not move: each one, created through the
// loaded plug-in as a host creates it, over the sample frames at its defaults, at settings
// that show what it does and at every preset, on the CPU and on the GPU with their
// difference.

#include <filesystem>
#include <ostream>
#include <vector>

#include "host/gallery/sample_frames.h"
#include "host/gpu/gpu_session.h"

namespace host::gallery {

// Writes the images into out and their section into page; session may be null (no GPU
// column). False when the plug-in cannot be loaded or a file cannot be written.
bool RenderStillEffects(const std::vector<SampleFrame>& samples, GPUSession* session,
                        const std::filesystem::path& out, std::ostream& page);

}  // namespace host::gallery
