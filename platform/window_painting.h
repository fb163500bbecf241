#pragma once
// Painting of child windows. A window procedure paints when it receives kWindowPaint; what
// it draws is not shown on any screen but recorded as the window's picture, replaced at
// each paint, so that tests can see what was drawn.

#include <cstdint>
#include <vector>

#include "platform/resources.h"
#include "platform/win_types.h"
#include "platform/window_geometry.h"

namespace platform {

// One drawing step, in the window's client pixels.
struct PaintOperation {
  enum Kind { kFill, kAlphaBlend } kind = kFill;
  Rect rect;
  uint32_t colour = 0;             // kFill: 0x00BBGGRR
  const Bitmap* bitmap = nullptr;  // kAlphaBlend: drawn source over by its own alpha
  Rect source;                     // kAlphaBlend: the part of bitmap drawn into rect
};

// The colour of the faces of buttons, 0x00BBGGRR.
uint32_t ButtonFaceColour();

// Both add to the picture of window; nothing for a handle that is no live child window.
void FillWindowRect(HWND window, const Rect& rect, uint32_t colour);
void AlphaBlendBitmap(HWND window, const Rect& rect, const Bitmap& bitmap, const Rect& source);

// What window drew at its last paint; empty for a handle that is no live child window.
std::vector<PaintOperation> WindowPicture(HWND window);

}  // namespace platform
