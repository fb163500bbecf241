#pragma once
// The slots of an effect that a test's effect does not use: no flags, no frames, no
// presets, no GPU. A test's effect adds its reference count, name and parameters.

#include "framework/effect_contract.h"

namespace test_support {

class StubEffect : public IVideoGPUEffect {
 public:
  uint32_t GetFlags() override { return 0; }
  bool ProcessFrame(IVideoHost*, const HostFrame*, const HostFrame*, HostFrame*,
                    const FrameInfo*) override {
    return false;
  }
  const char* GetPresetName(uint32_t) override { return nullptr; }
  bool GetPresetValue(uint32_t, uint32_t, void*) override { return false; }
  bool InitializeGPU(IVideoHost*, IGLContext*, GPUCaps*, uint32_t) override { return false; }
  bool ProcessFrameGPU(uint32_t, IVideoHost*, IGLContext*, const GPUFrame*, const GPUFrame*,
                       GPUFrame*, const FrameInfo*) override {
    return false;
  }

 protected:
  ~StubEffect() = default;
};

}  // namespace test_support
