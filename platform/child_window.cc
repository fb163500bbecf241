/*
 * Implements child windows behind opaque handles. Each window registers itself as live when built,
 * and the handle functions look it up there before touching it, so a stale handle gives a neutral
 * result. Messages go straight to the class's window procedure as ordinary calls, and the
 * procedure may call back into these functions before the call returns. Focus is kept by the
 * dialog, while the mouse capture is one variable shared by the whole process.
 */
#include "platform/child_window.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "platform/dialog_window.h"
#include "platform/live_windows.h"

namespace platform {
namespace {

// The user interface runs on one thread: the capture is the process's.
HWND captured = nullptr;

}  // namespace

ChildWindow* FindChildWindow(HWND window) {
  // The handle carries no type, so the cast is valid only after the registry confirms the kind.
  return IsLiveWindow(window, WindowKind::kChild) ? static_cast<ChildWindow*>(window) : nullptr;
}

// Negative coordinates wrap to 16 bits: (-1, 5) becomes 0x0005FFFF.
intptr_t MousePoint(int32_t x, int32_t y) {
  return static_cast<intptr_t>((static_cast<uint32_t>(x) & 0xFFFF) |
                               ((static_cast<uint32_t>(y) & 0xFFFF) << 16));
}

// The class is copied into the window, and a negative extra_bytes counts as 0.
ChildWindow::ChildWindow(const WindowClass& window_class, DialogWindow* dialog, int id,
                         const Rect& rect)
    : rect(rect),
      extra(static_cast<size_t>(std::max(window_class.extra_bytes, 0))),
      class_(window_class),
      dialog_(dialog),
      id_(id) {
  AddLiveWindow(this, WindowKind::kChild);
}

ChildWindow::~ChildWindow() {
  RemoveLiveWindow(this);
  // A destroyed window must not stay the capture holder; it gets no kWindowCaptureChanged here.
  if (captured == this) captured = nullptr;
}

intptr_t ChildWindow::Send(uint32_t message, uintptr_t wparam, intptr_t lparam) {
  return class_.proc(this, message, wparam, lparam);
}

HWND CreateChildWindow(const std::string& class_name, HMODULE module, HWND dialog, int id,
                       const Rect& rect) {
  WindowClass window_class;
  if (!IsLiveWindow(dialog, WindowKind::kDialog) ||
      !FindWindowClass(class_name, module, &window_class)) {
    return nullptr;
  }
  auto* owner = static_cast<DialogWindow*>(dialog);
  // The dialog takes ownership of the window, and the caller receives only a handle.
  return owner->Adopt(std::make_unique<ChildWindow>(window_class, owner, id, rect));
}

intptr_t SendWindowMessage(HWND window, uint32_t message, uintptr_t wparam, intptr_t lparam) {
  ChildWindow* child = FindChildWindow(window);
  return child != nullptr ? child->Send(message, wparam, lparam) : 0;
}

intptr_t DefaultWindowProc(HWND, uint32_t, uintptr_t, intptr_t) {
  return 0;
}

bool SetWindowExtra(HWND window, size_t offset, intptr_t value) {
  ChildWindow* child = FindChildWindow(window);
  // The offset is tested first so that the subtraction cannot wrap. With 16 extra bytes, offset 8
  // fits an 8-byte value, but offset 12 leaves 4 bytes and is refused.
  if (child == nullptr || offset > child->extra.size() ||
      child->extra.size() - offset < sizeof value) {
    return false;
  }
  // Copied bytewise because the offset need not be aligned for an intptr_t.
  std::memcpy(child->extra.data() + offset, &value, sizeof value);
  return true;
}

intptr_t WindowExtra(HWND window, size_t offset) {
  const ChildWindow* child = FindChildWindow(window);
  intptr_t value = 0;
  if (child == nullptr || offset > child->extra.size() ||
      child->extra.size() - offset < sizeof value) {
    return 0;
  }
  std::memcpy(&value, child->extra.data() + offset, sizeof value);
  return value;
}

HWND DialogChildWindow(HWND dialog, int id) {
  if (!IsLiveWindow(dialog, WindowKind::kDialog)) return nullptr;
  ChildWindow* child = static_cast<DialogWindow*>(dialog)->Child(id);
  return child != nullptr ? child->handle() : nullptr;
}

HWND WindowDialog(HWND window) {
  const ChildWindow* child = FindChildWindow(window);
  return child != nullptr ? child->dialog()->handle() : nullptr;
}

bool GetWindowRect(HWND window, Rect* out) {
  const ChildWindow* child = FindChildWindow(window);
  if (child == nullptr || out == nullptr) return false;
  *out = child->rect;
  return true;
}

bool SetWindowRect(HWND window, const Rect& rect) {
  ChildWindow* child = FindChildWindow(window);
  if (child == nullptr) return false;
  // Only the stored rectangle changes; no message is sent and nothing is repainted.
  child->rect = rect;
  return true;
}

bool ShowWindow(HWND window, bool visible) {
  ChildWindow* child = FindChildWindow(window);
  if (child == nullptr) return false;
  child->visible = visible;
  return true;
}

bool IsWindowVisible(HWND window) {
  const ChildWindow* child = FindChildWindow(window);
  return child != nullptr && child->visible;
}

Rect WindowClientRect(HWND window) {
  const ChildWindow* child = FindChildWindow(window);
  return child != nullptr ? Rect{0, 0, child->rect.width(), child->rect.height()} : Rect{};
}

void RepaintWindow(HWND window) {
  ChildWindow* child = FindChildWindow(window);
  if (child == nullptr) return;
  // Without this, the operations of the previous painting would stay in front of the new ones.
  child->picture.clear();
  child->Send(kWindowPaint, 0, 0);
}

bool SetFocus(HWND window) {
  ChildWindow* child = FindChildWindow(window);
  if (child == nullptr) return false;
  child->dialog()->SetFocusTo(child->id());
  return true;
}

bool HasFocus(HWND window) {
  const ChildWindow* child = FindChildWindow(window);
  return child != nullptr && child->dialog()->focus() == child->id();
}

bool SetCapture(HWND window) {
  if (FindChildWindow(window) == nullptr) return false;
  const HWND previous = captured;
  // The new holder is stored before the old one is told, so a procedure that calls CaptureWindow
  // during the message already sees the change. Capturing again with the same window sends
  // nothing.
  captured = window;
  if (previous != nullptr && previous != window) {
    SendWindowMessage(previous, kWindowCaptureChanged, 0, 0);
  }
  return true;
}

void ReleaseCapture() {
  const HWND previous = captured;
  // Cleared before the message, so the procedure that receives it finds no holder and can take the
  // capture again without this function undoing it.
  captured = nullptr;
  SendWindowMessage(previous, kWindowCaptureChanged, 0, 0);
}

HWND CaptureWindow() {
  return captured;
}

bool TrackMouseLeave(HWND window) {
  ChildWindow* child = FindChildWindow(window);
  if (child == nullptr) return false;
  // A request flag only: asking twice before the pointer leaves is the same as asking once.
  child->tracking_leave = true;
  return true;
}

}  // namespace platform
