#pragma once
// BitButton: the bitmap push button of the product's dialogs, a child window of the class
// "Zorvane BitButton". It shows one of the three frames of its bitmap (stacked top to
// bottom, with alpha) as it follows the mouse and the focus, and a click (the left button
// released over it, or Space or Return while it has the focus) posts the command of its
// id to its dialog. The product manager registers the class for the module that holds the
// dialogs and owns one button, which each dialog attaches to its own window.

#include <cstdint>

#include "platform/resources.h"
#include "platform/win_types.h"
#include "platform/window_geometry.h"

inline constexpr char kBitButtonClassName[] = "Zorvane BitButton";

class BitButton {
 public:
  enum State : uint32_t {
    kNormal = 0,
    kHover = 1,
    kPressed = 2,
    kPressedOutside = 3,  // pressed, and the pointer has left the button since
  };
  static constexpr int kControlId = 232;
  // The size of a button without a bitmap.
  static constexpr int32_t kDefaultWidth = 74;
  static constexpr int32_t kDefaultHeight = 32;

  BitButton() = default;
  BitButton(const BitButton&) = delete;
  BitButton& operator=(const BitButton&) = delete;

  // Remembers module and registers the class for it; true when the class was registered.
  bool RegisterClass(HMODULE module);
  // Unregisters the class for the module remembered at registration.
  void UnregisterClass();
  // Creates the button's window in parent with its top-left corner at (x, y), of the
  // class registered for the remembered module, and attaches it.
  void Create(HWND parent, const platform::Bitmap* bitmap, int32_t x, int32_t y);
  // Takes the child window kControlId of parent as the button (nothing more without one):
  // sizes it to a frame of bitmap (its width and a third of its height), or to
  // kDefaultWidth x kDefaultHeight without one, and shows it.
  void Attach(HWND parent, const platform::Bitmap* bitmap);

  // A disabled button posts no click and always shows frame 0.
  void SetEnabled(bool enabled) { enabled_ = enabled; }
  bool enabled() const { return enabled_; }
  State state() const { return state_; }
  HWND window() const { return window_; }
  // The frame of the bitmap that a paint shows now.
  uint32_t PaintedFrame() const;

 private:
  static intptr_t WindowProc(HWND window, uint32_t message, uintptr_t wparam, intptr_t lparam);
  intptr_t Handle(uint32_t message, uintptr_t wparam, intptr_t lparam);
  void MoveTo(State state);
  void Paint();

  HWND parent_ = nullptr;
  int control_id_ = 0;
  const platform::Bitmap* bitmap_ = nullptr;
  platform::Rect client_;
  HWND window_ = nullptr;
  State state_ = kNormal;
  bool enabled_ = true;
  HMODULE module_ = nullptr;
};
