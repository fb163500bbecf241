// A sibling effect library of the tests' own, with the exports of a real one, built in a
// few variants (compile definitions) so that library links meet every case:
//   SIBLING_STICKY      CanUnloadDLLNow always answers false
//   SIBLING_NO_EXPORT   no GetEffectsLibrary
//   SIBLING_NO_LIBRARY  GetEffectsLibrary gives null
//   SIBLING_NO_MANAGER  its library object has no product manager
//   SIBLING_NO_FIRST_EFFECT  its effect 0 is null, its later effects exist
// Its effects are named by kSiblingEffectNames (sibling_plugin.h) and do nothing.
// SiblingLiveObjects tells the tests how many of its objects are alive, SiblingHostName
// which host its product manager was last told of.

#include "tests/overlay/sibling_plugin.h"

#include <atomic>
#include <new>
#include <string>

#include "framework/exports.h"
#include "framework/product_manager_interfaces.h"
#include "tests/support/ref_counted.h"
#include "tests/support/stub_effect.h"

namespace {

std::atomic<int> live_libraries{0};
std::atomic<int> live_effects{0};

using test_support::RefCounted;

class SiblingEffect final : public RefCounted<test_support::StubEffect> {
 public:
  explicit SiblingEffect(const char* name) : name_(name) { ++live_effects; }
  const char* GetName() override { return name_; }
  bool GetParamInfo(uint32_t, ParamInfo*) override { return false; }

 private:
  ~SiblingEffect() override { --live_effects; }

  const char* name_;
};

// Keeps only the host record; every other service answers as a manager with nothing set.
class SiblingProductManager final : public IProductManager {
 public:
  HRESULT QueryInterface(REFIID, void** out) override {
    *out = nullptr;
    return E_NOINTERFACE;
  }
  uint32_t AddRef() override { return 1; }
  uint32_t Release() override { return 1; }
  bool SetHost(void*) override { return false; }
  void ReloadOptions() override {}
  bool Initialize(HMODULE, IEffectLibrary*) override { return false; }
  bool SetVersionInfo(const char*, const VersionInfo*) override { return false; }
  void ShowOptionsDialog(HWND, uint8_t) override {}
  uint8_t GetKnobsDragVertical() override { return 0; }
  void ShowHelp(HWND, uint32_t, uint8_t) override {}
  void SetLanguage(const char*) override {}
  uint8_t GetCropOverscan() override { return 0; }
  void SetOptionFlags(uint32_t, uint8_t) override {}
  bool SetHostInfo(const HostInfo* info) override {
    host_name = info->host_name != nullptr ? info->host_name : "";
    return true;
  }
  const char* GetProductName() override { return "Sibling Library"; }
  ZVUnicodeString GetResourceLibraryName() override { return {}; }
  ZVUnicodeString GetModuleFileName() override { return {}; }
  ZVUnicodeString GetModulePath(ZVUnicodeString) override { return {}; }
  intptr_t OptionsDialogProc(HWND, uint32_t, uintptr_t, intptr_t) override { return 0; }
  intptr_t UpdateDialogProc(HWND, uint32_t, uintptr_t, intptr_t) override { return 0; }
  intptr_t GPUReportDialogProc(HWND, uint32_t, uintptr_t, intptr_t) override { return 0; }

  std::string host_name;
};

SiblingProductManager product_manager;

class SiblingLibrary final : public RefCounted<IEffectLibrary> {
 public:
  SiblingLibrary() { ++live_libraries; }
  const char* GetName() override { return "Sibling Library"; }
  IVideoGPUEffect* CreateEffect(uint32_t index) override {
    if (index >= std::size(test_support::kSiblingEffectNames)) return nullptr;
#ifdef SIBLING_NO_FIRST_EFFECT
    if (index == 0) return nullptr;
#endif
    return new (std::nothrow) SiblingEffect(test_support::kSiblingEffectNames[index]);
  }
  void ShowHelp(HWND, uint32_t) override {}
  IProductManager* GetProductManager() override {
#ifdef SIBLING_NO_MANAGER
    return nullptr;
#else
    return &product_manager;
#endif
  }
  IFrameProcessor* CreateFrameProcessor() override { return nullptr; }
  IPresetSaver* CreatePresetSaver() override { return nullptr; }

 private:
  ~SiblingLibrary() override { --live_libraries; }
};

}  // namespace

#ifndef SIBLING_NO_EXPORT
IEffectLibrary* GetEffectsLibrary() noexcept {
#ifdef SIBLING_NO_LIBRARY
  return nullptr;
#else
  return new (std::nothrow) SiblingLibrary();
#endif
}
#endif

bool CanUnloadDLLNow() noexcept {
#ifdef SIBLING_STICKY
  return false;
#else
  return live_libraries == 0;
#endif
}

KESTROVA_EXPORT int SiblingLiveObjects() noexcept {
  return live_libraries + live_effects;
}

KESTROVA_EXPORT const char* SiblingHostName() noexcept {
  return product_manager.host_name.c_str();
}
