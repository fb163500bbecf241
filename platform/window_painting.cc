#include "platform/window_painting.h"

#include "platform/child_window.h"

namespace platform {
uint32_t ButtonFaceColour() {
  return 0x00F0F0F0;
}

void FillWindowRect(HWND window, const Rect& rect, uint32_t colour) {
  PaintOperation fill;
  fill.kind = PaintOperation::kFill;
  fill.rect = rect;
  fill.colour = colour;
  if (ChildWindow* child = FindChildWindow(window)) child->picture.push_back(fill);
}

void AlphaBlendBitmap(HWND window, const Rect& rect, const Bitmap& bitmap, const Rect& source) {
  PaintOperation blend;
  blend.kind = PaintOperation::kAlphaBlend;
  blend.rect = rect;
  blend.bitmap = &bitmap;
  blend.source = source;
  if (ChildWindow* child = FindChildWindow(window)) child->picture.push_back(blend);
}

std::vector<PaintOperation> WindowPicture(HWND window) {
  const ChildWindow* child = FindChildWindow(window);
  return child != nullptr ? child->picture : std::vector<PaintOperation>();
}

}  // namespace platform
