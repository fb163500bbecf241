#pragma once
// Rectangles of windows and controls, and the conversions of dialog geometry: dialog units
// to pixels, and a dialog's client area to its outer window.
//
// A dialog template measures in dialog units: a horizontal unit is a quarter of the
// dialog font's average character width, a vertical unit an eighth of its height. The
// dialog font of this user interface is fixed at kDialogBaseUnitX x kDialogBaseUnitY
// pixels, whatever the screen's pixels per inch (a dialog that follows the screen scales
// its own controls). Conversions round halves away from zero.
//
// A dialog's outer window is its client area with a border of kDialogBorder pixels on
// every side and a caption of kDialogCaption pixels above.

#include <cstdint>

namespace platform {

struct Rect {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;

  int32_t width() const { return right - left; }
  int32_t height() const { return bottom - top; }
  // Left and top edges inside, right and bottom outside.
  bool Contains(int32_t x, int32_t y) const {
    return x >= left && x < right && y >= top && y < bottom;
  }
  friend bool operator==(const Rect&, const Rect&) = default;
};

inline constexpr int32_t kDialogBaseUnitX = 6;
inline constexpr int32_t kDialogBaseUnitY = 13;
inline constexpr int32_t kDialogBorder = 3;
inline constexpr int32_t kDialogCaption = 22;

// value x numerator / denominator, rounded half away from zero; denominator > 0.
int32_t MultiplyDivide(int32_t value, int32_t numerator, int32_t denominator);

// The rectangle in pixels of a rectangle in dialog units.
Rect DialogUnitsToPixels(const Rect& units);

// The outer rectangle of a dialog whose client area is client.
Rect ClientToOuterRect(const Rect& client);

}  // namespace platform
