#pragma once
// CKestrova7, the library object a host drives: it names the library and creates the
// host-visible effects by index. Each object counts as live while it exists.

#include <atomic>
#include <cstdint>

#include "framework/dll_dependent_object.h"
#include "framework/effect_library.h"

inline constexpr char kLibraryName[] = "Zorvane Kestrova VII";
inline constexpr char kProductName[] = "Zorvane Kestrova VII for Windows 3.0";

class CKestrova7 : public DLLDependentObject, public IEffectLibrary {
 public:
  // Sets up the process's product manager with this object as its first library object
  // (only the first object in the process has an effect there), the product's name and
  // version, and hides the manager's GPU options.
  CKestrova7();

  HRESULT QueryInterface(REFIID iid, void** out) override;
  uint32_t AddRef() override;
  uint32_t Release() override;
  const char* GetName() override;
  IVideoGPUEffect* CreateEffect(uint32_t index) override;
  void ShowHelp(HWND parent, uint32_t topic) override;
  IProductManager* GetProductManager() override;
  IFrameProcessor* CreateFrameProcessor() override;
  IPresetSaver* CreatePresetSaver() override;

 private:
  ~CKestrova7() override = default;

  std::atomic<uint32_t> references_{1};
};
