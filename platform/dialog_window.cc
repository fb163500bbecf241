#include "platform/dialog_window.h"

#include <algorithm>
#include <string>

#include "platform/dialog_template.h"
#include "platform/live_windows.h"
#include "platform/resources.h"
#include "platform/user_interface.h"

namespace platform {
namespace {

DialogWindow* Find(HWND dialog) {
  return IsLiveWindow(dialog, WindowKind::kDialog) ? static_cast<DialogWindow*>(dialog) : nullptr;
}

DialogControl* FindControl(HWND dialog, int id) {
  DialogWindow* window = Find(dialog);
  return window != nullptr ? window->Control(id) : nullptr;
}

ChildWindow* FindChild(HWND dialog, int id) {
  DialogWindow* window = Find(dialog);
  return window != nullptr ? window->Child(id) : nullptr;
}

}  // namespace

DialogWindow::DialogWindow(DialogTemplate contents, HWND parent, DialogProc proc, intptr_t param)
    : contents_(std::move(contents)), parent_(parent), proc_(proc), param_(param) {
  const Rect size = DialogUnitsToPixels({0, 0, contents_.width, contents_.height});
  contents_.width = size.right;
  contents_.height = size.bottom;
  for (DialogControl& control : contents_.controls)
    control.rect = DialogUnitsToPixels(control.rect);
  AddLiveWindow(this, WindowKind::kDialog);
}

DialogWindow::~DialogWindow() {
  RemoveLiveWindow(this);
  children_.clear();
}

std::vector<ChildWindowState> DialogWindow::ChildWindows() const {
  std::vector<ChildWindowState> states;
  for (const auto& child : children_) {
    states.push_back({child->class_name(), child->id(), child->rect, child->visible});
  }
  return states;
}

void DialogWindow::Start() {
  proc_(this, kDialogInit, 0, param_);
  DeliverPosted();
}

void DialogWindow::Paint() {
  picture.clear();
  proc_(this, kDialogPaint, 0, 0);
}

void DialogWindow::Press(int id) {
  if (!ended()) proc_(this, kDialogCommand, static_cast<uintptr_t>(id), 0);
  DeliverPosted();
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

ChildWindow* DialogWindow::ChildAt(int32_t x, int32_t y) {
  for (auto child = children_.rbegin(); child != children_.rend(); ++child) {
    if ((*child)->visible && (*child)->rect.Contains(x, y)) return child->get();
  }
  return nullptr;
}

void DialogWindow::SendMouse(uint32_t message, int32_t x, int32_t y) {
  if (ended()) return;
  ChildWindow* under = ChildAt(x, y);
  if (under != under_pointer_ && under_pointer_ != nullptr && under_pointer_->tracking_leave) {
    under_pointer_->tracking_leave = false;
    under_pointer_->Send(kWindowMouseLeave, 0, 0);
  }
  under_pointer_ = under;
  const HWND captured = CaptureWindow();
  ChildWindow* target = under;
  if (captured != nullptr && WindowDialog(captured) == this) {
    target = static_cast<ChildWindow*>(captured);
  }
  if (target != nullptr) {
    target->Send(message, 0, MousePoint(x - target->rect.left, y - target->rect.top));
  }
  DeliverPosted();
}

void DialogWindow::MouseDown(int32_t x, int32_t y) {
  SendMouse(kWindowMouseDown, x, y);
}

void DialogWindow::MouseUp(int32_t x, int32_t y) {
  SendMouse(kWindowMouseUp, x, y);
}

void DialogWindow::MouseMove(int32_t x, int32_t y) {
  SendMouse(kWindowMouseMove, x, y);
}

void DialogWindow::KeyDown(uintptr_t key) {
  ChildWindow* focused = Child(focus_);
  if (ended() || focused == nullptr) return;
  focused->Send(kWindowKeyDown, key, 0);
  DeliverPosted();
}

DialogControl* DialogWindow::Control(int id) {
  for (DialogControl& control : contents_.controls) {
    if (control.id == id) return &control;
  }
  return nullptr;
}

ChildWindow* DialogWindow::Child(int id) {
  for (const auto& child : children_) {
    if (child->id() == id) return child.get();
  }
  return nullptr;
}

HWND DialogWindow::Adopt(std::unique_ptr<ChildWindow> child) {
  children_.push_back(std::move(child));
  return children_.back()->handle();
}

void DialogWindow::SetFocusTo(int id) {
  if (id == focus_) return;
  ChildWindow* losing = Child(focus_);
  focus_ = id;
  if (losing != nullptr) losing->Send(kWindowKillFocus, 0, 0);
  if (ChildWindow* gaining = Child(id)) gaining->Send(kWindowSetFocus, 0, 0);
}

// A command posted while one is delivered waits for the next round: a procedure that
// posts to itself cannot keep the dialog busy for ever.
void DialogWindow::DeliverPosted() {
  std::deque<int> posted;
  posted.swap(posted_);
  for (const int id : posted) {
    if (ended()) break;
    proc_(this, kDialogCommand, static_cast<uintptr_t>(id), 0);
  }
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
  window->contents().title = title;
  return true;
}

bool SetDialogItemText(HWND dialog, int id, const std::wstring& text) {
  DialogControl* control = FindControl(dialog, id);
  if (control == nullptr) return false;
  control->text = text;
  return true;
}

std::wstring GetDialogItemText(HWND dialog, int id, size_t max_length) {
  const DialogControl* control = FindControl(dialog, id);
  return control != nullptr ? control->text.substr(0, max_length) : std::wstring();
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
  if (DialogControl* control = FindControl(dialog, id)) {
    control->visible = visible;
    return true;
  }
  ChildWindow* child = FindChild(dialog, id);
  return child != nullptr && ShowWindow(child->handle(), visible);
}

bool IsDialogItemVisible(HWND dialog, int id) {
  if (const DialogControl* control = FindControl(dialog, id)) return control->visible;
  const ChildWindow* child = FindChild(dialog, id);
  return child != nullptr && child->visible;
}

bool GetDialogItemRect(HWND dialog, int id, Rect* out) {
  const DialogControl* control = FindControl(dialog, id);
  const ChildWindow* child = control == nullptr ? FindChild(dialog, id) : nullptr;
  if ((control == nullptr && child == nullptr) || out == nullptr) return false;
  *out = control != nullptr ? control->rect : child->rect;
  return true;
}

bool SetDialogItemRect(HWND dialog, int id, const Rect& rect) {
  if (DialogControl* control = FindControl(dialog, id)) {
    control->rect = rect;
    return true;
  }
  ChildWindow* child = FindChild(dialog, id);
  return child != nullptr && SetWindowRect(child->handle(), rect);
}

bool SetDialogItemFocus(HWND dialog, int id) {
  DialogWindow* window = Find(dialog);
  if (window == nullptr || (window->Control(id) == nullptr && window->Child(id) == nullptr)) {
    return false;
  }
  window->SetFocusTo(id);
  return true;
}

bool PostDialogCommand(HWND dialog, int id) {
  DialogWindow* window = Find(dialog);
  if (window == nullptr) return false;
  window->Post(id);
  return true;
}

bool GetDialogClientRect(HWND dialog, Rect* out) {
  const DialogWindow* window = Find(dialog);
  if (window == nullptr || out == nullptr) return false;
  *out = {0, 0, window->contents().width, window->contents().height};
  return true;
}

bool SetDialogWindowSize(HWND dialog, int32_t width, int32_t height) {
  DialogWindow* window = Find(dialog);
  if (window == nullptr) return false;
  const Rect frame = ClientToOuterRect({});
  window->contents().width = std::max(0, width - frame.width());
  window->contents().height = std::max(0, height - frame.height());
  return true;
}

bool MapDialogRect(HWND dialog, Rect* rect) {
  if (Find(dialog) == nullptr || rect == nullptr) return false;
  *rect = DialogUnitsToPixels(*rect);
  return true;
}

}  // namespace platform
