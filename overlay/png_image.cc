// PNG files through libpng's simplified reader, which turns every PNG colour type and bit
// depth into 8-bit B, G, R, A with straight alpha.

#include <png.h>

#include <string>

#include "overlay/media_limits.h"
#include "overlay/still_file.h"
#include "overlay/still_image.h"

namespace {

// Frees libpng's read state on every path out.
struct PngReadState {
  png_image image{};
  PngReadState() { image.version = PNG_IMAGE_VERSION; }
  ~PngReadState() { png_image_free(&image); }
  PngReadState(const PngReadState&) = delete;
  PngReadState& operator=(const PngReadState&) = delete;
};

}  // namespace

bool ReadPngImage(const wchar_t* path, ImageBuffer* out) {
  if (out == nullptr) return false;
  out->Release();
  std::string bytes;
  if (!ReadStillFile(path, &bytes)) return false;
  PngReadState state;
  png_image& image = state.image;
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return false;
  if (!MediaSizeAllowed(image.width, image.height)) return false;
  image.format = PNG_FORMAT_BGRA;
  const auto width = static_cast<int32_t>(image.width);
  const auto height = static_cast<int32_t>(image.height);
  if (!out->Allocate(width, height, 4, nullptr, kFormatBGRA8, 0)) {
    out->Release();
    return false;
  }
  // A negative row stride makes libpng write the picture's first (top) row last in
  // memory: the bottom row lands at the lowest address.
  if (!png_image_finish_read(&image, nullptr, out->data, -out->stride, nullptr)) {
    out->Release();
    return false;
  }
  return true;
}
