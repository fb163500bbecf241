#pragma once
// Child windows: windows of a registered class (window_classes.h) inside a dialog, run by
// the class's window procedure. The dialog engine hands them the user's mouse and keys
// (dialog_window.h); a child window lives until its dialog is destroyed.
//
// One window at a time holds the focus within its dialog, and one window in the process
// may capture the mouse: it then receives every mouse message of its dialog, wherever the
// pointer is. A window may ask to be told once when the pointer leaves it.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/win_types.h"
#include "platform/window_classes.h"
#include "platform/window_geometry.h"
#include "platform/window_painting.h"

namespace platform {

class DialogWindow;

// The messages of a window procedure.
enum WindowMessage : uint32_t {
  kWindowSetFocus = 0x0007,   // the window has received the focus
  kWindowKillFocus = 0x0008,  // the window has lost the focus
  kWindowPaint = 0x000F,      // draw the window (window_painting.h)
  kWindowKeyDown = 0x0100,    // wparam: the key
  kWindowCommand = 0x0111,    // wparam: the id of the control
  // lparam of the mouse messages: the pointer in the window's client pixels, x in the low
  // 16 bits and y in the next 16, each as an unsigned 16-bit number.
  kWindowMouseMove = 0x0200,
  kWindowMouseDown = 0x0201,  // the left button
  kWindowMouseUp = 0x0202,
  kWindowCaptureChanged = 0x0215,  // the window has lost the mouse capture
  kWindowMouseLeave = 0x02A3,      // the pointer has left the window (TrackMouseLeave)
};

enum Key : uintptr_t { kKeyReturn = 0x0D, kKeySpace = 0x20 };

// The lparam of a mouse message at (x, y).
intptr_t MousePoint(int32_t x, int32_t y);

class ChildWindow {
 public:
  ChildWindow(const WindowClass& window_class, DialogWindow* dialog, int id, const Rect& rect);
  ~ChildWindow();
  ChildWindow(const ChildWindow&) = delete;
  ChildWindow& operator=(const ChildWindow&) = delete;

  HWND handle() { return this; }
  int id() const { return id_; }
  DialogWindow* dialog() const { return dialog_; }
  const std::string& class_name() const { return class_.name; }
  intptr_t Send(uint32_t message, uintptr_t wparam, intptr_t lparam);

  Rect rect;  // in the dialog's client pixels
  bool visible = false;
  bool tracking_leave = false;
  std::vector<uint8_t> extra;  // the class's extra bytes, zero at creation
  std::vector<PaintOperation> picture;

 private:
  WindowClass class_;
  DialogWindow* dialog_;
  int id_;
};

// The child window of a handle; null for a handle that is no live child window.
ChildWindow* FindChildWindow(HWND window);

// A hidden window of the class registered under class_name for module, in dialog, with id
// at rect (the dialog's client pixels); null when the class or the dialog is missing.
HWND CreateChildWindow(const std::string& class_name, HMODULE module, HWND dialog, int id,
                       const Rect& rect);

// Every function below does nothing (false, 0, null) for a handle that is no live child
// window.
intptr_t SendWindowMessage(HWND window, uint32_t message, uintptr_t wparam, intptr_t lparam);
// What a window procedure answers for a message it leaves alone: 0.
intptr_t DefaultWindowProc(HWND window, uint32_t message, uintptr_t wparam, intptr_t lparam);
// The pointer-sized value at offset of the class's extra bytes; false when it does not
// fit in them.
bool SetWindowExtra(HWND window, size_t offset, intptr_t value);
intptr_t WindowExtra(HWND window, size_t offset);
// The child window of dialog with id; null when there is none.
HWND DialogChildWindow(HWND dialog, int id);
HWND WindowDialog(HWND window);
// In the dialog's client pixels.
bool GetWindowRect(HWND window, Rect* out);
bool SetWindowRect(HWND window, const Rect& rect);
bool ShowWindow(HWND window, bool visible);
bool IsWindowVisible(HWND window);
// The window's own client area: (0, 0) to its size.
Rect WindowClientRect(HWND window);
// The window draws itself now: its picture is cleared, then it receives kWindowPaint.
void RepaintWindow(HWND window);
// Moves the focus within the window's dialog to it (kWindowKillFocus to the window that
// had it, then kWindowSetFocus to this one).
bool SetFocus(HWND window);
bool HasFocus(HWND window);
// Takes the mouse capture from any other window (which receives kWindowCaptureChanged).
bool SetCapture(HWND window);
// The window holding the capture loses it and receives kWindowCaptureChanged.
void ReleaseCapture();
HWND CaptureWindow();
// kWindowMouseLeave once when the pointer next leaves the window.
bool TrackMouseLeave(HWND window);

}  // namespace platform
