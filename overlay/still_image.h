#pragma once
// Still pictures for "Media File" parameters, decoded into the layout every loader gives:
// 4 bytes per pixel in the order B, G, R, A (format 0), the bottom row of the picture at
// the lowest address and the top-down flag clear, memory of the library's own allocator.
// A file is read only when it is a regular file of at most kMaxStillFileBytes; a picture
// larger than the media limits is refused before its pixels are allocated.

#include <cstddef>
#include <cstdint>

#include "framework/image_buffer.h"

inline constexpr uint64_t kMaxStillFileBytes = uint64_t{512} << 20;

// By the extension (the text from the last '.', compared exactly): ".png" through the
// PNG reader, ".bmp" through the BMP reader, anything else through the system's picture
// loader. False, with out empty, when the file cannot be read or decoded.
bool LoadStillImage(const wchar_t* path, ImageBuffer* out);

// Whether the text from the last '.' of path equals ext exactly.
bool HasExtension(const wchar_t* path, const wchar_t* ext);

// PNG files with their alpha as stored (straight, not premultiplied).
bool ReadPngImage(const wchar_t* path, ImageBuffer* out);

// Uncompressed 24- and 32-bit BMP files; 24-bit pictures get alpha 255.
bool ReadBmpImage(const wchar_t* path, ImageBuffer* out);
// The same over the bytes of a file.
bool DecodeBmpImage(const uint8_t* bytes, size_t size, ImageBuffer* out);

// Every format the system's picture loader reads (JPEG, GIF, TIFF, WebP ...); alpha 255.
bool LoadSystemPicture(const wchar_t* path, ImageBuffer* out);
