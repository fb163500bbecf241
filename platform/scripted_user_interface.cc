#include "platform/scripted_user_interface.h"

namespace platform {
namespace {

// The next scripted answer, or the fall-back when the script has run out.
template <typename Answer>
Answer TakeAnswer(std::deque<Answer>& script, Answer fallback) {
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
  file_dialog_answers_.emplace_back(std::nullopt);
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
