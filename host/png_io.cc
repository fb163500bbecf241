#include "host/png_io.h"

#include <png.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <new>

#include "platform/replace_file.h"

namespace host {
namespace {

// The single-precision number nearest 1/255, the library's own byte-to-float factor,
// so that bytes survive a float frame exactly.
constexpr float kByteToFloat = 1.0f / 255.0f;

uint8_t FloatToByte(float value) {
  if (!(value > 0.0f)) return 0;  // NaN too
  if (value >= 1.0f) return 255;
  return static_cast<uint8_t>(value * 255.0f + 0.5f);
}

bool IsFloat(uint32_t format) {
  return format == kFormatBGRAF || format == kFormatARGBF;
}

// The PNG library's memory order matching the channel order of a host format.
uint32_t PngFormatOf(uint32_t format) {
  return (format == kFormatARGB8 || format == kFormatARGBF) ? PNG_FORMAT_ARGB : PNG_FORMAT_BGRA;
}

struct FileCloser {
  void operator()(FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<FILE, FileCloser>;

// The PNG library's read state, freed however reading ends. Errors end up in message
// rather than on standard error.
struct PngReader {
  PngReader() {
    png = png_create_read_struct(PNG_LIBPNG_VER_STRING, this, OnError, OnWarning);
    if (png != nullptr) info = png_create_info_struct(png);
  }
  ~PngReader() { png_destroy_read_struct(&png, &info, nullptr); }
  PngReader(const PngReader&) = delete;
  PngReader& operator=(const PngReader&) = delete;

  static void OnError(png_structp png, png_const_charp text) {
    auto* reader = static_cast<PngReader*>(png_get_error_ptr(png));
    std::snprintf(reader->message, sizeof reader->message, "%s", text);
    png_longjmp(png, 1);
  }
  static void OnWarning(png_structp, png_const_charp) {}

  png_structp png = nullptr;
  png_infop info = nullptr;
  char message[200] = "out of memory";
};

// The file's header, and the transforms that give four 8-bit samples per pixel in the
// memory order of format: every colour type expanded to colour and alpha, 16-bit samples
// rounded to 8 bits. Samples are taken as stored: a gamma or colour-space chunk changes
// nothing, as none of the library's frames is in linear light.
// No local here may need a destructor: a failure jumps back to the setjmp.
bool ReadPngHeader(PngReader& reader, FILE* file, uint32_t format) {
  png_structp png = reader.png;
  png_infop info = reader.info;
  if (setjmp(png_jmpbuf(png))) return false;
  png_init_io(png, file);
  png_read_info(png, info);
  png_set_expand(png);
  if (png_get_bit_depth(png, info) == 16) png_set_scale_16(png);
  const png_byte colour = png_get_color_type(png, info);
  if ((colour & PNG_COLOR_MASK_COLOR) == 0) png_set_gray_to_rgb(png);
  // An added alpha is placed where the format wants it; the library does not move it.
  const bool alpha_first = PngFormatOf(format) == PNG_FORMAT_ARGB;
  if ((colour & PNG_COLOR_MASK_ALPHA) == 0 && !png_get_valid(png, info, PNG_INFO_tRNS)) {
    png_set_add_alpha(png, 0xFF, alpha_first ? PNG_FILLER_BEFORE : PNG_FILLER_AFTER);
  } else if (alpha_first) {
    png_set_swap_alpha(png);
  }
  if (!alpha_first) png_set_bgr(png);
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  return png_get_rowbytes(png, info) == size_t{png_get_image_width(png, info)} * 4;
}

bool ReadPngRows(PngReader& reader, png_bytepp rows) {
  if (setjmp(png_jmpbuf(reader.png))) return false;
  png_read_image(reader.png, rows);
  png_read_end(reader.png, nullptr);
  return true;
}

std::string SystemError(const std::string& what, const std::string& path) {
  return what + " " + path + ": " + std::strerror(errno);
}

// The PNG file of an image, compressed in memory.
bool EncodePng(png_image* image, const uint8_t* pixels, std::string* file) {
  char* buffer = nullptr;
  size_t size = 0;
  FILE* stream = open_memstream(&buffer, &size);
  if (stream == nullptr) return false;
  const bool encoded = png_image_write_to_stdio(image, stream, 0, pixels, 0, nullptr) != 0;
  const bool closed = std::fclose(stream) == 0;
  const std::unique_ptr<char, decltype(&std::free)> owned(buffer, &std::free);
  if (!encoded || !closed) return false;
  file->assign(buffer, size);
  return true;
}

}  // namespace

bool ReadPng(const std::string& path, uint32_t format, RowOrder order, Frame* out,
             std::string* error) {
  *out = Frame();
  if (HostBytesPerPixel(format) == 0) {
    *error = "pixel format " + std::to_string(format) + " is not one of 0, 1, 3 and 4";
    return false;
  }
  File file(std::fopen(path.c_str(), "rb"));
  if (file == nullptr) {
    *error = SystemError("cannot open", path);
    return false;
  }
  PngReader reader;
  if (reader.info == nullptr) {
    *error = "not enough memory to read " + path;
    return false;
  }
  if (!ReadPngHeader(reader, file.get(), format)) {
    *error = path + " is not a readable PNG file (" + reader.message + ")";
    return false;
  }
  const int64_t width = png_get_image_width(reader.png, reader.info);
  const int64_t height = png_get_image_height(reader.png, reader.info);
  if (width > std::numeric_limits<int32_t>::max() || height > std::numeric_limits<int32_t>::max() ||
      !out->Allocate(static_cast<int32_t>(width), static_cast<int32_t>(height), format, order)) {
    *error = path + " is too large for a frame (" + std::to_string(width) + " x " +
             std::to_string(height) + ")";
    return false;
  }
  const size_t row_bytes = static_cast<size_t>(width) * 4;
  std::unique_ptr<uint8_t[]> bytes(new (std::nothrow) uint8_t[row_bytes * height]);
  std::unique_ptr<png_bytep[]> rows(new (std::nothrow) png_bytep[height]);
  if (bytes == nullptr || rows == nullptr) {
    *out = Frame();
    *error = path + " is too large to read";
    return false;
  }
  for (int64_t y = 0; y < height; ++y) rows[y] = bytes.get() + row_bytes * y;
  if (!ReadPngRows(reader, rows.get())) {
    *out = Frame();
    *error = path + " is not a readable PNG file (" + reader.message + ")";
    return false;
  }
  for (int32_t y = 0; y < out->height(); ++y) {
    const uint8_t* source = bytes.get() + row_bytes * y;
    uint8_t* row = out->PictureRow(y);
    if (IsFloat(format)) {
      auto* samples = reinterpret_cast<float*>(row);
      for (size_t i = 0; i < row_bytes; ++i) samples[i] = source[i] * kByteToFloat;
    } else {
      std::memcpy(row, source, row_bytes);
    }
  }
  return true;
}

bool WritePng(const std::string& path, const HostFrame& frame, std::string* error) {
  const int32_t bytes_per_pixel = HostBytesPerPixel(frame.format);
  if (bytes_per_pixel == 0 || frame.bytes_per_pixel != bytes_per_pixel) {
    *error = "cannot write pixel format " + std::to_string(frame.format) + " with " +
             std::to_string(frame.bytes_per_pixel) + " bytes per pixel as PNG";
    return false;
  }
  if (frame.pixels == nullptr || frame.width < 1 || frame.height < 1 ||
      std::abs(int64_t{frame.stride}) < int64_t{frame.width} * bytes_per_pixel) {
    *error = "cannot write an empty or malformed frame as PNG";
    return false;
  }
  const size_t row_bytes = static_cast<size_t>(frame.width) * 4;
  std::unique_ptr<uint8_t[]> bytes(new (std::nothrow) uint8_t[row_bytes * frame.height]);
  if (bytes == nullptr) {
    *error = "not enough memory to write " + path;
    return false;
  }
  for (int32_t y = 0; y < frame.height; ++y) {
    const uint8_t* source = HostFramePictureRow(frame, y);
    uint8_t* target = bytes.get() + row_bytes * y;
    if (IsFloat(frame.format)) {
      const auto* samples = reinterpret_cast<const float*>(source);
      for (size_t i = 0; i < row_bytes; ++i) target[i] = FloatToByte(samples[i]);
    } else {
      std::memcpy(target, source, row_bytes);
    }
  }
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(frame.width);
  image.height = static_cast<png_uint_32>(frame.height);
  image.format = PngFormatOf(frame.format);
  std::string file;
  if (!EncodePng(&image, bytes.get(), &file)) {
    *error = "cannot write " + path + " (" +
             (image.message[0] != '\0' ? image.message : "not enough memory") + ")";
    png_image_free(&image);
    return false;
  }
  bytes.reset();
  return platform::ReplaceFile(path, file, error);
}

}  // namespace host
