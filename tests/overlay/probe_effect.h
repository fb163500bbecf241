#pragma once
// The chain tests' own sub-effect: it inverts every sample from its source into its
// destination on the CPU and on the GPU (so an even number of runs gives the source back),
// and logs each run: the frames it was given, the value its host gave for its one
// parameter, the host's name, and what its host answered for the memory and block-store
// services. It can be told to fail, and to answer no GPU interface as the built-in
// effects do.

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "gpu/gpu_effect_helper.h"

namespace chaintest {

struct ProbeRun {
  std::string name;
  const void* source = nullptr;       // the source's pixels or GPU record
  const void* destination = nullptr;  // the destination's
  bool read = false;                  // the host gave parameter 0
  float amount = 0;                   // its value
  void* allocator = nullptr;          // the host's IMemoryAllocator answer (released)
  void* store = nullptr;              // its IEffectData answer (released)
  std::string host_name;              // the host's GetHostInfo name ("" for none)
  // CPU runs: whether the picture's top row is the first in memory, for both frames.
  bool source_top_first = false;
  bool destination_top_first = false;
  // CPU runs: the source's size.
  int32_t source_width = 0;
  int32_t source_height = 0;
};

class ProbeEffect final : public GPUEffectHelper {
 public:
  ProbeEffect(std::string name, std::vector<ProbeRun>* log, bool gpu = true)
      : name_(std::move(name)), log_(log), gpu_(gpu) {}

  HRESULT QueryInterface(REFIID iid, void** out) override;
  uint32_t AddRef() override { return references_.fetch_add(1) + 1; }
  uint32_t Release() override;
  const char* GetName() override { return name_.c_str(); }
  uint32_t GetFlags() override { return 0; }
  // One slider, "Amount", default 0.5.
  bool GetParamInfo(uint32_t index, ParamInfo* out) override;
  bool ProcessFrame(IVideoHost* host, const HostFrame* source, const HostFrame* reserved,
                    HostFrame* destination, const FrameInfo* info) override;
  const char* GetPresetName(uint32_t) override { return nullptr; }
  bool GetPresetValue(uint32_t, uint32_t, void*) override { return false; }
  // Reports caps as set below; false when fail_init.
  bool OnInitializeGPU(IVideoHost* host, GPUCaps* caps, uint32_t option) override;
  bool OnProcessFrameGPU(IVideoHost* host, const GPUFrame* source, const GPUFrame* reserved,
                         GPUFrame* destination, const FrameInfo* info) override;

  bool fail = false;       // the frame calls log their run and answer false
  bool fail_init = false;  // InitializeGPU answers false
  GPUCaps caps{0, kGPUCapsProgramsReady, 0};
  int initialized = 0;  // InitializeGPU calls that reached the effect

 private:
  ~ProbeEffect() = default;
  void Log(IVideoHost* host, const void* source, const void* destination);

  std::string name_;
  std::vector<ProbeRun>* log_;
  bool gpu_;
  std::atomic<uint32_t> references_{1};
};

}  // namespace chaintest
