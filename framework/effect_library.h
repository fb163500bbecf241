#pragma once
// The library object's interface, the one a host obtains from GetEffectsLibrary.

#include <cstdint>

#include "framework/effect_contract.h"
#include "platform/win_types.h"

// The services that the library object hands out (frame operations, presets, options).
class IProductManager;
class IFrameProcessor;
class IPresetSaver;

inline constexpr IID IID_IEffectLibrary = {
    0x9B8D0B5F, 0x065A, 0x46B1, {0x88, 0x9C, 0xF0, 0x57, 0x93, 0x4C, 0xE8, 0xA4}};

class IEffectLibrary : public IUnknown {
 public:
  virtual const char* GetName() = 0;
  // A new effect (reference count 1, owned by the caller) for index 0, 1, 2 ...; null
  // past the last one. There is no count: hosts enumerate until null.
  virtual IVideoGPUEffect* CreateEffect(uint32_t index) = 0;
  virtual void ShowHelp(HWND parent, uint32_t topic) = 0;
  virtual IProductManager* GetProductManager() = 0;
  virtual IFrameProcessor* CreateFrameProcessor() = 0;
  virtual IPresetSaver* CreatePresetSaver() = 0;

 protected:
  ~IEffectLibrary() = default;
};
