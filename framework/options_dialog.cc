// The product manager's dialogs: the options dialog, and the procedures of the update and
// GPU report dialogs.

#include <cctype>
#include <mutex>
#include <string>

#include "framework/lang_xml_parser.h"
#include "framework/product_manager.h"
#include "framework/registry_access.h"
#include "platform/dialog_window.h"
#include "platform/user_interface.h"
#include "resources/resource_ids.h"

namespace {

constexpr char kRestartNotice[] = "The change takes effect when the host application is restarted.";
// The handler of the download address is asked to open it with the address in a command
// line of at most 259 characters; a longer address would be cut into another one.
constexpr size_t kMaxDownloadAddress = 259 - sizeof "url.dll,FileProtocolHandler " + 1;

// Only an address of the web is opened: a feed's path could name anything else.
bool IsWebAddress(const ZVString& path) {
  const std::string text = path.c_str();
  if (text.size() > kMaxDownloadAddress) return false;
  std::string scheme = text.substr(0, text.find("://") == std::string::npos ? 0 : text.find("://"));
  for (char& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return (scheme == "http" || scheme == "https") && text.size() > scheme.size() + 3;
}

// OK and Cancel end a dialog with their own id; true when the message was one of them.
bool EndOnOkOrCancel(HWND dialog, uint32_t message, uintptr_t wparam) {
  if (message != platform::kDialogCommand) return false;
  const int id = static_cast<int>(wparam);
  if (id != platform::kDialogOk && id != platform::kDialogCancel) return false;
  platform::EndDialog(dialog, id);
  return true;
}

}  // namespace

// One option of the dialog: its check box, the flag that shows it, its English text, the
// option and its setter.
struct CProductManager::OptionControl {
  int id;
  uint32_t flag;
  const char* english;
  const uint8_t* option;
  void (CProductManager::*set)(uint8_t on);
};

std::vector<CProductManager::OptionControl> CProductManager::OptionControls() const {
  return {
      {kOptionsKnobsDragVertical, kOptionKnobsDrag, "Up/Down Knobs Control", &knobs_drag_vertical_,
       &CProductManager::SetKnobsDragVertical},
      {kOptionsCropOverscan, kOptionCropOverscan, "Crop Overscan", &crop_overscan_,
       &CProductManager::SetCropOverscan},
      {kOptionsKeyFramesVsPresets, kOptionKeyFramesVsPresets, "Key Frames or Presets",
       &key_frames_vs_presets_, &CProductManager::SetKeyFramesVsPresets},
      {kOptionsProductForcedCPU, kOptionGPU, "Force CPU rendering of this product",
       &product_forced_cpu_, &CProductManager::SetProductForcedCPU},
      {kOptionsGlobalForcedCPU, kOptionGPU, "Force CPU rendering of every Zorvane product",
       &global_forced_cpu_, &CProductManager::SetGlobalForcedCPU},
  };
}

void CProductManager::ShowOptionsDialog(HWND parent, uint8_t flag) {
  ShowOptionsDialog(nullptr, parent, flag);
}

void CProductManager::ShowOptionsDialog(void*, HWND parent, uint8_t) {
  if (options_dialog_showing_) return;
  options_dialog_showing_ = true;
  key_frames_at_dialog_start_ = key_frames_vs_presets_;
  platform::RunDialog(resource_library_, kOptionsDialogId, parent, &OptionsDialogEntry,
                      reinterpret_cast<intptr_t>(this));
  options_dialog_showing_ = false;
}

intptr_t CProductManager::OptionsDialogEntry(HWND dialog, uint32_t message, uintptr_t wparam,
                                             intptr_t lparam) {
  if (message == platform::kDialogInit) platform::SetDialogData(dialog, lparam);
  auto* manager = reinterpret_cast<CProductManager*>(platform::DialogData(dialog));
  return manager != nullptr ? manager->OptionsDialogProc(dialog, message, wparam, lparam) : 0;
}

void CProductManager::SetLanguage(const char* code) {
  translation_.SetLanguage(code);
}

const wchar_t* CProductManager::Translate(uint32_t kind, const char* text,
                                          const char* alternative) {
  return translation_.Translate(kind, text, alternative);
}

intptr_t CProductManager::OptionsDialogProc(HWND dialog, uint32_t message, uintptr_t wparam,
                                            intptr_t) {
  if (message == platform::kDialogInit) {
    InitOptionsDialog(dialog);
    return 1;
  }
  if (message == platform::kDialogCommand && static_cast<int>(wparam) == platform::kDialogOk) {
    StoreOptionsDialog(dialog);
  }
  return EndOnOkOrCancel(dialog, message, wparam) ? 1 : 0;
}

void CProductManager::InitOptionsDialog(HWND dialog) {
  ZVUnicodeString name;
  name.AssignUTF8(product_name_);
  platform::SetDialogItemText(dialog, kOptionsProductName, name.c_str());
  for (const OptionControl& control : OptionControls()) {
    platform::SetDialogItemText(dialog, control.id,
                                Translate(kDialogInfo, control.english, nullptr));
    platform::SetDialogItemChecked(dialog, control.id, *control.option != 0);
    platform::ShowDialogItem(dialog, control.id, (option_flags_ & control.flag) != 0);
  }
}

// Options whose group is hidden keep their values.
void CProductManager::StoreOptionsDialog(HWND dialog) {
  for (const OptionControl& control : OptionControls()) {
    if ((option_flags_ & control.flag) == 0) continue;
    (this->*control.set)(platform::IsDialogItemChecked(dialog, control.id) ? 1 : 0);
  }
  if (key_frames_vs_presets_ == key_frames_at_dialog_start_) return;
  platform::MessageBoxRequest box;
  box.owner = dialog;
  box.caption = product_name_;
  box.text = ZVUnicodeString(Translate(kDialogInfo, kRestartNotice, nullptr)).ToUTF8().c_str();
  platform::ShowMessageBox(box);
}

bool CProductManager::ShowUpdateDialog(HWND parent) {
  // A dialog that could not be shown started no download either.
  return platform::RunDialog(resource_library_, kUpdateDialogId, parent, &UpdateDialogEntry,
                             reinterpret_cast<intptr_t>(this)) > 0;
}

intptr_t CProductManager::UpdateDialogEntry(HWND dialog, uint32_t message, uintptr_t wparam,
                                            intptr_t lparam) {
  if (message == platform::kDialogInit) platform::SetDialogData(dialog, lparam);
  auto* manager = reinterpret_cast<CProductManager*>(platform::DialogData(dialog));
  return manager != nullptr ? manager->UpdateDialogProc(dialog, message, wparam, lparam) : 0;
}

ZVString CProductManager::UpdateServer() const {
  const ZVString server = ReadSetting(GetProductKey(), ZVString("Update Server"));
  return server.NotEmpty() ? server : ZVString(kDefaultUpdateServer);
}

void CProductManager::InitUpdateDialog(HWND dialog) {
  const std::wstring title = Translate(kDialogUpdate, "Title", "Update %s");
  const size_t slot = title.find(L"%s");
  ZVUnicodeString product;
  product.AssignUTF8(product_name_);
  platform::SetDialogTitle(dialog,
                           slot == std::wstring::npos
                               ? title
                               : title.substr(0, slot) + product.c_str() + title.substr(slot + 2));
  ZVString host;
  {
    std::lock_guard hold(host_lock_);
    host = host_info_.host_name;
  }
  update_result_.SetServer(UpdateServer());
  update_result_.Check(GetUpdateFeedName().c_str(), host.c_str(),
                       static_cast<int32_t>(version_.build));
  platform::SetDialogItemText(dialog, kUpdateMessage, update_result_.message().c_str());
  if (!update_result_.update_available()) platform::ShowDialogItem(dialog, kUpdateDownload, false);
}

intptr_t CProductManager::UpdateDialogProc(HWND dialog, uint32_t message, uintptr_t wparam,
                                           intptr_t) {
  if (message == platform::kDialogInit) {
    InitUpdateDialog(dialog);
    return 0;
  }
  if (message != platform::kDialogCommand) return 0;
  if (static_cast<int>(wparam) == kUpdateClose) {
    platform::EndDialog(dialog, 0);
    return 1;
  }
  if (static_cast<int>(wparam) != kUpdateDownload) return 0;
  if (!IsWebAddress(update_result_.download_path())) return 1;
  platform::ShellOpenRequest open;
  open.owner = dialog;
  open.target = update_result_.download_path().ToUnicode().c_str();
  platform::ShellOpen(open);
  platform::EndDialog(dialog, 1);
  return 1;
}

intptr_t CProductManager::GPUReportDialogProc(HWND dialog, uint32_t message, uintptr_t wparam,
                                              intptr_t) {
  if (message == platform::kDialogInit) return 1;
  return EndOnOkOrCancel(dialog, message, wparam) ? 1 : 0;
}
