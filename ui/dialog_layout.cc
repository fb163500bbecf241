#include "ui/dialog_layout.h"

#include "platform/dialog_window.h"
#include "resources/resource_ids.h"

namespace {

// The control moved down by dy and made taller by dh.
void ChangeControl(HWND dialog, int32_t id, int32_t dy, int32_t dh) {
  platform::Rect rect;
  if (!platform::GetDialogItemRect(dialog, id, &rect)) return;
  rect.top += dy;
  rect.bottom += dy + dh;
  platform::SetDialogItemRect(dialog, id, rect);
}

}  // namespace

void MoveControlVertically(HWND dialog, int32_t id, int32_t dy) {
  ChangeControl(dialog, id, dy, 0);
}

void ResizeOptionsGroup(HWND dialog, int32_t dy) {
  ChangeControl(dialog, kOptionsOptionsGroup, 0, dy);
}

void ResizeDialogHeight(HWND dialog, int32_t dy) {
  platform::Rect client;
  if (!platform::GetDialogClientRect(dialog, &client)) return;
  const platform::Rect outer = platform::ClientToOuterRect(client);
  platform::SetDialogWindowSize(dialog, outer.width(), outer.height() + dy);
}

void ScaleControlPosition(HWND dialog, int32_t id, float scale) {
  platform::Rect rect;
  if (!(scale >= 1.0f && scale <= 2.0f) || !platform::GetDialogItemRect(dialog, id, &rect)) return;
  const int32_t left = static_cast<int32_t>(static_cast<float>(rect.left) * scale);
  const int32_t top = static_cast<int32_t>(static_cast<float>(rect.top) * scale);
  platform::SetDialogItemRect(dialog, id, {left, top, left + rect.width(), top + rect.height()});
}

int32_t DialogUnitsToPixelsVertically(HWND dialog, int32_t units) {
  platform::Rect rect{0, 0, 0, units};
  return platform::MapDialogRect(dialog, &rect) ? rect.bottom : 0;
}
