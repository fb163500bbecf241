#pragma once
// The gallery's page section of the video scopes: every scope type of each sample frame
// at a readable size, drawn on the CPU and on the GPU.

#include <filesystem>
#include <ostream>
#include <vector>

#include "host/gallery/sample_frames.h"
#include "host/gpu/gpu_session.h"

namespace host::gallery {

// Writes the scope images into out and their table into page; session null: CPU only.
// False when an image cannot be written.
bool AppendScopeSection(const std::vector<SampleFrame>& frames, GPUSession* session,
                        const std::filesystem::path& out, std::ostream& page);

}  // namespace host::gallery
