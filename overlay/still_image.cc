/*
 * Chooses the decoder for a still picture from its path's extension.
 */
#include "overlay/still_image.h"

#include <cwchar>

bool HasExtension(const wchar_t* path, const wchar_t* ext) {
  if (path == nullptr || ext == nullptr) return false;
  const wchar_t* dot = std::wcsrchr(path, L'.');
  // The comparison is case-sensitive: "a.PNG" does not match ".png", so LoadStillImage passes it
  // to LoadSystemPicture.
  return dot != nullptr && std::wcscmp(dot, ext) == 0;
}

bool LoadStillImage(const wchar_t* path, ImageBuffer* out) {
  if (path == nullptr || out == nullptr) return false;
  if (HasExtension(path, L".png")) return ReadPngImage(path, out);
  if (HasExtension(path, L".bmp")) return ReadBmpImage(path, out);
  return LoadSystemPicture(path, out);
}
