// The product manager's dialogs: the about and options dialog, the update dialog and the
// GPU report dialog.

#include <cctype>
#include <cwchar>
#include <mutex>
#include <string>

#include "framework/lang_xml_parser.h"
#include "framework/product_manager.h"
#include "framework/registry_access.h"
#include "gpu/gpu_support_report.h"
#include "platform/dialog_window.h"
#include "platform/user_interface.h"
#include "platform/window_painting.h"
#include "resources/resource_ids.h"
#include "ui/dialog_layout.h"

namespace {

// The help topic of the options dialog.
constexpr uint32_t kOptionsHelpTopic = 300;
// The distance between the option rows, in pixels.
constexpr int32_t kOptionRowPixels = 24;
// How far the GPU report button stands right of the option boxes, in pixels.
constexpr int32_t kGPUReportButtonOffset = 158;
// Dialog units that each hidden option row, all options and the update row take.
constexpr int32_t kOptionRowUnits = 16;
// Replaces the sum of the single rows when every option is hidden; four hidden rows alone would
// add up to 4 * 16 = 64.
constexpr int32_t kAllOptionsUnits = 60;
// Comes on top of the height taken out for hidden options, because the update row is hidden
// independently of them.
constexpr int32_t kUpdateRowUnits = 35;
// The update dialog's room for release notes, dropped when there is no update.
constexpr int32_t kUpdateNotesUnits = 200;
// Where the logo button stands, in dialog units.
constexpr platform::Rect kLogoPosition = {35, 42, 35, 42};
// The handler of the download address is asked to open it with the address in a command
// line of at most 259 characters; a longer address would be cut into another one.
constexpr size_t kMaxDownloadAddress = 259 - sizeof "url.dll,FileProtocolHandler " + 1;
// Texts of the formatted messages, as the message box takes them: at most 259 characters.
constexpr size_t kMaxMessageCharacters = 259;

// The most of the update message that the dialog draws.
constexpr size_t kMaxUpdateMessage = 10240;

// One options dialog at a time in the process.
bool options_dialog_showing = false;

// An address of the web: "http://" or "https://" (any letter case) and something after it.
bool IsWebAddress(const std::string& text) {
  const size_t end = text.find("://");
  if (end == std::string::npos) return false;
  std::string scheme = text.substr(0, end);
  // The cast to unsigned char is needed because std::tolower is undefined for negative values,
  // which a plain char outside ASCII can have.
  for (char& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return (scheme == "http" || scheme == "https") && text.size() > end + 3;
}

void ShowInformation(HWND dialog, const std::wstring& text) {
  platform::MessageBoxRequest box;
  box.owner = dialog;
  box.caption = "Information";
  // The text is cut while it is still wide, so the limit counts characters rather than UTF-8 bytes
  // and the cut cannot fall inside a UTF-8 sequence.
  box.text = ZVUnicodeString(text.substr(0, kMaxMessageCharacters).c_str()).ToUTF8().c_str();
  box.icon = platform::MessageBoxIcon::kInformation;
  platform::ShowMessageBox(box);
}

// Moves the control id to (x, y), keeping its size.
void PlaceControl(HWND dialog, int id, int32_t x, int32_t y) {
  platform::Rect rect;
  // A control whose rectangle cannot be read stays where it is.
  if (!platform::GetDialogItemRect(dialog, id, &rect)) return;
  platform::SetDialogItemRect(dialog, id, {x, y, x + rect.width(), y + rect.height()});
}

// The screen's scale for the dialog's own drawing: its pixels per inch over 96, from 1.0
// to 2.0; 1.0 without a screen or beyond that range.
float ScreenScale() {
  const std::optional<int> pixels_per_inch = platform::ScreenPixelsPerInch();
  // A value out of range falls back to 1.0 and is not clamped to the nearer end: 144 pixels per
  // inch give 1.5 and 192 give 2.0, but 240 give 1.0.
  if (!pixels_per_inch || *pixels_per_inch < 96 || *pixels_per_inch > 192) return 1.0f;
  return static_cast<float>(*pixels_per_inch) / 96.0f;
}

// The update message is drawn by the dialog itself, on the face colour in a font of its own.
void PaintUpdateMessage(HWND dialog) {
  // The control serves as the store for both text and place: InitUpdateDialog puts the message
  // into it, and each paint reads the two back from there.
  platform::Rect rect;
  if (!platform::GetDialogItemRect(dialog, kUpdateMessage, &rect)) return;
  // The background is filled before the text is drawn; otherwise a repaint would lay the
  // antialiased letters over the earlier ones.
  platform::FillWindowRect(dialog, rect, platform::ButtonFaceColour());
  platform::Font font;
  font.face = L"Verdana";
  font.height = -12;
  font.weight = 500;
  font.truetype_only = true;
  font.antialiased = true;
  platform::DrawWindowText(dialog, rect,
                           platform::GetDialogItemText(dialog, kUpdateMessage, kMaxUpdateMessage),
                           font, platform::WindowTextColour());
}

}  // namespace

// Joins the plain function pointer that RunDialog takes to a member function. Each Show method
// passes this as RunDialog's last argument, the init message brings it back in lparam, and it is
// kept as the dialog's data for the messages that follow. Proc is a template argument, so the
// three static procedures differ only in the member they name. A message that finds no pointer
// stored is answered with 0.
template <intptr_t (CProductManager::*Proc)(HWND, uint32_t, uintptr_t, intptr_t)>
intptr_t CProductManager::ForwardToManager(HWND dialog, uint32_t message, uintptr_t wparam,
                                           intptr_t lparam) {
  if (message == platform::kDialogInit) platform::SetDialogData(dialog, lparam);
  auto* manager = reinterpret_cast<CProductManager*>(platform::DialogData(dialog));
  return manager != nullptr ? (manager->*Proc)(dialog, message, wparam, lparam) : 0;
}

intptr_t CProductManager::OptionsDialogProcStatic(HWND dialog, uint32_t message, uintptr_t wparam,
                                                  intptr_t lparam) {
  return ForwardToManager<&CProductManager::OptionsDialogProc>(dialog, message, wparam, lparam);
}

intptr_t CProductManager::UpdateDialogProcStatic(HWND dialog, uint32_t message, uintptr_t wparam,
                                                 intptr_t lparam) {
  return ForwardToManager<&CProductManager::UpdateDialogProc>(dialog, message, wparam, lparam);
}

intptr_t CProductManager::GPUReportDialogProcStatic(HWND dialog, uint32_t message, uintptr_t wparam,
                                                    intptr_t lparam) {
  return ForwardToManager<&CProductManager::GPUReportDialogProc>(dialog, message, wparam, lparam);
}

// The longer overload does not read its first argument, so null is enough here.
void CProductManager::ShowOptionsDialog(HWND parent, uint8_t flag) {
  ShowOptionsDialog(nullptr, parent, flag);
}

void CProductManager::ShowOptionsDialog(void*, HWND parent, uint8_t showKnobs) {
  // A second call while the dialog is open returns at once and leaves the option flags as they
  // are. RunDialog comes back only when the dialog has closed, so the flag covers the dialog's
  // whole life; a return added before the last line must clear it too, or the dialog could not be
  // opened again in this process.
  if (options_dialog_showing) return;
  options_dialog_showing = true;
  if ((option_flags_ & kOptionKnobsDrag) != 0) {
    SetOptionFlags(kOptionKnobsDrag, showKnobs != 0 ? 0 : 1);
  }
  // InitOptionsDialog creates the logo button while RunDialog is running, so its window class is
  // registered beforehand.
  button_.RegisterClass(resource_library_);
  platform::RunDialog(resource_library_, kOptionsDialogId, parent, &OptionsDialogProcStatic,
                      reinterpret_cast<intptr_t>(this));
  options_dialog_showing = false;
}

// Answers true whatever RunDialog returns.
bool CProductManager::ShowGPUReportDialog(HWND parent) {
  platform::RunDialog(resource_library_, kGPUReportDialogId, parent, &GPUReportDialogProcStatic,
                      reinterpret_cast<intptr_t>(this));
  return true;
}

void CProductManager::SetLanguage(const char* code) {
  translation_.SetLanguage(code);
}

const wchar_t* CProductManager::Translate(uint32_t kind, const char* text,
                                          const char* alternative) {
  return translation_.Translate(kind, text, alternative);
}

// out must have room for kVersionTextSize wide characters. A null version leaves an empty text.
// With the English words, version 7.2 and build 15 give "Version 7.2 Build 15".
void CProductManager::FormatVersionText(wchar_t* out, const VersionInfo* version) {
  if (out == nullptr) return;
  out[0] = L'\0';
  if (version == nullptr) return;
  // Each word is copied into a string of its own before the next call, so the result does not
  // depend on how long Translate keeps the text it returned.
  const std::wstring version_word = Translate(kDialogCommonItems, "Version", nullptr);
  const std::wstring build_word = Translate(kDialogCommonItems, "Build", nullptr);
  std::swprintf(out, kVersionTextSize, L"%ls %d.%d %ls %d", version_word.c_str(),
                static_cast<int>(version->major), static_cast<int>(version->minor),
                build_word.c_str(), static_cast<int>(version->build));
  // Guarantees a terminator even when long translated words do not fit and swprintf fails.
  out[kVersionTextSize - 1] = L'\0';
}

// Handles the init and command messages and answers 0 for the rest. Only OK stores the boxes.
// ShowOptionsDialog ignores the dialog's result, so the choice between 1 and 0 in EndDialog has no
// effect there.
intptr_t CProductManager::OptionsDialogProc(HWND dialog, uint32_t message, uintptr_t wparam,
                                            intptr_t) {
  if (message == platform::kDialogInit) {
    InitOptionsDialog(dialog);
    return 0;
  }
  if (message != platform::kDialogCommand) return 0;
  switch (static_cast<int>(wparam)) {
    case kOptionsOk:
      StoreOptionsDialog(dialog);
      platform::EndDialog(dialog, 1);
      return 1;
    case kOptionsCancel:
      platform::EndDialog(dialog, 0);
      return 1;
    case kOptionsHelp:
      ShowHelp(dialog, kOptionsHelpTopic, 0);
      return 1;
    case kOptionsLogo:
      OpenWebSite(dialog);
      return 1;
    case kOptionsCheckForUpdate:
      // True means the update dialog handed a download address to the system; this dialog then
      // closes as well, without going through StoreOptionsDialog.
      if (ShowUpdateDialog(dialog)) platform::EndDialog(dialog, 1);
      return 1;
    case kOptionsGPUReport:
      ShowGPUReportDialog(dialog);
      return 1;
    default:
      return 0;
  }
}

// Fills the dialog from the manager's fields and the translations, then lets LayOutOptions hide
// and move the rows. All five boxes are set here even if their row is hidden later, because
// StoreOptionsDialog reads all five back; a box left unset would overwrite its setting on OK.
void CProductManager::InitOptionsDialog(HWND dialog) {
  const float scale = ScreenScale();
  // Remembered so that StoreOptionsDialog can tell whether this setting changed while the dialog
  // was open.
  key_frames_at_dialog_start_ = key_frames_vs_presets_;

  // A copy, because MapDialogRect converts the rectangle in place. Only its left and top are used
  // afterwards, which is why the constant repeats them as right and bottom.
  platform::Rect logo = kLogoPosition;
  platform::MapDialogRect(dialog, &logo);
  button_.Create(dialog, logo_.get(), logo.left, logo.top);
  ScaleControlPosition(dialog, kOptionsLogo, scale);

  platform::SetDialogItemChecked(dialog, kOptionsKnobsDragVertical, knobs_drag_vertical_ != 0);
  platform::SetDialogItemChecked(dialog, kOptionsKeyFramesVsPresets, key_frames_vs_presets_ != 0);
  platform::SetDialogItemChecked(dialog, kOptionsCropOverscan, crop_overscan_ != 0);
  platform::SetDialogItemChecked(dialog, kOptionsProductForcedCPU, product_forced_cpu_ != 0);
  platform::SetDialogItemChecked(dialog, kOptionsGlobalForcedCPU, global_forced_cpu_ != 0);

  const std::wstring product = Translate(kDialogCommonItems, "ProductName", product_name_);
  platform::SetDialogTitle(dialog, product);
  platform::SetDialogItemText(dialog, kOptionsProductName, product);
  wchar_t version[kVersionTextSize];
  FormatVersionText(version, &version_);
  platform::SetDialogItemText(dialog, kOptionsVersion, version);
  platform::SetDialogItemText(
      dialog, kOptionsLegalNotice,
      Translate(kDialogInfo, "Copyright",
                version_.legal_notice != nullptr ? version_.legal_notice : ""));
  const struct {
    int id;
    uint32_t kind;
    const char* key;
    const char* english;
  } texts[] = {
      {kOptionsOptionsGroup, kDialogInfo, "Options", "Options"},
      {kOptionsKnobsDragVertical, kDialogInfo, "Up/Down Knobs Control",
       "Up / Down mouse control of circular knobs"},
      {kOptionsKeyFramesVsPresets, kDialogInfo, "Key Frames or Presets",
       "Use Key Frames instead of Presets"},
      {kOptionsCheckForUpdate, kDialogInfo, "Check for Update...", "Check for Update..."},
      {kOptionsCheckForUpdateLabel, kDialogInfo, "Check for Update.", "Check for Update."},
      {kOptionsCancel, kDialogCommonItems, "Cancel", nullptr},
      {kOptionsOk, kDialogCommonItems, "OK", nullptr},
      {kOptionsHelp, kDialogCommonItems, "Help", nullptr},
  };
  for (const auto& text : texts) {
    platform::SetDialogItemText(dialog, text.id, Translate(text.kind, text.key, text.english));
  }
  for (const int id : {kOptionsProductName, kOptionsVersion, kOptionsLegalNotice}) {
    ScaleControlPosition(dialog, id, scale);
  }
  LayOutOptions(dialog);
}

// The option rows shown stand 24 pixels apart from the first box's place; each hidden row
// takes its height out of the group and the dialog.
void CProductManager::LayOutOptions(HWND dialog) {
  // The knobs box is never moved, shown or hidden, so its place is a fixed origin for the rows.
  // With the knobs row hidden and the others shown, crop overscan stands at y0, the two processor
  // boxes at y0 + 24 and y0 + 48, and the key frames box at y0 + 72.
  platform::Rect first;
  platform::GetDialogItemRect(dialog, kOptionsKnobsDragVertical, &first);
  const int32_t x0 = first.left;
  const int32_t y0 = first.top;
  int32_t rows = 0;
  int32_t shrink = 0;
  // True when at least one of the given flags is set, which lets the check further down pass all
  // four at once.
  const auto shown = [this](uint32_t flag) { return (option_flags_ & flag) != 0; };
  if (shown(kOptionKnobsDrag)) {
    rows = 1;
  } else {
    platform::ShowDialogItem(dialog, kOptionsKnobsDragVertical, false);
    shrink += kOptionRowUnits;
  }
  if (shown(kOptionCropOverscan)) {
    PlaceControl(dialog, kOptionsCropOverscan, x0, y0 + kOptionRowPixels * rows);
    ++rows;
  } else {
    platform::ShowDialogItem(dialog, kOptionsCropOverscan, false);
    shrink += kOptionRowUnits;
  }
  if (shown(kOptionGPU)) {
    const int32_t product_y = y0 + kOptionRowPixels * rows;
    const int32_t global_y = y0 + kOptionRowPixels * (rows + 1);
    PlaceControl(dialog, kOptionsProductForcedCPU, x0, product_y);
    PlaceControl(dialog, kOptionsGlobalForcedCPU, x0, global_y);
    // The button stands halfway between the two boxes: with boxes at y0 and y0 + 24 it goes to y0
    // + 12.
    PlaceControl(dialog, kOptionsGPUReport, x0 + kGPUReportButtonOffset,
                 (product_y + global_y) / 2);
    rows += 2;
  } else {
    for (const int id : {kOptionsProductForcedCPU, kOptionsGlobalForcedCPU, kOptionsGPUReport}) {
      platform::ShowDialogItem(dialog, id, false);
    }
    shrink += kOptionRowUnits;
  }
  if (shown(kOptionKeyFramesVsPresets)) {
    PlaceControl(dialog, kOptionsKeyFramesVsPresets, x0, y0 + kOptionRowPixels * rows);
  } else {
    platform::ShowDialogItem(dialog, kOptionsKeyFramesVsPresets, false);
    shrink += kOptionRowUnits;
  }
  // Without a single option the empty group frame is hidden too, and the sum collected so far is
  // overwritten, not added to.
  if (!shown(kOptionKnobsDrag | kOptionCropOverscan | kOptionGPU | kOptionKeyFramesVsPresets)) {
    platform::ShowDialogItem(dialog, kOptionsOptionsGroup, false);
    shrink = kAllOptionsUnits;
  }
  // The units are summed first and converted once, so the group, the controls below it and the
  // dialog's edge all shift by the same number of pixels.
  const int32_t shrink_pixels = DialogUnitsToPixelsVertically(dialog, shrink);
  if (shrink_pixels > 0) {
    ResizeOptionsGroup(dialog, -shrink_pixels);
    for (const int id : {kOptionsCheckForUpdate, kOptionsCheckForUpdateLabel, kOptionsCancel,
                         kOptionsHelp, kOptionsOk}) {
      MoveControlVertically(dialog, id, -shrink_pixels);
    }
    ResizeDialogHeight(dialog, -shrink_pixels);
  }
  if (!shown(kOptionUpdate)) {
    platform::ShowDialogItem(dialog, kOptionsCheckForUpdateLabel, false);
    platform::ShowDialogItem(dialog, kOptionsCheckForUpdate, false);
    const int32_t update_pixels = DialogUnitsToPixelsVertically(dialog, kUpdateRowUnits);
    // These buttons may already have moved up for hidden options, and the two shifts add up: with
    // only the knobs row and the update row hidden they rise by 16 + 35 = 51 dialog units.
    for (const int id : {kOptionsCancel, kOptionsHelp, kOptionsOk}) {
      MoveControlVertically(dialog, id, -update_pixels);
    }
    ResizeDialogHeight(dialog, -update_pixels);
  }
}

// Passes the boxes to the setters and then tells the user which changes need a restart. The old
// processor setting has to be read before the setters run, since the field it comes from is the
// one being set.
void CProductManager::StoreOptionsDialog(HWND dialog) {
  const uint8_t old_global_forced_cpu = global_forced_cpu_;
  const auto on = [dialog](int id) -> uint8_t {
    return platform::IsDialogItemChecked(dialog, id) ? 1 : 0;
  };
  SetKnobsDragVertical(on(kOptionsKnobsDragVertical));
  SetKeyFramesVsPresets(on(kOptionsKeyFramesVsPresets));
  SetCropOverscan(on(kOptionsCropOverscan));
  SetProductForcedCPU(on(kOptionsProductForcedCPU));
  SetGlobalForcedCPU(on(kOptionsGlobalForcedCPU));
  if (key_frames_vs_presets_ != key_frames_at_dialog_start_) {
    ShowInformation(dialog, L"To apply some changes you need to restart program");
  }
  // Compares the box itself with the value saved above, so the message depends on what the user
  // chose.
  if (on(kOptionsGlobalForcedCPU) != old_global_forced_cpu) {
    ZVString host;
    {
      // The name is copied under the lock and the box shown after it is released; otherwise other
      // users of host_info_ would wait until the user closes the box.
      std::lock_guard hold(host_lock_);
      host = host_info_.host_name;
    }
    ShowInformation(dialog, std::wstring(L"GPU changes will not take effect for other ZorvaneFX "
                                         L"collections until you close and restart ") +
                                host.ToUnicode().c_str() + L".");
  }
}

// The address is a setting; one that is no address of the web is not opened.
void CProductManager::OpenWebSite(HWND dialog) {
  const ZVString address = WebSite();
  if (!IsWebAddress(address.c_str())) return;
  platform::ShellOpenRequest open;
  open.owner = dialog;
  open.target = address.ToUnicode().c_str();
  platform::ShellOpen(open);
}

// The setting is read at each call, so a changed value counts from the next click on. An empty one
// gives the built-in address; UpdateServer works the same way.
ZVString CProductManager::WebSite() const {
  const ZVString site = ReadSetting(GetProductKey(), ZVString("Web Site"));
  return site.NotEmpty() ? site : ZVString(kDefaultWebSite);
}

bool CProductManager::ShowUpdateDialog(HWND parent) {
  // A dialog that could not be shown started no download either.
  return platform::RunDialog(resource_library_, kUpdateDialogId, parent, &UpdateDialogProcStatic,
                             reinterpret_cast<intptr_t>(this)) > 0;
}

ZVString CProductManager::UpdateServer() const {
  const ZVString server = ReadSetting(GetProductKey(), ZVString("Update Server"));
  return server.NotEmpty() ? server : ZVString(kDefaultUpdateServer);
}

// Runs the update check while the dialog is being set up, then shapes the dialog by the outcome.
// The result stays in update_result_, from which UpdateDialogProc later takes the download
// address.
void CProductManager::InitUpdateDialog(HWND dialog) {
  const std::wstring title = Translate(kDialogUpdate, "Title", "Update %s");
  // The product name is put in by hand instead of through a format function, so a translated title
  // with other percent signs, or with no "%s" at all, does no harm. In "Update %s" the slot is 7
  // and the text goes on at 9.
  const size_t slot = title.find(L"%s");
  ZVUnicodeString product;
  product.AssignUTF8(product_name_);
  platform::SetDialogTitle(dialog,
                           slot == std::wstring::npos
                               ? title
                               : title.substr(0, slot) + product.c_str() + title.substr(slot + 2));
  ZVString host;
  {
    // Held only for the copy, so that the lock is free while Check runs.
    std::lock_guard hold(host_lock_);
    host = host_info_.host_name;
  }
  // The server has to be set before Check, and the message, the availability and the download
  // address are read only after it.
  update_result_.SetServer(UpdateServer());
  update_result_.Check(GetUpdateFeedName().c_str(), host.c_str(),
                       static_cast<int32_t>(version_.build));
  platform::SetDialogItemText(dialog, kUpdateMessage, update_result_.message().c_str());
  if (update_result_.update_available()) {
    platform::SetDialogItemFocus(dialog, kUpdateDownload);
    return;
  }
  // Focus goes to the close button before the download button disappears, so that it does not rest
  // on a hidden control.
  platform::SetDialogItemFocus(dialog, kUpdateClose);
  platform::ShowDialogItem(dialog, kUpdateDownload, false);
  const int32_t shrink = DialogUnitsToPixelsVertically(dialog, kUpdateNotesUnits);
  MoveControlVertically(dialog, kUpdateClose, -shrink);
  ResizeDialogHeight(dialog, -shrink);
}

intptr_t CProductManager::UpdateDialogProc(HWND dialog, uint32_t message, uintptr_t wparam,
                                           intptr_t) {
  if (message == platform::kDialogInit) {
    InitUpdateDialog(dialog);
    return 0;
  }
  // Painting is taken over here because the message has its own font; the 1 reports it as handled.
  if (message == platform::kDialogPaint) {
    PaintUpdateMessage(dialog);
    return 1;
  }
  if (message != platform::kDialogCommand) return 0;
  if (static_cast<int>(wparam) == kUpdateClose) {
    platform::EndDialog(dialog, 0);
    return 1;
  }
  if (static_cast<int>(wparam) != kUpdateDownload) return 0;
  const std::string path = update_result_.download_path().c_str();
  // The limit works out at 259 - 29 + 1 = 231. size() counts bytes, which are never fewer than the
  // characters, so the test errs on the strict side. A refused address leaves the dialog open and
  // nothing is started.
  if (path.size() > kMaxDownloadAddress || !IsWebAddress(path)) return 1;
  platform::ShellOpenRequest open;
  open.owner = dialog;
  open.target = update_result_.download_path().ToUnicode().c_str();
  platform::ShellOpen(open);
  // The 1 makes ShowUpdateDialog return true, which in turn closes the options dialog; the close
  // button's 0 keeps that one open.
  platform::EndDialog(dialog, 1);
  return 1;
}

intptr_t CProductManager::GPUReportDialogProc(HWND dialog, uint32_t message, uintptr_t wparam,
                                              intptr_t) {
  if (message == platform::kDialogInit) {
    ZVUnicodeString report;
    // Built on each init message, so every opening of the dialog shows a new report.
    BuildGPUSupportReport(report, library_, static_cast<IVideoHost*>(host_));
    platform::SetDialogItemText(dialog, kGPUReportText, report.c_str());
    return 1;
  }
  if (message == platform::kDialogCommand && static_cast<int>(wparam) == kGPUReportClose) {
    platform::EndDialog(dialog, 0);
    return 1;
  }
  return 0;
}
