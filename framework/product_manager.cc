/*
 * Keeps the product's yes/no options in members backed by the registry, finds the module that
 * holds the logo and button resources, and offers to run on the CPU after a recorded GPU crash.
 * SetVersionInfo has to run before Initialize: the key of the product's own options is cut from
 * the product name, and Initialize reads under that key. Afterwards the getters answer from the
 * members alone, the option setters update member and registry together, and ReloadOptions picks
 * up values stored elsewhere.
 */
#include "framework/product_manager.h"

#include <algorithm>
#include <cstring>

#include "framework/effect_library.h"
#include "framework/paths.h"
#include "framework/registry_access.h"
#include "framework/static_init_order.h"
#include "platform/module.h"
#include "platform/registry.h"
#include "platform/user_interface.h"
#include "resources/resource_ids.h"

namespace {

constexpr char kCommonKey[] = "Common";
constexpr char kKnobsDragVertical[] = "Knobs Drag Vertical";
constexpr char kCropOverscan[] = "Crop Overscan";
constexpr char kForcedCPU[] = "Forced CPU";
constexpr char kKeyFramesVsPresets[] = "Key Frames vs Presets";
constexpr char kForWindows[] = " for Windows";

// Lower priorities are constructed first, so the manager at 1005 exists before the module entry at
// 65000 runs.
CProductManager product_manager __attribute__((init_priority(kInitProductManager)));

const char* YesNo(uint8_t on) {
  return on != 0 ? "yes" : "no";
}

// Whether a setting reads "yes" in any letter case; a missing value counts as "no".
uint8_t SettingIsYes(const ZVString& key, const char* valueName) {
  return ReadSetting(key, valueName).EqualsNoCase(ZVString("yes")) ? 1 : 0;
}

}  // namespace

IProductManager* GetProductManager() {
  void* out = nullptr;
  product_manager.QueryInterface(IID_IProductManager, &out);
  return static_cast<IProductManager*>(out);
}

CProductManager::CProductManager() = default;

CProductManager::~CProductManager() {
  logo_.reset();
  // The button class was registered with this module, so it is unregistered while the module is
  // still loaded. After the fallback in LoadResources the handle is module_ itself, which the
  // manager did not load and must not free.
  if (resource_library_ != nullptr) {
    button_.UnregisterClass();
    if (resource_library_ != module_) platform::FreeModule(resource_library_);
  }
  translation_.SetProvider(nullptr, nullptr);
}

// The three bases lie at different addresses inside the object, so each identifier needs its own
// cast. IUnknown is answered with the IProductManager base whichever interface is asked, which
// keeps the COM identity pointer stable.
HRESULT CProductManager::QueryInterface(REFIID iid, void** out) {
  if (out == nullptr) return E_POINTER;
  *out = nullptr;
  if (iid == IID_IUnknown || iid == IID_IProductManager) {
    *out = static_cast<IProductManager*>(this);
  } else if (iid == IID_IProductManagerGPU) {
    *out = static_cast<IProductManagerGPU*>(this);
  } else if (std::find(std::begin(IID_IProductManagerEx), std::end(IID_IProductManagerEx), iid) !=
             std::end(IID_IProductManagerEx)) {
    *out = static_cast<IProductManagerEx*>(this);
  } else {
    return E_NOINTERFACE;
  }
  AddRef();
  return S_OK;
}

uint32_t CProductManager::AddRef() {
  return 2;
}

uint32_t CProductManager::Release() {
  return 1;
}

bool CProductManager::SetHost(void* host) {
  host_ = host;
  return true;
}

bool CProductManager::Initialize(HMODULE module, IEffectLibrary* library) {
  // A non-null module_ marks the work as done. It is set before LoadResources, which needs it for
  // the library's path and for the fallback.
  if (module_ != nullptr) return true;
  module_ = module;
  library_ = library;
  LoadResources();
  const ZVString productKey = GetProductKey();
  knobs_drag_vertical_ = SettingIsYes(kCommonKey, kKnobsDragVertical);
  key_frames_vs_presets_ = SettingIsYes(productKey, kKeyFramesVsPresets);
  key_frames_at_dialog_start_ = key_frames_vs_presets_;
  crop_overscan_ = SettingIsYes(kCommonKey, kCropOverscan);
  // Has to precede LoadOptions: accepting the offer stores "Forced CPU" as "yes", and LoadOptions
  // then reads it in the same start when the report names this product.
  ScanGPUCrashReports();
  LoadOptions();
  translation_.SetProvider(library, translation_.GetLanguage());
  if (resource_library_ != nullptr) button_.RegisterClass(resource_library_);
  return true;
}

// Prefers the separate library beside the module. If that does not load, the module itself serves,
// provided it contains the logo. Otherwise the user sees the path that was tried and
// resource_library_ stays null, which makes Initialize skip the button class.
void CProductManager::LoadResources() {
  const ZVUnicodeString path = GetModulePath(GetResourceLibraryName());
  const ZVString utf8 = path.ToUTF8();
  resource_library_ = platform::LoadModule(utf8.c_str());
  if (resource_library_ == nullptr) {
    logo_ = platform::LoadBitmapResource(module_, kLogoBitmapId);
    if (logo_ != nullptr) resource_library_ = module_;
  }
  if (resource_library_ == nullptr) {
    platform::MessageBoxRequest box;
    box.caption = kMissingResourcesCaption;
    box.text = utf8.c_str();
    platform::ShowMessageBox(box);
    return;
  }
  if (logo_ == nullptr) logo_ = platform::LoadBitmapResource(resource_library_, kLogoBitmapId);
}

void CProductManager::LoadOptions() {
  global_forced_cpu_ = SettingIsYes(kCommonKey, kForcedCPU);
  product_forced_cpu_ = SettingIsYes(GetProductKey(), kForcedCPU);
}

// Unlike LoadOptions, which turns a missing value into 0, this leaves an option unchanged when its
// value is missing or does not fit the buffer. productKey must outlive the table, which points
// into its text.
void CProductManager::ReloadOptions() {
  const ZVString productKey = GetProductKey();
  const struct {
    const char* key;
    const char* value;
    uint8_t* option;
  } options[] = {
      {kCommonKey, kKnobsDragVertical, &knobs_drag_vertical_},
      {productKey.c_str(), kKeyFramesVsPresets, &key_frames_vs_presets_},
      {kCommonKey, kCropOverscan, &crop_overscan_},
      {kCommonKey, kForcedCPU, &global_forced_cpu_},
      {productKey.c_str(), kForcedCPU, &product_forced_cpu_},
  };
  for (const auto& option : options) {
    char text[260];
    if (ReadProductString(option.key, option.value, text)) *option.option = text[0] == 'y';
  }
}

bool CProductManager::SetVersionInfo(const char* productName, const VersionInfo* version) {
  if (version != nullptr) version_ = *version;
  // Cuts the name to 259 characters so the terminator fits. A null name becomes an empty one,
  // while a null version leaves the earlier record in place.
  const size_t length = productName != nullptr ? strnlen(productName, sizeof product_name_ - 1) : 0;
  std::memcpy(product_name_, productName != nullptr ? productName : "", length);
  product_name_[length] = '\0';
  return true;
}

uint8_t CProductManager::GetKnobsDragVertical() {
  return knobs_drag_vertical_;
}

uint8_t CProductManager::GetCropOverscan() {
  return crop_overscan_;
}

void CProductManager::SetOptionFlags(uint32_t mask, uint8_t hide) {
  // Starting from the default 25, hiding 0x10 gives 9, and showing 0x20 after that gives 41.
  option_flags_ = hide != 0 ? option_flags_ & ~mask : option_flags_ | mask;
}

const char* CProductManager::GetProductName() {
  return product_name_;
}

ZVUnicodeString CProductManager::GetResourceLibraryName() {
  return ZVUnicodeString(kResourceLibraryName);
}

ZVUnicodeString CProductManager::GetModuleFileName() {
  const PathLibrary paths;
  return paths.GetFileNamePart(paths.GetModulePath(module_));
}

ZVUnicodeString CProductManager::GetModulePath(ZVUnicodeString fileName) {
  return PathLibrary().GetPathBesideModule(module_, fileName);
}

bool CProductManager::IsCPUForced() {
  return product_forced_cpu_ != 0 || global_forced_cpu_ != 0;
}

void CProductManager::SetKnobsDragVertical(uint8_t on) {
  knobs_drag_vertical_ = on;
  WriteSetting(kCommonKey, kKnobsDragVertical, YesNo(on));
}

void CProductManager::SetCropOverscan(uint8_t on) {
  crop_overscan_ = on;
  WriteSetting(kCommonKey, kCropOverscan, YesNo(on));
}

void CProductManager::SetKeyFramesVsPresets(uint8_t on) {
  key_frames_vs_presets_ = on;
  WriteSetting(GetProductKey().c_str(), kKeyFramesVsPresets, YesNo(on));
}

void CProductManager::SetProductForcedCPU(uint8_t on) {
  product_forced_cpu_ = on;
  WriteSetting(GetProductKey().c_str(), kForcedCPU, YesNo(on));
}

void CProductManager::SetGlobalForcedCPU(uint8_t on) {
  global_forced_cpu_ = on;
  WriteSetting(kCommonKey, kForcedCPU, YesNo(on));
}

// For "Kestrova for Windows 7" the match is at 8, and adding the 12 characters of " for Windows"
// keeps the first 20: "Kestrova for Windows". The search text ends in a space, so a name that
// stops at "Windows" has no match and is returned whole.
ZVString CProductManager::GetProductKey() const {
  const ZVString name(product_name_);
  const int64_t found = name.FindLast(ZVString(" for Windows "));
  if (found < 0) return name;
  return name.Mid(0, static_cast<uint64_t>(found) + sizeof kForWindows - 1);
}

void CProductManager::ScanGPUCrashReports() {
  if (crash_reports_scanned_) return;
  crash_reports_scanned_ = true;
  const ZVString reports = GetCrashReportKeyPath();
  for (const std::string& name :
       platform::RegistrySubkeys(platform::Hive::kCurrentUser, reports.c_str())) {
    if (name.size() > 256) continue;
    // This key is relative to "Software\Zorvane\", which ReadSetting puts in front; the
    // enumeration above needed the full path.
    OfferCPUAfterCrash(ZVString("Common\\Monitoring\\Reports\\") + name.c_str());
  }
}

void CProductManager::OfferCPUAfterCrash(const ZVString& reportKey) {
  // Only an explicit "false" leads to the prompt; a report without the value is passed over.
  if (!ReadSetting(reportKey, "Shown").EqualsNoCase(ZVString("false"))) return;
  const ZVString effect = ReadSetting(reportKey, "EffectName");
  ZVString product = ReadSetting(reportKey, "ProductName");
  // A report without the effect or the product names no key to switch; it stays unshown.
  if (effect.IsEmpty() || product.IsEmpty()) return;
  const HWND owner = platform::TopLevelWindow();
  // With no window to own the box, the report is left unmarked, so a later process can still offer
  // it.
  if (owner == nullptr) return;
  // Marked before the box opens, so the question is not repeated whichever button is chosen.
  WriteSettingString(reportKey, "Shown", "true");
  platform::MessageBoxRequest box;
  box.owner = owner;
  box.caption = "Warning";
  box.buttons = platform::MessageBoxButtons::kOkCancel;
  box.text = (effect +
              " detected a crash occurred in the GPU the last time it was run."
              " Please verify that your video drivers are up to date. Choose Okay to run in "
              "software or Cancel to continue with the GPU.")
                 .c_str();
  if (platform::ShowMessageBox(box) != platform::MessageBoxAnswer::kOk) return;
  // Brings a bare product name to the form GetProductKey yields: "Kestrova" becomes "Kestrova for
  // Windows".
  if (product.Find(ZVString(kForWindows), 0) < 0) product += kForWindows;
  WriteSettingString(product, kForcedCPU, "yes");
}
