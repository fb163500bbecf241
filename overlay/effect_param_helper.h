#pragma once
// CEffectParamHelper: the host of a chain of sub-effects inside a composite effect's call.
// Each sub-effect of the chain is given the chain host as its IVideoHost: while it runs,
// its parameter reads and writes and its request for a block store go to its own entry's
// host (its parameter mapping), and every other service (memory, GPU, host identity) goes
// to the real host of the call.
//
// On the CPU the frames alternate between the destination and one scratch image of the
// chain host's own; on the GPU between the destination and the source texture, which is
// overwritten. Whenever the chain's result ends elsewhere it is copied into the
// destination.
//
// Built on the stack of one call and not counted: AddRef and Release do nothing.

#include <cstdint>

#include "framework/allocators.h"
#include "framework/effect_contract.h"
#include "framework/image_buffer.h"
#include "gpu/gpu_effect_helper.h"

class CEffectParamHelper final : public IVideoHost {
 public:
  // A chain of one entry: the record's effect with the record's host.
  explicit CEffectParamHelper(EffectLinkRecord* record);
  // One entry per record of the list, in order.
  explicit CEffectParamHelper(EffectLinkList* list);
  // A chain of one entry, enabled when effect is not null.
  CEffectParamHelper(IVideoEffect* effect, IVideoHost* host);
  CEffectParamHelper(const CEffectParamHelper&) = delete;
  CEffectParamHelper& operator=(const CEffectParamHelper&) = delete;
  ~CEffectParamHelper() = default;

  // The chain's entries; indices run below GetCount.
  uint32_t GetCount() const;
  uint32_t GetEnabledCount() const;
  bool IsEnabled(uint32_t index) const;
  IVideoEffect* GetEffect(uint32_t index) const;
  IVideoHost* GetHost(uint32_t index) const;

  // IUnknown and IVideoHost: the chain host itself, not counted. IEffectData: the running
  // entry's host's answer. Anything else: the real host's answer.
  HRESULT QueryInterface(REFIID iid, void** out) override;
  uint32_t AddRef() override { return 1; }
  uint32_t Release() override { return 1; }
  // The running entry's host's answers; false when it has none.
  bool GetParamValue(uint32_t index, ParamValue* out, uint32_t type) override;
  bool SetParamValue(uint32_t index, const ParamValue* value, uint8_t flag) override;
  // The real host's answers (0, false, nothing, an empty record outside a run).
  uint32_t Reserved5() override;
  bool Reserved6() override;
  void Reserved7() override;
  HostInfo GetHostInfo() override;

  // Runs the enabled entries from source into destination. No enabled entry copies the
  // source; one runs straight from source into destination. A failing entry ends the
  // chain with false, and the destination then holds the result of the entries before
  // it (the source when there were none). False for a null frame and when the scratch
  // image cannot be had.
  bool RunChainCPU(IVideoHost* host, const HostFrame* source, const HostFrame* reserved,
                   HostFrame* destination, const FrameInfo* info);

  // Runs the enabled entries on the GPU inside owner's GPU frame (owner draws the copies
  // and has its view set up again after each sub-effect). A sub-effect without a GPU path
  // is copied through; alone in the chain it makes the result false. The source texture
  // is overwritten when two entries or more take their turn.
  bool RunChainGPU(IGLContext* context, GPUEffectHelper* owner, IVideoHost* host, GPUFrame* source,
                   const GPUFrame* reserved, GPUFrame* destination, const FrameInfo* info);

  // Initialises every entry's GPU path and folds its capabilities into caps (the smaller
  // value, the common bits, the CPU-forced flag when all have it). False at the first
  // entry without a GPU path or whose initialisation fails; true for an empty chain.
  bool PrepareChainGPU(IVideoHost* host, IGLContext* context, GPUCaps* caps, uint32_t pass);

 private:
  class Run;

  // The first enabled entry; GetCount when none is.
  uint32_t FirstEnabled() const;
  bool CopyFrame(const HostFrame* from, HostFrame* to);
  bool PrepareScratch(const HostFrame* source);

  // The chain: exactly one form is set.
  EffectLinkRecord* record_ = nullptr;
  EffectLinkList* list_ = nullptr;
  IVideoEffect* effect_ = nullptr;
  IVideoHost* effect_host_ = nullptr;

  // The scratch image of CPU chains, from the library's own memory (no host allocator).
  MemoryAllocator scratch_memory_;
  ImageBuffer scratch_;

  uint32_t current_ = 0;         // the running entry; 0 outside a run
  IVideoHost* outer_ = nullptr;  // the real host, during a run only
};
