#pragma once
// The dialog engine: modal dialogs from the templates of a resource library, run by the
// system's own dialog procedures. A dialog's window handle is its DialogWindow; the
// procedures work it through the functions below, the user-interface backend through
// DialogWindow's user actions.
//
// RunDialog builds the window from the template, and the backend shows it: it starts it
// (the procedure receives kDialogInit), lets the user press buttons and click check boxes
// (kDialogCommand with the control's id), and returns once the procedure has called
// EndDialog. The headless backend shows no dialog.

#include <cstdint>
#include <optional>

#include "platform/dialog_template.h"
#include "platform/win_types.h"

namespace platform {

using DialogProc = intptr_t (*)(HWND dialog, uint32_t message, uintptr_t wparam, intptr_t lparam);

enum DialogMessage : uint32_t {
  kDialogInit = 0x0110,     // lparam: the parameter given to RunDialog
  kDialogCommand = 0x0111,  // wparam: the id of the control
};

inline constexpr int kDialogOk = 1;
inline constexpr int kDialogCancel = 2;
// What RunDialog answers when the template is missing or invalid, or nothing is shown.
inline constexpr intptr_t kDialogNotShown = -1;

class DialogWindow {
 public:
  DialogWindow(DialogTemplate contents, HWND parent, DialogProc proc, intptr_t param);
  ~DialogWindow();
  DialogWindow(const DialogWindow&) = delete;
  DialogWindow& operator=(const DialogWindow&) = delete;

  HWND handle() { return this; }
  HWND parent() const { return parent_; }
  const DialogTemplate& contents() const { return contents_; }
  void set_title(const std::wstring& title) { contents_.title = title; }
  bool ended() const { return result_.has_value(); }
  intptr_t result() const { return result_.value_or(kDialogNotShown); }

  // Sends kDialogInit; once, before any user action.
  void Start();
  // The user presses a button: kDialogCommand with its id (also for ids the template
  // lacks, as a key does for OK and Cancel). Nothing once the dialog has ended.
  void Press(int id);
  // The user clicks a visible check box: its state flips, then as Press.
  void Click(int id);

  // The engine's side, for the functions below.
  DialogControl* Control(int id);
  void End(intptr_t result) { result_ = result; }
  intptr_t data = 0;

 private:
  DialogTemplate contents_;
  HWND parent_;
  DialogProc proc_;
  intptr_t param_;
  std::optional<intptr_t> result_;
};

// Runs the dialog template_id of module over parent with proc; the value the procedure
// gave EndDialog, or kDialogNotShown.
intptr_t RunDialog(HMODULE module, uint32_t template_id, HWND parent, DialogProc proc,
                   intptr_t param);

// For dialog procedures. Every one does nothing (false, 0) for a handle that is no live
// dialog or an id that is no control of it.
bool EndDialog(HWND dialog, intptr_t result);
void SetDialogData(HWND dialog, intptr_t data);
intptr_t DialogData(HWND dialog);
bool SetDialogTitle(HWND dialog, const std::wstring& title);
bool SetDialogItemText(HWND dialog, int id, const std::wstring& text);
bool SetDialogItemChecked(HWND dialog, int id, bool checked);
bool IsDialogItemChecked(HWND dialog, int id);
bool ShowDialogItem(HWND dialog, int id, bool visible);

}  // namespace platform
