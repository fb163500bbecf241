// A sibling effect library of the tests' own, with the exports of a real one, built in a
// few variants (compile definitions) so that library links meet every case:
//   SIBLING_STICKY      CanUnloadDLLNow always answers false
//   SIBLING_NO_EXPORT   no GetEffectsLibrary
//   SIBLING_NO_LIBRARY  GetEffectsLibrary gives null
// Its effects are named by kSiblingEffectNames (sibling_plugin.h) and do nothing.
// SiblingLiveObjects tells the tests how many of its objects are alive.

#include "tests/overlay/sibling_plugin.h"

#include <atomic>
#include <new>

#include "framework/exports.h"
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

class SiblingLibrary final : public RefCounted<IEffectLibrary> {
 public:
  SiblingLibrary() { ++live_libraries; }
  const char* GetName() override { return "Sibling Library"; }
  IVideoGPUEffect* CreateEffect(uint32_t index) override {
    if (index >= std::size(test_support::kSiblingEffectNames)) return nullptr;
    return new (std::nothrow) SiblingEffect(test_support::kSiblingEffectNames[index]);
  }
  void ShowHelp(HWND, uint32_t) override {}
  IProductManager* GetProductManager() override { return nullptr; }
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
