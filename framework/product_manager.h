#pragma once
// CProductManager: the product's options in the registry, its resource library (logo and
// dialog templates), the prompt after a GPU crash, the options dialog, the host's identity
// and the product's help. One object serves the whole process (GetProductManager); it is
// static and not reference counted.

#include <cstdint>
#include <memory>
#include <mutex>

#include "framework/product_manager_interfaces.h"
#include "framework/translation_helper.h"
#include "framework/version_info.h"
#include "framework/zv_string.h"
#include "platform/resources.h"
#include "ui/bit_button.h"
#include "ui/update_result.h"

inline constexpr char kResourceLibraryName[] = "Resources64.so";
inline constexpr char kMissingResourcesCaption[] = "Zorvane internal error: Can't find resources";
// The help file beside the module, opened when the host names none.
inline constexpr char kDefaultHelpFileName[] = "Kestrova7.chm";

// Bits of the option flags: which groups the options dialog shows.
enum OptionFlag : uint32_t {
  kOptionKnobsDrag = 0x01,
  kOptionCropOverscan = 0x02,
  kOptionUpdate = 0x10,
  kOptionGPU = 0x20,
  kOptionKeyFramesVsPresets = 0x40,
};
inline constexpr uint32_t kDefaultOptionFlags = 25;

class CProductManager final : public IProductManager,
                              public IProductManagerGPU,
                              public IProductManagerEx {
 public:
  CProductManager();
  ~CProductManager();
  CProductManager(const CProductManager&) = delete;
  CProductManager& operator=(const CProductManager&) = delete;

  HRESULT QueryInterface(REFIID iid, void** out) override;
  uint32_t AddRef() override;
  uint32_t Release() override;

  bool SetHost(void* host) override;
  void ReloadOptions() override;
  // Once: loads the resources, reads the options, offers to force the CPU after a GPU
  // crash, makes library the provider of the dialogs' translations and registers the
  // button class. Later calls change nothing.
  bool Initialize(HMODULE module, IEffectLibrary* library) override;
  bool SetVersionInfo(const char* productName, const VersionInfo* version) override;
  void ShowOptionsDialog(HWND parent, uint8_t flag) override;
  uint8_t GetKnobsDragVertical() override;
  // Opens the host's help file or help address at topic; with no help from the host, the
  // product's help file beside the module. A help file opens in this process, after the
  // module's folder has become the current directory, or in a viewer of its own.
  void ShowHelp(HWND parent, uint32_t topic, uint8_t externalViewer) override;
  // A code of exactly two characters; anything else gives "en".
  void SetLanguage(const char* code) override;
  uint8_t GetCropOverscan() override;
  void SetOptionFlags(uint32_t mask, uint8_t hide) override;
  // Keeps a copy of the host's identity and records its name as the last used host. False
  // only for a null record or when there is no memory for the copy (nothing changes then).
  bool SetHostInfo(const HostInfo* info) override;
  const char* GetProductName() override;
  ZVUnicodeString GetResourceLibraryName() override;
  ZVUnicodeString GetModuleFileName() override;
  ZVUnicodeString GetModulePath(ZVUnicodeString fileName) override;
  intptr_t OptionsDialogProc(HWND dialog, uint32_t message, uintptr_t wparam,
                             intptr_t lparam) override;
  intptr_t UpdateDialogProc(HWND dialog, uint32_t message, uintptr_t wparam,
                            intptr_t lparam) override;
  intptr_t GPUReportDialogProc(HWND dialog, uint32_t message, uintptr_t wparam,
                               intptr_t lparam) override;

  bool IsCPUForced() override;

  // The update dialog, modal over parent: true when the user started a download.
  bool ShowUpdateDialog(HWND parent);
  // The GPU report of the library object and the host recorded, modal over parent; true.
  bool ShowGPUReportDialog(HWND parent);
  // The update server that the update check asks: the product's "Update Server" setting,
  // else kDefaultUpdateServer.
  ZVString UpdateServer() const;
  static constexpr char kDefaultUpdateServer[] = "update.zorvane.com";
  // The maker's web site that the options dialog's logo opens: the product's "Web Site"
  // setting, else kDefaultWebSite.
  ZVString WebSite() const;
  static constexpr char kDefaultWebSite[] = "https://www.zorvane.com/";
  // "Version 3.0 Build 240101" in the dialog language into out, kVersionTextSize
  // characters; empty for a null record.
  static constexpr size_t kVersionTextSize = 100;
  void FormatVersionText(wchar_t* out, const VersionInfo* version);
  const UpdateResult& update_result() const { return update_result_; }

  // At most 99 characters, added to help addresses.
  void SetHelpCollection(const char* name) override;
  void ShowOptionsDialog(void* unused, HWND parent, uint8_t flag) override;
  // Both ignore a null record and one whose size is too small. The texts handed out stay
  // valid until the host information is set again.
  void SetHostInfoEx(const HostInfoEx* info) override;
  void GetHostInfoEx(HostInfoEx* out) override;

  // The dialog text of kind in the current language, else alternative (when given), else
  // text; valid until the next call.
  const wchar_t* Translate(uint32_t kind, const char* text, const char* alternative);

  // Each stores the option and writes "yes" or "no" to the registry.
  void SetKnobsDragVertical(uint8_t on);
  void SetCropOverscan(uint8_t on);
  void SetKeyFramesVsPresets(uint8_t on);
  void SetProductForcedCPU(uint8_t on);
  void SetGlobalForcedCPU(uint8_t on);
  uint8_t GetGlobalForcedCPU() const { return global_forced_cpu_; }
  uint8_t GetProductForcedCPU() const { return product_forced_cpu_; }
  uint8_t GetKeyFramesVsPresets() const { return key_frames_vs_presets_; }
  uint32_t GetOptionFlags() const { return option_flags_; }
  // The product name up to and including " for Windows" when it holds " for Windows ",
  // else the whole name: the registry key of the product's own options.
  ZVString GetProductKey() const;

  HMODULE resource_library() const { return resource_library_; }
  const platform::Bitmap* logo() const { return logo_.get(); }
  const TranslationHelper& translation() const { return translation_; }

 private:
  void LoadResources();
  void LoadOptions();
  void ScanGPUCrashReports();
  void OfferCPUAfterCrash(const ZVString& reportKey);
  void RecordLastUsedHost() const;
  void OpenHelpFile(HWND parent, uint32_t topic, bool externalViewer, const ZVUnicodeString& file);
  ZVUnicodeString HelpAddress(ZVUnicodeString address, uint32_t topic) const;
  void InitOptionsDialog(HWND dialog);
  void LayOutOptions(HWND dialog);
  void StoreOptionsDialog(HWND dialog);
  void OpenWebSite(HWND dialog);
  void InitUpdateDialog(HWND dialog);
  // The dialogs' procedures: each keeps the manager, the dialog's parameter, in the
  // dialog's data and hands every message to the manager's procedure.
  template <intptr_t (CProductManager::*Proc)(HWND, uint32_t, uintptr_t, intptr_t)>
  static intptr_t ForwardToManager(HWND dialog, uint32_t message, uintptr_t wparam,
                                   intptr_t lparam);
  static intptr_t OptionsDialogProcStatic(HWND dialog, uint32_t message, uintptr_t wparam,
                                          intptr_t lparam);
  static intptr_t UpdateDialogProcStatic(HWND dialog, uint32_t message, uintptr_t wparam,
                                         intptr_t lparam);
  static intptr_t GPUReportDialogProcStatic(HWND dialog, uint32_t message, uintptr_t wparam,
                                            intptr_t lparam);

  HMODULE module_ = nullptr;
  IEffectLibrary* library_ = nullptr;  // the first library object, for the GPU report
  std::unique_ptr<platform::Bitmap> logo_;
  HMODULE resource_library_ = nullptr;
  uint8_t knobs_drag_vertical_ = 0;
  uint8_t key_frames_vs_presets_ = 0;
  uint8_t key_frames_at_dialog_start_ = 0;
  uint8_t crop_overscan_ = 0;
  uint32_t option_flags_ = kDefaultOptionFlags;
  uint8_t product_forced_cpu_ = 0;
  uint8_t global_forced_cpu_ = 0;
  void* host_ = nullptr;
  // Guards host_info_; re-entrant, as SetHostInfoEx calls SetHostInfo while holding it.
  std::recursive_mutex host_lock_;
  struct HostRecord {
    ZVString host_name;
    ZVUnicodeString help;  // help file name or address
    uint32_t host_number0 = 0;
    uint32_t host_number1 = 0;
    uint8_t extended_numbers[12] = {};
    ZVString extended_text;
  } host_info_;
  char help_collection_[100] = {};
  char product_name_[260] = {};
  VersionInfo version_ = {};
  TranslationHelper translation_;
  UpdateResult update_result_{&translation_};
  BitButton button_;
  bool crash_reports_scanned_ = false;
};
