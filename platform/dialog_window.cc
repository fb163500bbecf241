#include "platform/dialog_window.h"

#include <mutex>
#include <set>
#include <string>

#include "platform/dialog_template.h"
#include "platform/resources.h"
#include "platform/user_interface.h"

namespace platform {
namespace {

// The dialogs alive in the process, so that a stale or foreign handle does nothing.
std::mutex live_mutex;
std::set<const void*> live_dialogs __attribute__((init_priority(101)));

DialogWindow* Find(HWND dialog) {
  std::lock_guard lock(live_mutex);
  return live_dialogs.count(dialog) != 0 ? static_cast<DialogWindow*>(dialog) : nullptr;
}

DialogControl* FindControl(HWND dialog, int id) {
  DialogWindow* window = Find(dialog);
  return window != nullptr ? window->Control(id) : nullptr;
}

}  // namespace

DialogWindow::DialogWindow(DialogTemplate contents, HWND parent, DialogProc proc, intptr_t param)
    : contents_(std::move(contents)), parent_(parent), proc_(proc), param_(param) {
  std::lock_guard lock(live_mutex);
  live_dialogs.insert(this);
}

DialogWindow::~DialogWindow() {
  std::lock_guard lock(live_mutex);
  live_dialogs.erase(this);
}

void DialogWindow::Start() {
  proc_(this, kDialogInit, 0, param_);
}

void DialogWindow::Press(int id) {
  if (!ended()) proc_(this, kDialogCommand, static_cast<uintptr_t>(id), 0);
}

void DialogWindow::Click(int id) {
  DialogControl* control = Control(id);
  if (ended() || control == nullptr || control->kind != ControlKind::kCheckBox ||
      !control->visible) {
    return;
  }
  control->checked = !control->checked;
  Press(id);
}

DialogControl* DialogWindow::Control(int id) {
  for (DialogControl& control : contents_.controls) {
    if (control.id == id) return &control;
  }
  return nullptr;
}

intptr_t RunDialog(HMODULE module, uint32_t template_id, HWND parent, DialogProc proc,
                   intptr_t param) {
  if (proc == nullptr) return kDialogNotShown;
  const std::span<const uint8_t> data = FindResource(module, ResourceKind::kDialog, template_id);
  std::optional<DialogTemplate> contents = ParseDialogTemplate(
      std::string_view(reinterpret_cast<const char*>(data.data()), data.size()));
  if (!contents) return kDialogNotShown;
  DialogWindow window(std::move(*contents), parent, proc, param);
  if (!CurrentUserInterface().ShowDialog(window)) return kDialogNotShown;
  return window.result();
}

bool EndDialog(HWND dialog, intptr_t result) {
  DialogWindow* window = Find(dialog);
  if (window == nullptr) return false;
  window->End(result);
  return true;
}

void SetDialogData(HWND dialog, intptr_t data) {
  if (DialogWindow* window = Find(dialog)) window->data = data;
}

intptr_t DialogData(HWND dialog) {
  DialogWindow* window = Find(dialog);
  return window != nullptr ? window->data : 0;
}

bool SetDialogTitle(HWND dialog, const std::wstring& title) {
  DialogWindow* window = Find(dialog);
  if (window == nullptr) return false;
  window->set_title(title);
  return true;
}

bool SetDialogItemText(HWND dialog, int id, const std::wstring& text) {
  DialogControl* control = FindControl(dialog, id);
  if (control == nullptr) return false;
  control->text = text;
  return true;
}

bool SetDialogItemChecked(HWND dialog, int id, bool checked) {
  DialogControl* control = FindControl(dialog, id);
  if (control == nullptr || control->kind != ControlKind::kCheckBox) return false;
  control->checked = checked;
  return true;
}

bool IsDialogItemChecked(HWND dialog, int id) {
  const DialogControl* control = FindControl(dialog, id);
  return control != nullptr && control->checked;
}

bool ShowDialogItem(HWND dialog, int id, bool visible) {
  DialogControl* control = FindControl(dialog, id);
  if (control == nullptr) return false;
  control->visible = visible;
  return true;
}

}  // namespace platform
