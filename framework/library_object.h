#pragma once
// CKestrova7, the library object a host drives: it names the library, creates the
// host-visible effects by index, answers the library's translated texts (IMultiLingual)
// and hands out help, the product manager, frame operations and preset savers. Each
// object counts as live while it exists.

#include <atomic>
#include <cstdint>

#include "framework/dll_dependent_object.h"
#include "framework/effect_library.h"
#include "framework/multi_lingual.h"

inline constexpr char kLibraryName[] = "Zorvane Kestrova VII";
inline constexpr char kProductName[] = "Zorvane Kestrova VII for Windows 3.0";
inline constexpr char kHelpCollection[] = "KestrovaVII";

// One reference count serves both interfaces.
class CKestrova7 : public DLLDependentObject, public IEffectLibrary, public CMultiLingualBase {
 public:
  // Sets up the process's product manager with this object as its first library object
  // (only the first object in the process has an effect there): the product's name and
  // version, the manager's GPU options hidden, the help collection. Then loads the
  // language file beside the module. Nothing here fails: without a manager's extended
  // interface or a language file the object works on, untranslated.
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
  // The language parser goes before the object stops counting as live.
  ~CKestrova7() override = default;

  std::atomic<uint32_t> references_{1};
};
