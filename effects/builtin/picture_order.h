#pragma once
// Working on a bottom-up frame in the picture's own rows on the CPU. Effects whose result
// depends on where a row lies (a block grid from the first row, a tent of an even number
// of taps) render the picture top-down, so that a frame handed over bottom-up gives the
// same picture as the same frame handed over top-down.

#include <algorithm>

#include "framework/image_buffer.h"
#include "imageops/image_copies.h"

namespace builtin {

// process(source, destination) over views whose first row is the picture's top. A
// bottom-up source is copied into the destination's common area, turned over there,
// processed in place and turned back; process must take one image as both. Formats other
// than the four-channel ones go to process as they are, for it to refuse.
template <typename Process>
void ProcessTopDown(const ImageBuffer& source, ImageBuffer& destination, Process process) {
  const auto four_channels = [](uint32_t f) {
    return f == kFormatBGRA8 || f == kFormatARGB8 || f == kFormatBGRAF || f == kFormatARGBF;
  };
  if (source.top_down || !four_channels(source.format) || source.format != destination.format) {
    process(source, destination);
    return;
  }
  const int32_t w = std::min(source.width, destination.width);
  const int32_t h = std::min(source.height, destination.height);
  if (w < 1 || h < 1) return;
  ImageBuffer area;
  area.AttachSubRect(destination, 0, 0, static_cast<uint32_t>(w), static_cast<uint32_t>(h), 1);
  if (!CopyImage(&source, &area) || !FlipVertical(&area)) return;
  process(area, area);
  FlipVertical(&area);
}

}  // namespace builtin
