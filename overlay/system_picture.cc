// The system's picture loader for every still format that has no reader of its own here
// (JPEG, GIF, TIFF, WebP ...): gdk-pixbuf, fed from memory. The loader announces the
// picture's size before it allocates; a size beyond the media limits is answered with an
// empty size, on which its format modules stop without allocating.

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <new>
#include <string>

#include "overlay/media_limits.h"
#include "overlay/still_file.h"
#include "overlay/still_image.h"
#include "platform/file_handle.h"
#include "platform/regular_file.h"

namespace {

constexpr size_t kChunkBytes = 64 * 1024;

struct LoaderOwner {
  LoaderOwner() = default;
  ~LoaderOwner() {
    if (loader != nullptr) {
      // Closing an unfinished load reports an error, which is of no interest here.
      gdk_pixbuf_loader_close(loader, nullptr);
      g_object_unref(loader);
    }
  }
  LoaderOwner(const LoaderOwner&) = delete;
  LoaderOwner& operator=(const LoaderOwner&) = delete;

  GdkPixbufLoader* loader = gdk_pixbuf_loader_new();
};

void RefuseLargePictures(GdkPixbufLoader* loader, int width, int height, gpointer refused) {
  if (!MediaSizeAllowed(width, height)) {
    *static_cast<bool*>(refused) = true;
    gdk_pixbuf_loader_set_size(loader, 0, 0);
  }
}

// Copies the pixbuf's rows bottom row first as B, G, R, 255.
bool CopyPixbuf(GdkPixbuf* pixbuf, ImageBuffer* out) {
  if (gdk_pixbuf_get_colorspace(pixbuf) != GDK_COLORSPACE_RGB ||
      gdk_pixbuf_get_bits_per_sample(pixbuf) != 8) {
    return false;
  }
  const int width = gdk_pixbuf_get_width(pixbuf);
  const int height = gdk_pixbuf_get_height(pixbuf);
  const int channels = gdk_pixbuf_get_n_channels(pixbuf);
  const int stride = gdk_pixbuf_get_rowstride(pixbuf);
  if (!MediaSizeAllowed(width, height) || channels < 3 || stride < width * channels) return false;
  const guint8* pixels = gdk_pixbuf_read_pixels(pixbuf);
  if (pixels == nullptr || !out->Allocate(width, height, 4, nullptr, kFormatBGRA8, 0)) {
    out->Release();
    return false;
  }
  for (int y = 0; y < height; ++y) {
    const guint8* source = pixels + static_cast<size_t>(y) * stride;
    uint8_t* target = out->Row(height - 1 - y);
    for (int x = 0; x < width; ++x, source += channels, target += 4) {
      target[0] = source[2];
      target[1] = source[1];
      target[2] = source[0];
      target[3] = 255;
    }
  }
  return true;
}

}  // namespace

bool LoadSystemPicture(const wchar_t* path, ImageBuffer* out) {
  if (out == nullptr) return false;
  out->Release();
  std::string name;
  if (!StillFileName(path, &name)) return false;
  struct stat info {};
  platform::FileHandle file(platform::OpenRegularFile(name, &info));
  if (file.get() < 0 || info.st_size <= 0 ||
      static_cast<uint64_t>(info.st_size) > kMaxStillFileBytes) {
    return false;
  }
  LoaderOwner owner;
  if (owner.loader == nullptr) return false;
  bool refused = false;
  g_signal_connect(owner.loader, "size-prepared", G_CALLBACK(RefuseLargePictures), &refused);
  // Fed piece by piece: a file of another kind (a video) is given up after its first
  // piece, when no format module knows it.
  std::unique_ptr<uint8_t[]> chunk(new (std::nothrow) uint8_t[kChunkBytes]);
  if (chunk == nullptr) return false;
  bool written = true;
  uint64_t total = 0;
  while (written && !refused) {
    const ssize_t n = read(file.get(), chunk.get(), kChunkBytes);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      written = n == 0;
      break;
    }
    total += static_cast<uint64_t>(n);
    written = total <= kMaxStillFileBytes &&
              gdk_pixbuf_loader_write(owner.loader, chunk.get(), static_cast<gsize>(n), nullptr);
  }
  written = gdk_pixbuf_loader_close(owner.loader, nullptr) && written;
  GdkPixbuf* pixbuf = gdk_pixbuf_loader_get_pixbuf(owner.loader);
  return written && !refused && pixbuf != nullptr && CopyPixbuf(pixbuf, out);
}
