#pragma once
// A test frame in which no effect sees a flat picture: colour ramps across and down, a
// diagonal pattern and a checkered alpha.

#include <cstdint>

#include "host/frame.h"

namespace test_support {

// An empty frame when the memory cannot be had.
inline host::Frame RampFrame(int32_t width, int32_t height) {
  host::Frame frame;
  if (!frame.Allocate(width, height, kFormatBGRA8, host::RowOrder::kTopDown)) return frame;
  for (int32_t y = 0; y < height; ++y) {
    uint8_t* row = frame.PictureRow(y);
    for (int32_t x = 0; x < width; ++x) {
      row[4 * x + 0] = static_cast<uint8_t>(255 * x / (width - 1));
      row[4 * x + 1] = static_cast<uint8_t>(255 * y / (height - 1));
      row[4 * x + 2] = static_cast<uint8_t>((x * 7 + y * 13) & 0xFF);
      row[4 * x + 3] = static_cast<uint8_t>(128 + 127 * ((x / 8 + y / 8) % 2));
    }
  }
  return frame;
}

}  // namespace test_support
