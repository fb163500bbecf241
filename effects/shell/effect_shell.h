#pragma once
// The shape every effect class shares. An effect class T derives from EffectShell<T>,
// declares its members with EFFECT_SHELL_MEMBERS(T) and defines its tables (kTables), its
// two frame paths (ProcessFrame, OnProcessFrameGPU) and its GPU start-up test
// (OnInitializeGPU); the shell answers the identity, parameter, preset and tool-tip slots
// from the tables and keeps the reference count. Objects are made only as
// EffectObject<T>::Create, with reference count 1.
//
// Effects keep nothing between calls but what their class says: every value a frame
// computes lives for that call, and the GPU state is attached to the host only for the
// length of one GPU entry.

#include <atomic>
#include <cstdint>
#include <new>

#include "effects/shell/effect_tables.h"
#include "gpu/gpu_effect_helper.h"

template <class T>
class EffectObject;

// The members every effect class Name declares: its tables, its two frame paths and its
// GPU start-up test, and the constructor and destructor only EffectObject<Name> reaches.
// Leaves the class in its protected section.
#define EFFECT_SHELL_MEMBERS(Name)                                                           \
 public:                                                                                     \
  static const EffectTables kTables;                                                         \
  bool ProcessFrame(IVideoHost* host, const HostFrame* source, const HostFrame* reserved,    \
                    HostFrame* destination, const FrameInfo* info) override;                 \
  bool OnInitializeGPU(IVideoHost* host, GPUCaps* caps, uint32_t option) override;           \
  bool OnProcessFrameGPU(IVideoHost* host, const GPUFrame* source, const GPUFrame* reserved, \
                         GPUFrame* destination, const FrameInfo* info) override;             \
                                                                                             \
 protected:                                                                                  \
  Name() = default;                                                                          \
  ~Name() = default

// Effects that run only inside a composite (the render effects) declare
// `static constexpr bool kInnerEffect = true;`: they answer IVideoGPUEffect, so that a chain
// runs them on the GPU, and have no tool-tip part to answer.
template <class T>
concept InnerEffect = requires {
  requires T::kInnerEffect;
};

// The IUnknown and IVideoEffect identifiers give the effect, the IParamToolTip identifier
// its tool-tip part, which shares the effect's count; IVideoGPUEffect is not answered.
// Inner effects answer IVideoGPUEffect instead of IParamToolTip.
template <class T>
class EffectShell : public GPUEffectHelper, public IParamToolTip {
 public:
  HRESULT QueryInterface(REFIID iid, void** out) override {
    if (out == nullptr) return E_FAIL;
    if (iid == IID_IUnknown || iid == IID_IVideoEffect ||
        (InnerEffect<T> && iid == IID_IVideoGPUEffect)) {
      *out = static_cast<IVideoGPUEffect*>(this);
    } else if (!InnerEffect<T> && iid == IID_IParamToolTip) {
      *out = static_cast<IParamToolTip*>(this);
    } else {
      *out = nullptr;
      return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
  }
  uint32_t AddRef() override { return references_.fetch_add(1) + 1; }
  uint32_t Release() override {
    const uint32_t left = references_.fetch_sub(1) - 1;
    if (left == 0) delete static_cast<EffectObject<T>*>(static_cast<T*>(this));
    return left;
  }

  const char* GetName() override { return T::kTables.identity.name; }
  uint32_t GetFlags() override { return T::kTables.identity.flags; }
  // Inner effects write only their row's fields: their callers zero-fill the record once.
  bool GetParamInfo(uint32_t index, ParamInfo* out) override {
    return effect_shell::FillParamInfo(
        T::kTables, index, out,
        InnerEffect<T> ? effect_shell::RecordFill::kRowFields : effect_shell::RecordFill::kWhole);
  }
  const char* GetPresetName(uint32_t preset) override {
    return effect_shell::PresetName(T::kTables, preset);
  }
  bool GetPresetValue(uint32_t preset, uint32_t parameter, void* out) override {
    return effect_shell::PresetValue(T::kTables, preset, parameter, out);
  }
  const char* GetToolTip(uint32_t index) override {
    return effect_shell::ToolTip(T::kTables, index);
  }

 protected:
  EffectShell() = default;
  ~EffectShell() = default;

 private:
  std::atomic<uint32_t> references_{1};
};

// The type that is instantiated for each effect class: T itself, nothing added.
template <class T>
class EffectObject final : public T {
 public:
  // A new object with reference count 1, or null when memory runs out.
  static IVideoGPUEffect* Create() { return new (std::nothrow) EffectObject(); }

 private:
  EffectObject() = default;
  ~EffectObject() = default;
  friend class EffectShell<T>;
};
