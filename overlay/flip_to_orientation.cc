#include "overlay/flip_to_orientation.h"

#include "imageops/image_copies.h"
#include "imageops/pixel_formats.h"

void FlipToOrientation(HostFrame* frame, uint8_t top_down) {
  if (frame == nullptr || frame->pixels == nullptr || frame->stride <= 0 || frame->width <= 0 ||
      frame->height <= 0) {
    return;
  }
  const int32_t pixel_bytes = frame->format == kFormatBGRA8 || frame->format == kFormatARGB8   ? 4
                              : frame->format == kFormatBGRAF || frame->format == kFormatARGBF ? 16
                                                                                               : 0;
  // A stride too short for the row would make the mirror reach past the pixels.
  if (pixel_bytes == 0 || frame->bytes_per_pixel != pixel_bytes ||
      frame->stride / pixel_bytes < frame->width) {
    return;
  }
  ImageBuffer view;
  if (!view.AttachHostFrame(frame) || !FlipVertical(&view)) return;
  frame->top_down = top_down;
}
