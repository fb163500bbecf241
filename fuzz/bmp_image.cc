// The BMP reader on arbitrary bytes: whatever the header claims, the reader refuses or
// fills a picture without reading outside the bytes, leaking or overflowing.

#include <cstddef>
#include <cstdint>

#include "overlay/still_image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ImageBuffer image;
  if (DecodeBmpImage(data, size, &image)) {
    // Every pixel is written: reading them back must find initialised bytes.
    uint32_t sum = 0;
    for (int32_t y = 0; y < image.height; ++y) {
      for (int32_t x = 0; x < image.width * 4; ++x) sum += image.Row(y)[x];
    }
    if (sum == 0xFFFFFFFFu) return 0;
  }
  return 0;
}
