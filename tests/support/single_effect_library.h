#pragma once
// The library object of a plug-in of the tests' own: a fixed name and one effect of the
// tests at index 0. Each plug-in counts its live library objects for CanUnloadDLLNow.

#include <atomic>
#include <new>

#include "framework/effect_library.h"

namespace test_support {

template <class Effect>
class SingleEffectLibrary final : public IEffectLibrary {
 public:
  SingleEffectLibrary(const char* name, std::atomic<int>* live) : name_(name), live_(live) {
    ++*live_;
  }

  HRESULT QueryInterface(REFIID iid, void** out) override {
    if (out == nullptr) return E_POINTER;
    if (iid == IID_IUnknown || iid == IID_IEffectLibrary) {
      *out = static_cast<IEffectLibrary*>(this);
      AddRef();
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  uint32_t AddRef() override { return references_.fetch_add(1) + 1; }
  uint32_t Release() override {
    const uint32_t count = references_.fetch_sub(1) - 1;
    if (count == 0) delete this;
    return count;
  }
  const char* GetName() override { return name_; }
  IVideoGPUEffect* CreateEffect(uint32_t index) override {
    return index == 0 ? new (std::nothrow) Effect() : nullptr;
  }
  void ShowHelp(HWND, uint32_t) override {}
  IProductManager* GetProductManager() override { return nullptr; }
  IFrameProcessor* CreateFrameProcessor() override { return nullptr; }
  IPresetSaver* CreatePresetSaver() override { return nullptr; }

 private:
  ~SingleEffectLibrary() { --*live_; }

  const char* name_;
  std::atomic<int>* live_;
  std::atomic<uint32_t> references_{1};
};

}  // namespace test_support
