#pragma once
// The dialog engine: modal dialogs from the templates of a resource library, run by the
// system's own dialog procedures. A dialog's window handle is its DialogWindow; the
// procedures work it through the functions below, the user-interface backend through
// DialogWindow's user actions.
//
// RunDialog builds the window from the template, its controls placed in pixels
// (window_geometry.h), and the backend shows it: it starts it (the procedure receives
// kDialogInit), lets the user press buttons, click check boxes and work the child windows
// (child_window.h) with the mouse and keys, and returns once the procedure has called
// EndDialog. The headless backend shows no dialog.

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/child_window.h"
#include "platform/dialog_template.h"
#include "platform/win_types.h"
#include "platform/window_geometry.h"

namespace platform {

using DialogProc = intptr_t (*)(HWND dialog, uint32_t message, uintptr_t wparam, intptr_t lparam);

enum DialogMessage : uint32_t {
  kDialogPaint = 0x000F,    // draw what the dialog draws itself (window_painting.h)
  kDialogInit = 0x0110,     // lparam: the parameter given to RunDialog
  kDialogCommand = 0x0111,  // wparam: the id of the control
};

inline constexpr int kDialogOk = 1;
inline constexpr int kDialogCancel = 2;
// What RunDialog answers when the template is missing or invalid, or nothing is shown.
inline constexpr intptr_t kDialogNotShown = -1;

// A child window as a dialog shows it.
struct ChildWindowState {
  std::string class_name;
  int id = 0;
  Rect rect;
  bool visible = false;
};

class DialogWindow {
 public:
  // contents in dialog units, as parsed; the dialog keeps them in pixels.
  DialogWindow(DialogTemplate contents, HWND parent, DialogProc proc, intptr_t param);
  ~DialogWindow();
  DialogWindow(const DialogWindow&) = delete;
  DialogWindow& operator=(const DialogWindow&) = delete;

  HWND handle() { return this; }
  HWND parent() const { return parent_; }
  // The title, the client area's size and the controls, in pixels.
  const DialogTemplate& contents() const { return contents_; }
  std::vector<ChildWindowState> ChildWindows() const;
  // The id of the control or child window that holds the focus; 0 for none.
  int focus() const { return focus_; }
  bool ended() const { return result_.has_value(); }
  intptr_t result() const { return result_.value_or(kDialogNotShown); }

  // Sends kDialogInit; once, before any user action.
  void Start();
  // The dialog is drawn: its picture is cleared, then it receives kDialogPaint.
  void Paint();
  // The user presses a button: kDialogCommand with its id (also for ids the template
  // lacks, as a key does for OK and Cancel). Nothing once the dialog has ended.
  void Press(int id);
  // The user clicks a visible check box: its state flips, then as Press.
  void Click(int id);
  // The user works the left mouse button at (x, y) of the dialog's client pixels: the
  // capturing window, else the topmost visible child window there, receives it.
  void MouseDown(int32_t x, int32_t y);
  void MouseUp(int32_t x, int32_t y);
  void MouseMove(int32_t x, int32_t y);
  // A key for the child window that holds the focus.
  void KeyDown(uintptr_t key);

  // The engine's side, for the functions below and child_window.h.
  DialogTemplate& contents() { return contents_; }
  DialogControl* Control(int id);
  ChildWindow* Child(int id);
  HWND Adopt(std::unique_ptr<ChildWindow> child);
  void SetFocusTo(int id);
  void Post(int id) { posted_.push_back(id); }
  void End(intptr_t result) { result_ = result; }
  intptr_t data = 0;
  std::vector<PaintOperation> picture;

 private:
  ChildWindow* ChildAt(int32_t x, int32_t y);
  void SendMouse(uint32_t message, int32_t x, int32_t y);
  void DeliverPosted();

  DialogTemplate contents_;
  HWND parent_;
  DialogProc proc_;
  intptr_t param_;
  std::optional<intptr_t> result_;
  std::vector<std::unique_ptr<ChildWindow>> children_;
  int focus_ = 0;
  std::deque<int> posted_;
  ChildWindow* under_pointer_ = nullptr;
};

// Runs the dialog template_id of module over parent with proc; the value the procedure
// gave EndDialog, or kDialogNotShown.
intptr_t RunDialog(HMODULE module, uint32_t template_id, HWND parent, DialogProc proc,
                   intptr_t param);

// For dialog procedures. Every one does nothing (false, 0) for a handle that is no live
// dialog or an id that is no control of it. The functions that take an id serve the
// template's controls and the dialog's child windows alike.
bool EndDialog(HWND dialog, intptr_t result);
void SetDialogData(HWND dialog, intptr_t data);
intptr_t DialogData(HWND dialog);
bool SetDialogTitle(HWND dialog, const std::wstring& title);
bool SetDialogItemText(HWND dialog, int id, const std::wstring& text);
// The control's text, at most max_length characters of it; empty when there is none.
std::wstring GetDialogItemText(HWND dialog, int id, size_t max_length);
bool SetDialogItemChecked(HWND dialog, int id, bool checked);
bool IsDialogItemChecked(HWND dialog, int id);
bool ShowDialogItem(HWND dialog, int id, bool visible);
bool IsDialogItemVisible(HWND dialog, int id);
// In the dialog's client pixels.
bool GetDialogItemRect(HWND dialog, int id, Rect* out);
bool SetDialogItemRect(HWND dialog, int id, const Rect& rect);
bool SetDialogItemFocus(HWND dialog, int id);
// kDialogCommand with id for the dialog's procedure, once the current user action has
// been handled.
bool PostDialogCommand(HWND dialog, int id);
// The dialog's client area, (0, 0) to its size in pixels.
bool GetDialogClientRect(HWND dialog, Rect* out);
// Resizes the dialog's outer window (ClientToOuterRect) to width x height pixels; the
// client area follows, never below 0.
bool SetDialogWindowSize(HWND dialog, int32_t width, int32_t height);
// rect from the dialog's units to its pixels.
bool MapDialogRect(HWND dialog, Rect* rect);

}  // namespace platform
