/*
 * Carries a scope panel from blank canvas to the caller's image. AllocateGrey supplies the grey
 * surfaces, ComposePanel layers plot and graticule on a canvas, and FinishCanvas, which comes
 * last, fits the result to the target. Failures are quiet after allocation: FinishCanvas returns
 * without a status.
 */
#include "effects/color/scope_panel.h"

#include "effects/color/scope_plots.h"
#include "imageops/compositing.h"
#include "imageops/format_conversion.h"
#include "imageops/image_copies.h"
#include "imageops/resize.h"

namespace scope {

namespace {

// The pixel size is checked against the format too: four one-byte samples make 4, four floats make
// 16.
bool IsWritableTarget(const ImageBuffer& target) {
  switch (target.format) {
    case kFormatBGRA8:
    case kFormatARGB8:
      return target.IsUsable() && target.bytes_per_pixel == 4;
    case kFormatBGRAF:
    case kFormatARGBF:
      return target.IsUsable() && target.bytes_per_pixel == 16;
    default:
      return false;
  }
}

}  // namespace

bool AllocateGrey(ImageBuffer& image, int32_t width, int32_t height, MemoryAllocator* allocator) {
  if (width < 1 || height < 1 || !image.Allocate(width, height, 4, allocator, kFormatBGRA8, 0)) {
    image.Release();
    return false;
  }
  FillImage(&image, kScopeGrey);
  return true;
}

void ComposePanel(const ImageBuffer* plot, ImageBuffer& canvas, const int32_t area[4],
                  const ScopeBackground& background) {
  if (plot != nullptr) {
    // The view shares the canvas's memory, so the resize writes straight into the canvas. The area
    // must be non-negative, since the casts would turn -1 into a huge offset.
    ImageBuffer view;
    view.AttachSubRect(canvas, static_cast<uint32_t>(area[0]), static_cast<uint32_t>(area[1]),
                       static_cast<uint32_t>(area[2]), static_cast<uint32_t>(area[3]), 0);
    ResizeImage(plot, &view);
  }
  ImageBuffer graticule;
  // The cast only satisfies Attach; the picture is constant data and must stay a source, never a
  // destination.
  graticule.Attach(const_cast<uint8_t*>(background.pixels), background.width, background.height,
                   background.stride, 4, kFormatBGRA8, 0);
  // Composed after the plot so that lines and labels lie over the dots.
  AlphaCompositeImages(&graticule, &canvas, &canvas, 0);
}

void FinishCanvas(const ImageBuffer& canvas, ImageBuffer& target, MemoryAllocator* allocator,
                  int16_t field_code) {
  if (!canvas.IsUsable() || !IsWritableTarget(target)) return;
  ImageBuffer rows;
  // A canvas of one row has no second field, and halving its height would give zero rows.
  if (field_code == 3 || canvas.height < 2) {
    rows.AttachCopy(canvas);
  } else {
    // Field 1 is the first canvas row of a bottom-up target, field 2 the second, and the
    // other way round for a top-down one; any other code stays within the canvas.
    int32_t first = target.top_down ? 2 - field_code : field_code - 1;
    first = first == 1 ? 1 : 0;
    // Doubling the stride skips the other field without copying; an odd height such as 669 gives
    // 334 rows.
    rows.Attach(canvas.Row(first), canvas.width, canvas.height / 2, 2 * canvas.stride,
                canvas.bytes_per_pixel, canvas.format, 0);
  }
  if (target.format == kFormatBGRA8) {
    ResizeImage(&rows, &target);
  } else {
    // Scaling happens in the canvas's format at the target's size, leaving the conversion a
    // pixel-for-pixel step.
    ImageBuffer scaled;
    if (!scaled.Allocate(target.width, target.height, rows.bytes_per_pixel, allocator, rows.format,
                         rows.top_down)) {
      return;
    }
    ResizeImage(&rows, &scaled);
    ConvertFormat(&scaled, &target);
  }
  if (target.top_down != rows.top_down) FlipVertical(&target);
}

}  // namespace scope
