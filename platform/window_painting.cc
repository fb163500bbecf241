/*
 * Records drawing as data: each drawing call fills in a PaintOperation, and Add appends it to the
 * picture of the window that PictureOf resolves. Operations stay in call order, and nothing here
 * clears a picture.
 */
#include "platform/window_painting.h"

#include "platform/child_window.h"
#include "platform/dialog_window.h"
#include "platform/live_windows.h"

namespace platform {
namespace {

std::vector<PaintOperation>* PictureOf(HWND window) {
  if (ChildWindow* child = FindChildWindow(window)) return &child->picture;
  // The cast itself checks nothing, so the handle must first be confirmed as a live dialog.
  if (IsLiveWindow(window, WindowKind::kDialog))
    return &static_cast<DialogWindow*>(window)->picture;
  return nullptr;
}

void Add(HWND window, PaintOperation operation) {
  if (std::vector<PaintOperation>* picture = PictureOf(window)) {
    picture->push_back(std::move(operation));
  }
}

}  // namespace

uint32_t ButtonFaceColour() {
  return 0x00F0F0F0;
}

uint32_t WindowTextColour() {
  return 0x00000000;
}

void FillWindowRect(HWND window, const Rect& rect, uint32_t colour) {
  PaintOperation fill;
  fill.kind = PaintOperation::kFill;
  fill.rect = rect;
  fill.colour = colour;
  Add(window, std::move(fill));
}

void AlphaBlendBitmap(HWND window, const Rect& rect, const Bitmap& bitmap, const Rect& source) {
  PaintOperation blend;
  blend.kind = PaintOperation::kAlphaBlend;
  blend.rect = rect;
  // Only the address is kept, so the bitmap must outlive the picture and any copy WindowPicture
  // hands out.
  blend.bitmap = &bitmap;
  blend.source = source;
  Add(window, std::move(blend));
}

void DrawWindowText(HWND window, const Rect& rect, const std::wstring& text, const Font& font,
                    uint32_t colour) {
  PaintOperation draw;
  draw.kind = PaintOperation::kText;
  draw.rect = rect;
  draw.colour = colour;
  draw.text = text;
  draw.font = font;
  Add(window, std::move(draw));
}

std::vector<PaintOperation> WindowPicture(HWND window) {
  const std::vector<PaintOperation>* picture = PictureOf(window);
  // Returned by value, so later painting does not change the list a caller holds.
  return picture != nullptr ? *picture : std::vector<PaintOperation>();
}

}  // namespace platform
