#include "framework/preset_saver.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "framework/lang_xml_parser.h"
#include "framework/preset_file_extension.h"
#include "framework/preset_xml.h"
#include "platform/code_page.h"
#include "platform/user_interface.h"

namespace {

constexpr int kPathSize = 1024;     // wide characters of the chosen path, with the terminator
constexpr int kFilterSize = 260;    // wide characters of the file-type filter
constexpr int kExtensionSize = 20;  // wide characters of the file extension

// Flags of the file dialogs.
constexpr uint32_t kOverwritePrompt = 0x2;
constexpr uint32_t kPathMustExist = 0x800;
constexpr uint32_t kFileMustExist = 0x1000;
constexpr uint32_t kExplorerStyle = 0x80000;
constexpr uint32_t kOpenFlags = kExplorerStyle | kFileMustExist | kPathMustExist;

constexpr char kLoadErrorText[] =
    "Sorry, can't open the preset specified.\nPossible reason: access denied or file is "
    "corrupted.";
constexpr char kLoadErrorTitle[] = "Preset load error";
constexpr char kSaveErrorText[] =
    "Sorry, can't save preset.\nPossible reason: access denied or disk is full.";
constexpr char kSaveErrorTitle[] = "Preset save error";
constexpr char kMismatchTitle[] = "Preset open warning";

using CreatedEffect = std::unique_ptr<IVideoGPUEffect, ReleaseInterface>;

// The effect of that index in library, released when the object goes; empty without a
// library.
CreatedEffect CreateEffect(IEffectLibrary* library, uint32_t effectIndex) {
  return CreatedEffect(library != nullptr ? library->CreateEffect(effectIndex) : nullptr);
}

const char* LibraryNameOf(IEffectLibrary* library) {
  return library != nullptr ? library->GetName() : nullptr;
}

// Whether a record's name field (which a host may have filled to its end without a
// terminator) holds exactly text; a null text is the empty one.
bool FieldEquals(const char* field, const char* text) {
  if (text == nullptr) text = "";
  const size_t length = strnlen(field, kPresetTextSize);
  return std::strlen(text) == length && std::memcmp(field, text, length) == 0;
}

// Every box of the saver: OK and the warning icon, owned by the window in the
// foreground.
int32_t ShowMessage(const std::string& text, const char* title, int32_t result) {
  platform::MessageBoxRequest request;
  request.owner = platform::TopLevelWindow();
  request.caption = title;
  request.text = text;
  request.buttons = platform::MessageBoxButtons::kOk;
  request.icon = platform::MessageBoxIcon::kWarning;
  platform::ShowMessageBox(request);
  return result;
}

int32_t LoadError() {
  return ShowMessage(kLoadErrorText, kLoadErrorTitle, kPresetError);
}

int32_t SaveError() {
  return ShowMessage(kSaveErrorText, kSaveErrorTitle, kPresetError);
}

// A name as the warning shows it: text that is not valid in the ANSI code page shows as
// nothing rather than as broken characters.
std::string ShownName(const char* name) {
  if (name == nullptr || !platform::Utf8ToWide(name)) return {};
  return name;
}

int32_t MismatchWarning(const char* presetEffect, const char* effect) {
  return ShowMessage("Error trying to open a " + ShownName(presetEffect) +
                         " preset. This can only open " + ShownName(effect) +
                         " presets. Please try again.",
                     kMismatchTitle, kPresetMismatch);
}

// The entries of a filter: pairs of zero-terminated texts (label, pattern), ended by an
// empty text.
std::vector<platform::FileFilter> FilterEntries(const wchar_t* filter) {
  std::vector<platform::FileFilter> entries;
  while (filter != nullptr && *filter != L'\0') {
    const std::wstring label = filter;
    filter += label.size() + 1;
    if (*filter == L'\0') break;
    const std::wstring pattern = filter;
    filter += pattern.size() + 1;
    entries.push_back({label, pattern});
  }
  return entries;
}

// The system's open or save dialog. file receives the chosen path (kPathSize characters
// with the terminator); a path that does not fit leaves it empty, which the flows report
// as an error rather than as a cancelled dialog. True when the user confirmed a name.
bool ShowFileDialog(bool save, HWND owner, wchar_t* file, const wchar_t* title,
                    const wchar_t* filter, const wchar_t* defaultExtension, uint32_t flags) {
  if (file == nullptr) return false;
  file[0] = L'\0';
  platform::FileDialogRequest request;
  request.owner = owner;
  request.kind = save ? platform::FileDialogKind::kSave : platform::FileDialogKind::kOpen;
  request.title = title != nullptr ? title : L"";
  request.filters = FilterEntries(filter);
  request.default_extension = defaultExtension != nullptr ? defaultExtension : L"";
  request.file_must_exist = (flags & kFileMustExist) != 0;
  request.path_must_exist = (flags & kPathMustExist) != 0;
  request.confirm_overwrite = (flags & kOverwritePrompt) != 0;
  const std::optional<std::wstring> chosen = platform::ShowFileDialog(request);
  if (!chosen) return false;
  if (chosen->size() < static_cast<size_t>(kPathSize))
    std::copy(chosen->c_str(), chosen->c_str() + chosen->size() + 1, file);
  return true;
}

bool ShowOpenDialog(HWND owner, wchar_t* file, const wchar_t* title, const wchar_t* filter,
                    const wchar_t* defaultExtension) {
  return ShowFileDialog(false, owner, file, title, filter, defaultExtension, kOpenFlags);
}

bool ShowSaveDialog(HWND owner, wchar_t* file, const wchar_t* title, const wchar_t* filter,
                    const wchar_t* defaultExtension) {
  return ShowFileDialog(true, owner, file, title, filter, defaultExtension, kOverwritePrompt);
}

// Writes "<label head> (*.ext)", a zero, "*.ext" and two zeros into out (kFilterSize
// characters); a label too long for that is cut so that the whole filter fits.
bool BuildFilter(const char* libraryName, uint32_t effectIndex, const std::wstring& head,
                 wchar_t* out) {
  if (libraryName == nullptr || out == nullptr) return false;
  wchar_t extension[kExtensionSize] = {};
  PresetFileExtension(libraryName, static_cast<int8_t>(effectIndex), extension);
  const std::wstring pattern = std::wstring(L"*.") + extension;
  std::wstring label = head + L" (" + pattern + L")";
  const size_t room = kFilterSize - (pattern.size() + 1) - 1 - 1;
  if (label.size() > room) label.resize(room);
  std::fill_n(out, kFilterSize, L'\0');
  std::copy(label.begin(), label.end(), out);
  std::copy(pattern.begin(), pattern.end(), out + label.size() + 1);
  return true;
}

bool PresetFilter(const char* libraryName, uint32_t effectIndex, wchar_t* out) {
  return BuildFilter(libraryName, effectIndex, L"Preset Files", out);
}

// The path in the system's ANSI code page, or nothing for a null or empty path and for a
// path that the code page cannot give exactly. The code page is UTF-8 here, so every
// character it holds converts, in one or more bytes.
std::optional<std::string> WideToAnsiPath(const wchar_t* path) {
  if (path == nullptr || path[0] == L'\0') return std::nullopt;
  return platform::WideToUtf8(path);
}

// The load flow of either language. The host's record changes only when the file is
// loaded and belongs to the effect, so a failed load never leaves half a preset in it.
int32_t Load(HWND owner, IEffectLibrary* library, uint32_t effectIndex, PresetRecord* record,
             const wchar_t* title, const wchar_t* filter) {
  wchar_t extension[kExtensionSize] = {};
  PresetFileExtension(LibraryNameOf(library), static_cast<int8_t>(effectIndex), extension);
  if (record == nullptr) return LoadError();
  wchar_t path[kPathSize] = {};
  if (!ShowOpenDialog(owner, path, title, filter, extension)) return kPresetDone;
  if (path[0] == L'\0') return LoadError();
  const CreatedEffect effect = CreateEffect(library, effectIndex);
  const std::optional<std::string> narrow = WideToAnsiPath(path);
  PresetRecord read = *record;
  if (!narrow || !PresetXml::Read(narrow->c_str(), &read)) return LoadError();
  if (CPresetSaver::ValidatePreset(library, effectIndex, &read)) {
    *record = read;
    return kPresetDone;
  }
  if (effect == nullptr) return LoadError();
  return MismatchWarning(read.EffectName, effect->GetName());
}

// The save flow of either language.
int32_t Save(HWND owner, IEffectLibrary* library, uint32_t effectIndex, PresetRecord* record,
             const wchar_t* title, const wchar_t* filter) {
  const char* libraryName = LibraryNameOf(library);
  wchar_t extension[kExtensionSize] = {};
  PresetFileExtension(libraryName, static_cast<int8_t>(effectIndex), extension);
  if (record == nullptr) return SaveError();
  wchar_t path[kPathSize] = {};
  if (!ShowSaveDialog(owner, path, title, filter, extension)) return kPresetDone;
  if (path[0] == L'\0') return SaveError();
  if (const CreatedEffect effect = CreateEffect(library, effectIndex)) {
    PresetRecord::SetLibraryName(record, libraryName);
    PresetRecord::SetEffectName(record, effect->GetName());
  }
  const std::optional<std::string> narrow = WideToAnsiPath(path);
  if (!narrow || !PresetXml::Write(narrow->c_str(), record)) return SaveError();
  return kPresetDone;
}

}  // namespace

HRESULT CPresetSaver::QueryInterface(REFIID iid, void** out) {
  if (out == nullptr) return E_FAIL;
  *out = nullptr;
  if (iid != IID_IUnknown && iid != IID_IPresetSaver) return E_NOINTERFACE;
  *out = static_cast<IPresetSaver*>(this);
  AddRef();
  return S_OK;
}

uint32_t CPresetSaver::AddRef() {
  return references_.fetch_add(1) + 1;
}

uint32_t CPresetSaver::Release() {
  const uint32_t count = references_.fetch_sub(1) - 1;
  if (count == 0) DeletingDestructor(1);
  return count;
}

void CPresetSaver::DeletingDestructor(uint32_t flags) {
  if ((flags & 1) != 0) {
    delete this;
  } else {
    this->~CPresetSaver();
  }
}

int32_t CPresetSaver::LoadPreset(HWND owner, IEffectLibrary* library, uint32_t effectIndex,
                                 PresetRecord* record, const char* language) {
  try {
    wchar_t filter[kFilterSize] = {};
    const std::wstring title =
        PrepareDialog(library, effectIndex, language, "Load Preset", "Open Preset", filter);
    return Load(owner, library, effectIndex, record, title.c_str(), filter);
  } catch (const std::bad_alloc&) {
    return kPresetError;
  }
}

int32_t CPresetSaver::SavePreset(HWND owner, IEffectLibrary* library, uint32_t effectIndex,
                                 PresetRecord* record, const char* language) {
  try {
    wchar_t filter[kFilterSize] = {};
    const std::wstring title =
        PrepareDialog(library, effectIndex, language, "Save Preset", "Save Preset As", filter);
    return Save(owner, library, effectIndex, record, title.c_str(), filter);
  } catch (const std::bad_alloc&) {
    return kPresetError;
  }
}

std::wstring CPresetSaver::PrepareDialog(IEffectLibrary* library, uint32_t effectIndex,
                                         const char* language, const char* title,
                                         const char* translatedTitle, wchar_t* filter) {
  const char* libraryName = LibraryNameOf(library);
  if (language == nullptr) {
    PresetFilter(libraryName, effectIndex, filter);
    return std::wstring(title, title + std::strlen(title));
  }
  translation_.SetProvider(library, language);
  PresetFilterTranslated(libraryName, effectIndex, filter);
  return TranslateDialogText(translatedTitle);
}

const wchar_t* CPresetSaver::TranslateDialogText(const char* english) {
  return translation_.Translate(kDialogCustomUI, english, nullptr);
}

bool CPresetSaver::PresetFilterTranslated(const char* libraryName, uint32_t effectIndex,
                                          wchar_t* out) {
  if (libraryName == nullptr || out == nullptr) return false;
  return BuildFilter(libraryName, effectIndex, TranslateDialogText("Preset Files"), out);
}

bool CPresetSaver::ValidatePreset(IEffectLibrary* library, uint32_t effectIndex,
                                  const PresetRecord* record) {
  if (record == nullptr) return false;
  if (library == nullptr) return record->count > 0;
  const CreatedEffect effect = CreateEffect(library, effectIndex);
  if (effect == nullptr) return false;
  if (!FieldEquals(record->LibraryName, library->GetName()) ||
      !FieldEquals(record->EffectName, effect->GetName()))
    return false;
  // A host's count may be anything; only the values the record holds are looked at.
  const int32_t count = std::clamp(record->count, 0, kPresetMaxValues);
  for (int32_t index = 0;; ++index) {
    ParamInfo info{};
    if (!effect->GetParamInfo(static_cast<uint32_t>(index), &info)) return true;
    if (index >= count || record->values[index].type != info.type) return false;
  }
}
