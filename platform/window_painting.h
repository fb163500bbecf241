#pragma once
// Painting of child windows and dialogs. A window procedure paints when it receives
// kWindowPaint, a dialog procedure when it receives kDialogPaint; what they draw is not
// shown on any screen but recorded as the window's picture, replaced at each paint, so
// that tests can see what was drawn.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/resources.h"
#include "platform/win_types.h"
#include "platform/window_geometry.h"

namespace platform {

// A font asked for by its face name; the height counts pixels (negative: of the
// characters alone, without the line's leading), the weight 100..900 (400 regular).
struct Font {
  std::wstring face;
  int32_t height = 0;
  int32_t weight = 400;
  bool truetype_only = false;
  bool antialiased = false;
};

// One drawing step, in the client pixels of the window or dialog.
struct PaintOperation {
  enum Kind { kFill, kAlphaBlend, kText } kind = kFill;
  Rect rect;
  uint32_t colour = 0;             // kFill, kText: 0x00BBGGRR
  const Bitmap* bitmap = nullptr;  // kAlphaBlend: drawn source over by its own alpha
  Rect source;                     // kAlphaBlend: the part of bitmap drawn into rect
  std::wstring text;               // kText: wrapped at word breaks within rect
  Font font;                       // kText
};

// The colours of the faces of buttons and of window texts, 0x00BBGGRR.
uint32_t ButtonFaceColour();
uint32_t WindowTextColour();

// Each adds to the picture of window, a child window or a dialog; nothing for a handle
// that is neither.
void FillWindowRect(HWND window, const Rect& rect, uint32_t colour);
void AlphaBlendBitmap(HWND window, const Rect& rect, const Bitmap& bitmap, const Rect& source);
// text on a transparent background, wrapped at word breaks within rect.
void DrawWindowText(HWND window, const Rect& rect, const std::wstring& text, const Font& font,
                    uint32_t colour);

// What window drew at its last paint; empty for a handle that is no live window.
std::vector<PaintOperation> WindowPicture(HWND window);

}  // namespace platform
