#pragma once
// Working on a bottom-up frame in the picture's own rows on the CPU. Effects whose result
// depends on where a row lies (a block grid from the first row, a tent of an even number
// of taps) render the picture top-down, so that a frame handed over bottom-up gives the
// same picture as the same frame handed over top-down.

#include <algorithm>
#include <cstdint>

#include "framework/image_buffer.h"
#include "imageops/image_copies.h"

namespace builtin {

// process(source, destination) -> bool over views whose first row is the picture's top.
// A bottom-up source is turned over into a work image, processed there in place (process
// must take one image as both) and turned back into the destination, so a step that fails
// leaves the destination as it was. Formats other than the four-channel ones, and views
// without pixels or with rows wider than their stride, go to process as they are, for it
// to refuse. False when process or the
// work image fails.
template <typename Process>
bool ProcessTopDown(const ImageBuffer& source, ImageBuffer& destination, MemoryAllocator* allocator,
                    Process process) {
  const auto four_channels = [](uint32_t f) {
    return f == kFormatBGRA8 || f == kFormatARGB8 || f == kFormatBGRAF || f == kFormatARGBF;
  };
  const auto viewable = [](const ImageBuffer& view) {
    return view.data != nullptr &&
           int64_t{view.width} * view.bytes_per_pixel <= int64_t{view.stride};
  };
  if (source.top_down || !four_channels(source.format) || source.format != destination.format ||
      !viewable(source) || !viewable(destination)) {
    return process(source, destination);
  }
  const int32_t w = std::min(source.width, destination.width);
  const int32_t h = std::min(source.height, destination.height);
  if (w < 1 || h < 1) return true;
  ImageBuffer work, area;
  area.AttachSubRect(destination, 0, 0, static_cast<uint32_t>(w), static_cast<uint32_t>(h),
                     destination.top_down);
  if (!work.Allocate(w, h, source.bytes_per_pixel, allocator, source.format, 1) ||
      !CopyImage(&source, &work) || !FlipVertical(&work) || !process(work, work) ||
      !FlipVertical(&work)) {
    return false;
  }
  return CopyImage(&work, &area);
}

}  // namespace builtin
