#include "overlay/render_media.h"

#include <GL/gl.h>

#include <cstring>

#include "imageops/format_conversion.h"
#include "imageops/resize.h"
#include "overlay/flip_to_orientation.h"
#include "overlay/media_cache.h"

ImageBuffer* ReadMediaPicture(const ZVUnicodeString& path, const FrameInfo* info,
                              const ImageBuffer& source, MemoryAllocator* allocator,
                              ImageBuffer* resized, ImageBuffer* converted) {
  ImageBuffer media;
  if (!MediaCache::Instance()->GetFrame(path, info, &media)) return nullptr;
  if (!resized->Allocate(source.width, source.height, media.bytes_per_pixel, allocator,
                         media.format, media.top_down)) {
    return nullptr;
  }
  // A frame of the source's size needs no scaling (the cubic scale would give its pixels
  // back): its rows are copied straight into the source's row order.
  if (media.width == source.width && media.height == source.height &&
      media.bytes_per_pixel == resized->bytes_per_pixel) {
    const bool mirrored = media.top_down != source.top_down;
    const size_t row_bytes = static_cast<size_t>(media.width) * media.bytes_per_pixel;
    for (int32_t y = 0; y < media.height; ++y)
      std::memcpy(resized->Row(y), media.Row(mirrored ? media.height - 1 - y : y), row_bytes);
    resized->top_down = source.top_down;
  } else {
    ResizeImage(&media, resized);
  }
  ImageBuffer* picture = resized;
  if (converted != nullptr && media.format != source.format) {
    if (!converted->Allocate(source.width, source.height, source.bytes_per_pixel, allocator,
                             source.format, resized->top_down)) {
      return nullptr;
    }
    ConvertFormat(resized, converted);
    resized->Release();
    picture = converted;
  }
  // The rows are compared in memory order: a source seen from its last row (a host frame
  // of negative stride) has the opposite flag of its host frame.
  if (picture->top_down != source.top_down) {
    HostFrame frame;
    picture->ToHostFrame(&frame);
    FlipToOrientation(&frame, source.top_down);
    picture->top_down = frame.top_down;
  }
  return picture;
}

bool DrawMediaPicture(const ZVUnicodeString& path, const FrameInfo* info, GPUPassHelper& passes,
                      GPUFrame* target) {
  ImageBuffer media;
  if (!MediaCache::Instance()->GetFrame(path, info, &media)) return false;
  GPUHelper* helper = passes.helper();
  GPUFrame texture{};
  if (!helper->CreateTexture(&texture, media.width, media.height, media.format, media.data,
                             media.stride)) {
    return false;
  }
  texture.orientation = media.top_down;
  const bool mirrored = media.top_down != target->orientation;
  if (mirrored) {
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glScalef(1.0f, -1.0f, 1.0f);
  }
  passes.ScaledCopy(&texture, target);
  if (mirrored) glPopMatrix();
  helper->ReleaseTexture(&texture);
  return true;
}
