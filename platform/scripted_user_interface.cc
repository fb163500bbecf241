/*
 * Plays the user's part from queued answers and records what was requested. Test code fills the
 * queues, the code under test takes answers from their fronts through the overridden methods, and
 * the test then reads the records back. One mutex guards the queues, records and settings, since
 * the two sides may run on different threads. ShowDialog gives up that mutex while it drives the
 * dialog, because the dialog's procedure can call back into this object.
 */
#include "platform/scripted_user_interface.h"

#include "platform/dialog_window.h"

namespace platform {
namespace {

// The next scripted answer, or the fall-back when the script has run out.
template <typename Answer>
Answer TakeAnswer(std::deque<Answer>& script, Answer fallback) {
  // The script belongs to the object, so the caller must already hold mutex_.
  if (script.empty()) return fallback;
  Answer answer = std::move(script.front());
  script.pop_front();
  return answer;
}

}  // namespace

void ScriptedUserInterface::AnswerMessageBox(MessageBoxAnswer answer) {
  std::lock_guard lock(mutex_);
  message_box_answers_.push_back(answer);
}

void ScriptedUserInterface::AnswerFileDialog(const std::wstring& path) {
  std::lock_guard lock(mutex_);
  file_dialog_answers_.emplace_back(path);
}

void ScriptedUserInterface::CancelFileDialog() {
  std::lock_guard lock(mutex_);
  // A cancellation takes a place in the queue of its own: path, cancel, path answers three file
  // dialogs in that order.
  file_dialog_answers_.emplace_back(std::nullopt);
}

void ScriptedUserInterface::AnswerDialog(std::vector<DialogAction> actions) {
  std::lock_guard lock(mutex_);
  dialog_answers_.push_back(std::move(actions));
}

void ScriptedUserInterface::SetTopLevelWindow(HWND window) {
  std::lock_guard lock(mutex_);
  top_level_window_ = window;
}

std::vector<DialogRecord> ScriptedUserInterface::Dialogs() const {
  std::lock_guard lock(mutex_);
  // Returns a copy made under the lock, so the caller can go through it while further dialogs are
  // recorded.
  return dialogs_;
}

std::vector<MessageBoxRequest> ScriptedUserInterface::MessageBoxes() const {
  std::lock_guard lock(mutex_);
  return message_boxes_;
}

std::vector<FileDialogRequest> ScriptedUserInterface::FileDialogs() const {
  std::lock_guard lock(mutex_);
  return file_dialogs_;
}

MessageBoxAnswer ScriptedUserInterface::ShowMessageBox(const MessageBoxRequest& request) {
  std::lock_guard lock(mutex_);
  // Recorded before the answer is chosen, so a box that falls back to its default button is listed
  // too.
  message_boxes_.push_back(request);
  return TakeAnswer(message_box_answers_, DefaultAnswer(request.buttons));
}

std::optional<std::wstring> ScriptedUserInterface::ShowFileDialog(
    const FileDialogRequest& request) {
  std::lock_guard lock(mutex_);
  file_dialogs_.push_back(request);
  return TakeAnswer(file_dialog_answers_, std::optional<std::wstring>());
}

}  // namespace platform

namespace platform {

// The dialog's procedure runs without the lock held: it may show message boxes and
// further dialogs.
bool ScriptedUserInterface::ShowDialog(DialogWindow& dialog) {
  std::vector<DialogAction> actions;
  {
    // The lock covers only taking the script. Holding it further would deadlock when the dialog's
    // procedure shows a message box, as std::mutex cannot be locked twice by one thread.
    std::lock_guard lock(mutex_);
    actions = TakeAnswer(dialog_answers_, std::vector<DialogAction>());
  }
  dialog.Start();
  dialog.Paint();
  // Captured after Start and Paint but before the first action, so the record shows the dialog as
  // the user first meets it; the final 0 is a placeholder until the result is known.
  DialogRecord record{dialog.parent(), dialog.contents(), dialog.ChildWindows(),
                      dialog.focus(),  dialog.picture,    0};
  for (const DialogAction& action : actions) {
    switch (action.kind) {
      case DialogAction::kPress:
        dialog.Press(action.id);
        break;
      case DialogAction::kClick:
        dialog.Click(action.id);
        break;
      case DialogAction::kMouseDown:
        dialog.MouseDown(action.x, action.y);
        break;
      case DialogAction::kMouseUp:
        dialog.MouseUp(action.x, action.y);
        break;
      case DialogAction::kMouseMove:
        dialog.MouseMove(action.x, action.y);
        break;
      case DialogAction::kKey:
        // For a key, id carries the key code and not a control's id.
        dialog.KeyDown(static_cast<uintptr_t>(action.id));
        break;
    }
  }
  // Cancel is pressed first so that the dialog's own handling of it runs; if that leaves the
  // dialog open, End closes it regardless, so a result is there to record.
  if (!dialog.ended()) dialog.Press(kDialogCancel);
  if (!dialog.ended()) dialog.End(kDialogCancel);
  record.result = dialog.result();
  std::lock_guard lock(mutex_);
  // Added when the dialog has ended, so a dialog opened from within another one is recorded before
  // the outer one.
  dialogs_.push_back(std::move(record));
  return true;
}

HWND ScriptedUserInterface::TopLevelWindow() {
  std::lock_guard lock(mutex_);
  return top_level_window_;
}

void ScriptedUserInterface::SetScreenPixelsPerInch(std::optional<int> pixels_per_inch) {
  std::lock_guard lock(mutex_);
  pixels_per_inch_ = pixels_per_inch;
}

std::optional<int> ScriptedUserInterface::ScreenPixelsPerInch() {
  std::lock_guard lock(mutex_);
  return pixels_per_inch_;
}

std::vector<ShellOpenRequest> ScriptedUserInterface::ShellOpens() const {
  std::lock_guard lock(mutex_);
  return shell_opens_;
}

std::vector<HelpRequest> ScriptedUserInterface::HelpRequests() const {
  std::lock_guard lock(mutex_);
  return help_requests_;
}

bool ScriptedUserInterface::ShellOpen(const ShellOpenRequest& request) {
  std::lock_guard lock(mutex_);
  shell_opens_.push_back(request);
  return true;
}

bool ScriptedUserInterface::ShowHelp(const HelpRequest& request) {
  std::lock_guard lock(mutex_);
  help_requests_.push_back(request);
  return true;
}

}  // namespace platform
