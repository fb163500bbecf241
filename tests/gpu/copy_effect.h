#pragma once
// An effect of the GPU tests over the shared GPU entries: its GPU frame copies the source
// into the destination with the pass library, and it records what its own two GPU
// operations found attached. It has no CPU path and no parameters.

#include <atomic>
#include <cstdint>

#include "gpu/gpu_effect_helper.h"

namespace gputest {

inline constexpr char kCopyEffectName[] = "GPU Test Copy";

class CopyEffect final : public GPUEffectHelper {
 public:
  CopyEffect() = default;

  HRESULT QueryInterface(REFIID iid, void** out) override;
  uint32_t AddRef() override;
  uint32_t Release() override;
  const char* GetName() override { return kCopyEffectName; }
  uint32_t GetFlags() override { return 0; }
  bool GetParamInfo(uint32_t, ParamInfo*) override { return false; }
  bool ProcessFrame(IVideoHost*, const HostFrame*, const HostFrame*, HostFrame*,
                    const FrameInfo*) override {
    return false;
  }
  const char* GetPresetName(uint32_t) override { return nullptr; }
  bool GetPresetValue(uint32_t, uint32_t, void*) override { return false; }

  // Reports the copy programs ready in the caps.
  bool OnInitializeGPU(IVideoHost* host, GPUCaps* caps, uint32_t option) override;
  bool OnProcessFrameGPU(IVideoHost* host, const GPUFrame* source, const GPUFrame* reserved,
                         GPUFrame* destination, const FrameInfo* info) override;

  // What the last of the two operations saw.
  int32_t calls = 0;
  bool saw_context = false;
  bool saw_services = false;

 private:
  ~CopyEffect() = default;

  std::atomic<uint32_t> references_{1};
};

}  // namespace gputest
