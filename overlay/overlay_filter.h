#pragma once
// COverlayFilter ("Overlay"): the effect whose parameters, sub-effects and routing all come
// from an overlay definition. Each frame renders every mask entry and then every overlay
// entry of the definition through the render effect of its kind, each entry's result
// being the next one's source; an entry that fails is passed over.
//
// On the CPU the results alternate between the destination and one scratch image of the
// common size (source into destination, destination into scratch, scratch into
// destination ...), and a result left in the source or the scratch image is copied into
// the destination. On the GPU they alternate between the destination and a working
// texture, and a last pass puts the result into the destination in its channel order.
//
// The class itself has an empty definition: the composite effects derive from it, fill
// the definition in their constructors and name themselves and their presets. While a
// call runs, the definition's mapping source reads the composite's values from the host
// of the call; outside a call it reads nothing.

#include <atomic>
#include <cstdint>

#include "gpu/gpu_effect_helper.h"
#include "overlay/overlay_definition.h"

class COverlayFilter : public GPUEffectHelper {
 public:
  COverlayFilter(const COverlayFilter&) = delete;
  COverlayFilter& operator=(const COverlayFilter&) = delete;

  // IUnknown, IVideoEffect and IVideoGPUEffect give the effect (counted).
  HRESULT QueryInterface(REFIID iid, void** out) override;
  uint32_t AddRef() override;
  // At zero the effect goes, and with its definition every entry and sub-effect.
  uint32_t Release() override;
  // "Overlay", 0x43C5.
  const char* GetName() override;
  uint32_t GetFlags() override;
  // Public parameter index of the definition; the caller's control rectangle stays when
  // the definition places none. False past the last parameter.
  bool GetParamInfo(uint32_t index, ParamInfo* out) override;
  // True whenever the frames can be viewed, whichever entries succeed; false for a
  // missing or unusable frame and when the scratch image cannot be had (the destination
  // is then not written).
  bool ProcessFrame(IVideoHost* host, const HostFrame* source, const HostFrame* reserved,
                    HostFrame* destination, const FrameInfo* info) override;
  // No presets: null and false.
  const char* GetPresetName(uint32_t preset) override;
  bool GetPresetValue(uint32_t preset, uint32_t parameter, void* out) override;

  // Ready when every entry's render effect prepares its chains on the GPU and the copy
  // programs can be made; false without GPU services.
  bool OnInitializeGPU(IVideoHost* host, GPUCaps* caps, uint32_t option) override;
  // True for any frames it is handed; the destination is not written when the working
  // texture or the channel-order program cannot be made.
  bool OnProcessFrameGPU(IVideoHost* host, const GPUFrame* source, const GPUFrame* reserved,
                         GPUFrame* destination, const FrameInfo* info) override;

 protected:
  // Reference count 1, empty definition.
  COverlayFilter() = default;
  virtual ~COverlayFilter() = default;

  // The definition the frames render; a subclass fills it in its constructor.
  OverlayDefinition& definition() { return definition_; }

 private:
  std::atomic<uint32_t> references_{1};
  OverlayDefinition definition_;
};
