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

#include "platform/user_interface.h"

namespace platform {

class ScriptedUserInterface : public UserInterface {
 public:
  // Answers are used in the order given; when they run out, a message box answers its
  // default button and a file dialog is cancelled.
  void AnswerMessageBox(MessageBoxAnswer answer);
  void AnswerFileDialog(const std::wstring& path);
  void CancelFileDialog();

  // Everything shown so far, in order.
  std::vector<MessageBoxRequest> MessageBoxes() const;
  std::vector<FileDialogRequest> FileDialogs() const;

  MessageBoxAnswer ShowMessageBox(const MessageBoxRequest& request) override;
  std::optional<std::wstring> ShowFileDialog(const FileDialogRequest& request) override;

 private:
  mutable std::mutex mutex_;
  std::deque<MessageBoxAnswer> message_box_answers_;
  std::deque<std::optional<std::wstring>> file_dialog_answers_;
  std::vector<MessageBoxRequest> message_boxes_;
  std::vector<FileDialogRequest> file_dialogs_;
};

}  // namespace platform
