/*
 * Works in plain integer arithmetic: each dialog unit conversion goes through MultiplyDivide,
 * while the outer rectangle only shifts edges.
 */
#include "platform/window_geometry.h"

namespace platform {

int32_t MultiplyDivide(int32_t value, int32_t numerator, int32_t denominator) {
  const int64_t product = static_cast<int64_t>(value) * numerator;
  const int64_t half = denominator / 2;
  // Integer division truncates toward zero, so a negative product is negated, rounded and negated
  // back: -3 x 6 / 4 gives -((18 + 2) / 4) = -5.
  return static_cast<int32_t>(product >= 0 ? (product + half) / denominator
                                           : -((-product + half) / denominator));
}

Rect DialogUnitsToPixels(const Rect& units) {
  return {MultiplyDivide(units.left, kDialogBaseUnitX, 4),
          MultiplyDivide(units.top, kDialogBaseUnitY, 8),
          MultiplyDivide(units.right, kDialogBaseUnitX, 4),
          MultiplyDivide(units.bottom, kDialogBaseUnitY, 8)};
}

Rect ClientToOuterRect(const Rect& client) {
  return {client.left - kDialogBorder, client.top - kDialogBorder - kDialogCaption,
          client.right + kDialogBorder, client.bottom + kDialogBorder};
}

}  // namespace platform
