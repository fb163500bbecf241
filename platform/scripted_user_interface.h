#pragma once
// A user-interface backend for tests: it records every request and answers from a script.
// Install it with ScopedUserInterface:
//
//   platform::ScriptedUserInterface ui;
//   platform::ScopedUserInterface installed(&ui);
//   ui.AnswerFileDialog(L"/tmp/a.fxp");
//   ... code under test ...
//   EXPECT_EQ(ui.MessageBoxes().size(), 1u);

#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/dialog_template.h"
#include "platform/dialog_window.h"
#include "platform/user_interface.h"

namespace platform {

// One action of the user in a dialog.
struct DialogAction {
  enum Kind {
    kPress,      // press the button id
    kClick,      // click the check box id
    kMouseDown,  // the left mouse button at (x, y) of the dialog's client pixels
    kMouseUp,
    kMouseMove,
    kKey,  // the key id for the child window that holds the focus
  } kind;
  int id;
  int32_t x = 0;
  int32_t y = 0;
};

// A dialog as it was shown once its procedure had initialised and painted it (controls,
// child windows and focus in pixels and ids, dialog_window.h), and how it ended.
struct DialogRecord {
  HWND parent = nullptr;
  DialogTemplate shown;
  std::vector<ChildWindowState> windows;
  int focus = 0;
  std::vector<PaintOperation> picture;
  intptr_t result = 0;
};

class ScriptedUserInterface : public UserInterface {
 public:
  // Answers are used in the order given; when they run out, a message box answers its
  // default button and a file dialog is cancelled.
  void AnswerMessageBox(MessageBoxAnswer answer);
  void AnswerFileDialog(const std::wstring& path);
  void CancelFileDialog();
  // The user's actions in the next dialog, in order; a dialog still open after them is
  // closed with Cancel (as by the Escape key).
  void AnswerDialog(std::vector<DialogAction> actions);
  // The window TopLevelWindow answers (null: none).
  void SetTopLevelWindow(HWND window);
  // What ScreenPixelsPerInch answers (nothing: no screen); 96 unless set.
  void SetScreenPixelsPerInch(std::optional<int> pixels_per_inch);

  // Everything shown so far, in order.
  std::vector<MessageBoxRequest> MessageBoxes() const;
  std::vector<FileDialogRequest> FileDialogs() const;
  std::vector<DialogRecord> Dialogs() const;
  std::vector<ShellOpenRequest> ShellOpens() const;
  std::vector<HelpRequest> HelpRequests() const;

  MessageBoxAnswer ShowMessageBox(const MessageBoxRequest& request) override;
  std::optional<std::wstring> ShowFileDialog(const FileDialogRequest& request) override;
  bool ShowDialog(DialogWindow& dialog) override;
  HWND TopLevelWindow() override;
  std::optional<int> ScreenPixelsPerInch() override;
  // Both record the request and answer that it was opened.
  bool ShellOpen(const ShellOpenRequest& request) override;
  bool ShowHelp(const HelpRequest& request) override;

 private:
  mutable std::mutex mutex_;
  std::deque<MessageBoxAnswer> message_box_answers_;
  std::deque<std::optional<std::wstring>> file_dialog_answers_;
  std::vector<MessageBoxRequest> message_boxes_;
  std::vector<FileDialogRequest> file_dialogs_;
  std::deque<std::vector<DialogAction>> dialog_answers_;
  std::vector<DialogRecord> dialogs_;
  HWND top_level_window_ = nullptr;
  std::optional<int> pixels_per_inch_ = 96;
  std::vector<ShellOpenRequest> shell_opens_;
  std::vector<HelpRequest> help_requests_;
};

}  // namespace platform
