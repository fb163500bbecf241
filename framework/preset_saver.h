#pragma once
// IPresetSaver and CPresetSaver: the host lets the user save the current values of one
// effect to a preset file, or load such a file back, through the system's file dialogs.
// A loaded preset must belong to the effect: same library, same effect, a value of the
// right type for every parameter. Failures end in a message box.

#include <atomic>
#include <cstdint>
#include <string>

#include "framework/effect_library.h"
#include "framework/preset_record.h"
#include "framework/translation_helper.h"
#include "platform/win_types.h"

inline constexpr IID IID_IPresetSaver = {
    0x44CD1462, 0x6E3D, 0x438E, {0x9B, 0x72, 0x8C, 0x53, 0x3A, 0xA8, 0xFD, 0x8C}};

// Results of LoadPreset and SavePreset.
enum PresetResult : int32_t {
  kPresetDone = 0,      // loaded or written, or the user cancelled the dialog
  kPresetError = 1,     // the load or save error was shown
  kPresetMismatch = 2,  // LoadPreset: the file belongs to another effect; the warning was shown
};

class IPresetSaver : public IUnknown {
 public:
  // library may be null (a preset of no library); language is a two-letter code that
  // translates the dialog's title and file-type label, or null for the English dialog.
  // The record changes only when the result is kPresetDone and a file was loaded.
  virtual int32_t LoadPreset(HWND owner, IEffectLibrary* library, uint32_t effectIndex,
                             PresetRecord* record, const char* language) = 0;
  // Writes the record's name and values, after setting its library and effect names to
  // those of the effect, replacing an existing file in one step.
  virtual int32_t SavePreset(HWND owner, IEffectLibrary* library, uint32_t effectIndex,
                             PresetRecord* record, const char* language) = 0;
  // Destroys the object; frees it when bit 0 of flags is set.
  virtual void DeletingDestructor(uint32_t flags) = 0;

 protected:
  ~IPresetSaver() = default;
};

// Reference count 1 when created; not counted among the module's live objects.
class CPresetSaver final : public IPresetSaver {
 public:
  CPresetSaver() = default;
  CPresetSaver(const CPresetSaver&) = delete;
  CPresetSaver& operator=(const CPresetSaver&) = delete;

  HRESULT QueryInterface(REFIID iid, void** out) override;
  uint32_t AddRef() override;
  uint32_t Release() override;
  int32_t LoadPreset(HWND owner, IEffectLibrary* library, uint32_t effectIndex,
                     PresetRecord* record, const char* language) override;
  int32_t SavePreset(HWND owner, IEffectLibrary* library, uint32_t effectIndex,
                     PresetRecord* record, const char* language) override;
  void DeletingDestructor(uint32_t flags) override;

  // Whether the preset belongs to the effect of that index: the library's and the
  // effect's names, and a value of the described type for every parameter. Without a
  // library any record with a value belongs.
  static bool ValidatePreset(IEffectLibrary* library, uint32_t effectIndex,
                             const PresetRecord* record);

 private:
  ~CPresetSaver() = default;

  // The title and the file-type filter (260 characters) of a flow's dialog.
  // Without a language they are English; with one, the saver keeps the library as its
  // translation provider from now on and takes the translated title's text.
  std::wstring PrepareDialog(IEffectLibrary* library, uint32_t effectIndex, const char* language,
                             const char* title, const char* translatedTitle, wchar_t* filter);
  // The dialog text of that English text in the language of the last translated call.
  const wchar_t* TranslateDialogText(const char* english);
  // The file-type filter with its label translated.
  bool PresetFilterTranslated(const char* libraryName, uint32_t effectIndex, wchar_t* out);

  std::atomic<uint32_t> references_{1};
  TranslationHelper translation_;
};
