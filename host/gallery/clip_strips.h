#pragma once
// The gallery's animated effects: each one, created through the loaded plug-in as a host
// creates it, over the sample frames at the frames of a clip that show its move (start,
// within the start hold, middle, within the end hold, end) on the CPU and on the GPU,
// with its "Set Up View" overview beside them where it has one; a layer with transparency
// is shown over a checkerboard.

#include <filesystem>
#include <ostream>
#include <vector>

#include "host/gallery/front_page.h"
#include "host/gallery/sample_frames.h"
#include "host/gpu/gpu_session.h"

namespace host::gallery {

// Writes the strips' images into out and their section into page, and lists each effect
// on the front page; session may be null (no GPU column). False when the plug-in cannot
// be loaded or a file cannot be written.
bool RenderClipStrips(const std::vector<SampleFrame>& samples, GPUSession* session,
                      const std::filesystem::path& out, std::ostream& page, FrontPage* front);

}  // namespace host::gallery
