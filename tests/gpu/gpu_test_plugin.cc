// A plug-in of the GPU tests with the exports of the real one and one effect over the
// shared GPU entries, so that kestrova7-host render --gpu runs end to end.

#include <atomic>
#include <new>

#include "framework/exports.h"
#include "tests/gpu/copy_effect.h"

namespace {

std::atomic<int> live_libraries{0};

class CopyLibrary final : public IEffectLibrary {
 public:
  CopyLibrary() { ++live_libraries; }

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
  const char* GetName() override { return "GPU Test Library"; }
  IVideoGPUEffect* CreateEffect(uint32_t index) override {
    return index == 0 ? new (std::nothrow) gputest::CopyEffect() : nullptr;
  }
  void ShowHelp(HWND, uint32_t) override {}
  IProductManager* GetProductManager() override { return nullptr; }
  IFrameProcessor* CreateFrameProcessor() override { return nullptr; }
  IPresetSaver* CreatePresetSaver() override { return nullptr; }

 private:
  ~CopyLibrary() { --live_libraries; }

  std::atomic<uint32_t> references_{1};
};

}  // namespace

IEffectLibrary* GetEffectsLibrary() noexcept {
  return new (std::nothrow) CopyLibrary();
}

bool CanUnloadDLLNow() noexcept {
  return live_libraries == 0;
}
