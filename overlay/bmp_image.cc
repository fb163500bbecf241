// The library's own reader of uncompressed 24- and 32-bit BMP files. It reads only the
// fields it needs (pixel-data offset, width, height, bits per pixel, image size) and
// checks that every row it copies lies inside the file; the signature, the header size,
// the plane count and the compression are not looked at.

#include <string>

#include "overlay/media_limits.h"
#include "overlay/still_file.h"
#include "overlay/still_image.h"

namespace {

uint32_t U32At(const uint8_t* bytes, size_t offset) {
  return static_cast<uint32_t>(bytes[offset]) | static_cast<uint32_t>(bytes[offset + 1]) << 8 |
         static_cast<uint32_t>(bytes[offset + 2]) << 16 |
         static_cast<uint32_t>(bytes[offset + 3]) << 24;
}

uint16_t U16At(const uint8_t* bytes, size_t offset) {
  return static_cast<uint16_t>(bytes[offset] | bytes[offset + 1] << 8);
}

constexpr size_t kHeaderBytes = 38;  // up to and including the image-size field

}  // namespace

bool DecodeBmpImage(const uint8_t* bytes, size_t size, ImageBuffer* out) {
  if (out == nullptr) return false;
  out->Release();
  if (bytes == nullptr || size < kHeaderBytes) return false;
  const uint32_t offset = U32At(bytes, 10);
  const auto width = static_cast<int32_t>(U32At(bytes, 18));
  const auto height = static_cast<int32_t>(U32At(bytes, 22));
  const int32_t pixel_bytes = U16At(bytes, 28) / 8;
  const uint32_t image_size = U32At(bytes, 34);
  if (height == 0 || (pixel_bytes != 3 && pixel_bytes != 4)) return false;
  if (uint64_t{offset} + image_size > size) return false;
  // Sizes are checked before the image size is compared with them, so that the product
  // is small: one that overflowed 32 bits could pass for a small one.
  if (width <= 0 || height < 0 || !MediaSizeAllowed(width, height)) return false;
  if (int64_t{image_size} < int64_t{width} * height * pixel_bytes) return false;
  const uint32_t stride = image_size / static_cast<uint32_t>(height);
  if (!out->Allocate(width, height, 4, nullptr, kFormatBGRA8, 0)) {
    out->Release();
    return false;
  }
  for (int32_t r = 0; r < height; ++r) {
    const uint8_t* source = bytes + offset + static_cast<size_t>(r) * stride;
    uint8_t* target = out->Row(r);
    for (int32_t x = 0; x < width; ++x, source += pixel_bytes, target += 4) {
      target[0] = source[0];
      target[1] = source[1];
      target[2] = source[2];
      target[3] = pixel_bytes == 4 ? source[3] : 255;
    }
  }
  return true;
}

bool ReadBmpImage(const wchar_t* path, ImageBuffer* out) {
  if (out == nullptr) return false;
  out->Release();
  std::string bytes;
  return ReadStillFile(path, &bytes) &&
         DecodeBmpImage(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), out);
}
