#pragma once
// Layout steps of the options dialog, in the dialog's client pixels. A control the dialog
// does not have is left alone.

#include <cstdint>

#include "platform/win_types.h"

// Moves the control id down by dy (up when negative).
void MoveControlVertically(HWND dialog, int32_t id, int32_t dy);
// Makes the options group taller by dy (shorter when negative).
void ResizeOptionsGroup(HWND dialog, int32_t dy);
// Makes the dialog's outer window taller by dy (shorter when negative).
void ResizeDialogHeight(HWND dialog, int32_t dy);
// Multiplies the control's position by scale, truncating, when scale lies in 1.0..2.0.
void ScaleControlPosition(HWND dialog, int32_t id, float scale);
// The pixels of a vertical distance of dialog units.
int32_t DialogUnitsToPixelsVertically(HWND dialog, int32_t units);
