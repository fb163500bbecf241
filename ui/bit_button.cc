#include "ui/bit_button.h"

#include "framework/static_init_order.h"
#include "platform/child_window.h"
#include "platform/dialog_window.h"
#include "platform/window_classes.h"
#include "platform/window_painting.h"

namespace {

// A system colour index plus one: the face colour of buttons.
constexpr intptr_t kButtonFaceBrush = 15;
// The button's per-window data: its BitButton record.
constexpr int32_t kWindowExtraBytes = 8;
// The size of a window before it is attached.
constexpr int32_t kCreatedSide = 10;

// The face colour is taken once, when the library is loaded.
struct PaintDefaults {
  uint32_t face_colour = platform::ButtonFaceColour();
};
const PaintDefaults paint_defaults __attribute__((init_priority(kInitBitButton)));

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

void BitButton::Create(HWND parent, const platform::Bitmap* bitmap, int32_t x, int32_t y) {
  const HWND window = platform::CreateChildWindow(kBitButtonClassName, module_, parent, kControlId,
                                                  {x, y, x + kCreatedSide, y + kCreatedSide});
  platform::ShowWindow(window, true);
  Attach(parent, bitmap);
}

void BitButton::Attach(HWND parent, const platform::Bitmap* bitmap) {
  parent_ = parent;
  control_id_ = kControlId;
  bitmap_ = bitmap;
  window_ = platform::DialogChildWindow(parent, kControlId);
  if (window_ == nullptr) return;
  state_ = kNormal;
  platform::SetWindowExtra(window_, 0, reinterpret_cast<intptr_t>(this));
  platform::Rect rect;
  platform::GetWindowRect(window_, &rect);
  rect.right =
      rect.left + (bitmap != nullptr ? static_cast<int32_t>(bitmap->width) : kDefaultWidth);
  rect.bottom =
      rect.top + (bitmap != nullptr ? static_cast<int32_t>(bitmap->height / 3) : kDefaultHeight);
  platform::SetWindowRect(window_, rect);
  platform::ShowWindow(window_, true);
  client_ = platform::WindowClientRect(window_);
}

uint32_t BitButton::PaintedFrame() const {
  if (!enabled_) return 0;
  if (platform::HasFocus(window_)) return 1;
  switch (state_) {
    case kNormal:
      return 2;
    case kHover:
    case kPressedOutside:
      return 1;
    case kPressed:
      return 0;
  }
  return 0;
}

intptr_t BitButton::WindowProc(HWND window, uint32_t message, uintptr_t wparam, intptr_t lparam) {
  auto* button = reinterpret_cast<BitButton*>(platform::WindowExtra(window, 0));
  if (button == nullptr) return platform::DefaultWindowProc(window, message, wparam, lparam);
  return button->Handle(message, wparam, lparam);
}

void BitButton::MoveTo(State state) {
  state_ = state;
  platform::RepaintWindow(window_);
}

intptr_t BitButton::Handle(uint32_t message, uintptr_t wparam, intptr_t lparam) {
  switch (message) {
    case platform::kWindowMouseDown:
      platform::SetFocus(window_);
      state_ = kPressed;
      platform::SetCapture(window_);
      platform::RepaintWindow(window_);
      return 0;
    case platform::kWindowMouseUp:
      if (state_ == kPressed) {
        MoveTo(kHover);
        if (enabled_) platform::PostDialogCommand(parent_, control_id_);
      } else if (state_ == kPressedOutside) {
        state_ = kNormal;
      }
      platform::ReleaseCapture();
      platform::RepaintWindow(window_);
      return 0;
    case platform::kWindowMouseMove: {
      const int32_t x = static_cast<int32_t>(lparam & 0xFFFF);
      const int32_t y = static_cast<int32_t>((lparam >> 16) & 0xFFFF);
      const bool inside = client_.Contains(x, y);
      if (state_ == kNormal && inside) {
        MoveTo(kHover);
        platform::TrackMouseLeave(window_);
      } else if (state_ == kHover && !inside) {
        MoveTo(kNormal);
      } else if (state_ == kPressed && !inside) {
        MoveTo(kPressedOutside);
      } else if (state_ == kPressedOutside && inside) {
        MoveTo(kPressed);
      }
      return 0;
    }
    case platform::kWindowMouseLeave:
      if (state_ == kHover) MoveTo(kNormal);
      return 0;
    case platform::kWindowCaptureChanged:
      MoveTo(kNormal);
      return 0;
    case platform::kWindowKeyDown:
      if (wparam == platform::kKeySpace || wparam == platform::kKeyReturn) {
        Handle(platform::kWindowMouseDown, 0, 0);
        Handle(platform::kWindowMouseUp, 0, 0);
      }
      return 0;
    case platform::kWindowCommand:
      return 0;
    case platform::kWindowSetFocus:
    case platform::kWindowKillFocus:
      platform::RepaintWindow(window_);
      return platform::DefaultWindowProc(window_, message, wparam, lparam);
    case platform::kWindowPaint:
      Paint();
      return 0;
    default:
      return platform::DefaultWindowProc(window_, message, wparam, lparam);
  }
}

void BitButton::Paint() {
  platform::FillWindowRect(window_, client_, paint_defaults.face_colour);
  if (bitmap_ == nullptr) return;
  const int32_t top = static_cast<int32_t>(PaintedFrame()) * client_.height();
  platform::AlphaBlendBitmap(window_, client_, *bitmap_,
                             {0, top, client_.width(), top + client_.height()});
}
