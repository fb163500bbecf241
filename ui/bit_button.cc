#include "ui/bit_button.h"

#include "platform/window_classes.h"

namespace {

// A system colour index plus one: the face colour of buttons.
constexpr intptr_t kButtonFaceBrush = 15;
// The button's per-window data: its BitButton record.
constexpr int32_t kWindowExtraBytes = 8;

}  // namespace

bool BitButton::RegisterClass(HMODULE module) {
  module_ = module;
  platform::WindowClass window_class;
  window_class.name = kBitButtonClassName;
  window_class.style = platform::kRedrawOnHorizontalSize | platform::kRedrawOnVerticalSize;
  window_class.extra_bytes = kWindowExtraBytes;
  window_class.cursor = platform::Cursor::kArrow;
  window_class.background = kButtonFaceBrush;
  window_class.proc = &BitButton::WindowProc;
  return platform::RegisterWindowClass(module, window_class);
}

void BitButton::UnregisterClass() {
  platform::UnregisterWindowClass(kBitButtonClassName, module_);
}

// The dialogs draw their buttons themselves; the window takes no message of its own.
intptr_t BitButton::WindowProc(HWND, uint32_t, uintptr_t, intptr_t) {
  return 0;
}
