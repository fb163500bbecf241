#pragma once
// The shape every built-in effect shares. An effect class T derives from
// BuiltinEffect<T>, declares its members with BUILTIN_EFFECT_MEMBERS(T) and defines its
// tables (kTables), its two frame paths (ProcessFrame, OnProcessFrameGPU) and its GPU
// start-up test (OnInitializeGPU);
// the base answers the identity, parameter, preset and tool-tip slots from the tables and
// keeps the reference count. Objects are made only as CBuiltinEffectWrapper<T>, the type
// the effect factory creates, with reference count 1.
//
// Built-in effects keep nothing between calls but what their class says: every value a
// frame computes lives for that call, and the GPU state is attached to the host only for
// the length of one GPU entry.

#include <atomic>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <new>
#include <span>

#include "framework/allocators.h"
#include "framework/effect_contract.h"
#include "framework/effect_identity.h"
#include "framework/image_buffer.h"
#include "gpu/gpu_effect_helper.h"

// One entry of an effect's parameter table.
struct BuiltinParam {
  uint32_t type;
  const char* name;
  ParamPayload default_value;
  // Sliders: the range the host's panel shows and its decimals.
  float minimum = 0.0f;
  float maximum = 0.0f;
  uint32_t precision = 0;
  // The control rectangle in the host's panel.
  int32_t x = 0, y = 0, width = 0, height = 0;
  // Groups: 0 begins a group, 1 ends it.
  uint8_t group_end = 0;
};

// Everything a built-in effect declares about itself.
struct BuiltinTables {
  EffectIdentity identity;
  std::span<const BuiltinParam> params;
  std::span<const char* const> preset_names;
  // Row by row: preset p, parameter k at p x params.size() + k, each as the payload of
  // the parameter's type.
  std::span<const ParamPayload> preset_values;
  // One per parameter, in parameter order.
  std::span<const char* const> tool_tips;
};

// Payload constructors for the tables.
constexpr ParamPayload PointValue(float x, float y) {
  ParamPayload p{};
  p.point[0] = x;
  p.point[1] = y;
  return p;
}
constexpr ParamPayload SliderValue(float value) {
  ParamPayload p{};
  p.slider = value;
  return p;
}
constexpr ParamPayload ColourValue(uint32_t colour) {
  ParamPayload p{};
  p.colour = colour;
  return p;
}
constexpr ParamPayload FlagValue(bool on) {
  ParamPayload p{};
  p.flag = on ? 1 : 0;
  return p;
}

namespace builtin {

// The preset values of an effect, row by row as BuiltinTables::preset_values holds them.
template <size_t N>
struct PresetTable {
  ParamPayload values[N];
};

// The preset table of an effect with Params parameters, one row per entry of rows (one
// per preset name); fill(row, slots) writes the Params slots of that row.
template <size_t Params, class Row, size_t Presets, size_t Names, class Fill>
constexpr PresetTable<Presets * Params> MakePresetTable(const Row (&rows)[Presets],
                                                        const char* const (&)[Names], Fill fill) {
  static_assert(Presets == Names, "one preset row per preset name");
  PresetTable<Presets * Params> table{};
  for (size_t p = 0; p < Presets; ++p) fill(rows[p], table.values + p * Params);
  return table;
}

// Table answers shared by every class.
bool FillParamInfo(const BuiltinTables& tables, uint32_t index, ParamInfo* out);
const char* PresetName(const BuiltinTables& tables, uint32_t preset);
bool PresetValue(const BuiltinTables& tables, uint32_t preset, uint32_t parameter, void* out);
const char* ToolTip(const BuiltinTables& tables, uint32_t index);

// One parameter value read from the host with the table's type; false (out holding the
// table's default) when the host does not give it.
bool ReadParam(IVideoHost* host, const BuiltinTables& tables, uint32_t index, ParamValue* out);
// A slider value held to 0..1, a NaN giving the table's default.
float HeldSlider(const BuiltinTables& tables, uint32_t index, float value);

// Parameter values of one frame, read from the host with the table's types. A value the
// host does not give is the table's default; a slider is held to 0..1 (a NaN gives the
// default), so that no setting can make the work of a frame unbounded.
float ReadSlider(IVideoHost* host, const BuiltinTables& tables, uint32_t index);
uint32_t ReadColour(IVideoHost* host, const BuiltinTables& tables, uint32_t index);
bool ReadFlag(IVideoHost* host, const BuiltinTables& tables, uint32_t index);
// A point as the host gives it (x, y); a coordinate that is not a number gives the
// table's default.
void ReadPoint(IVideoHost* host, const BuiltinTables& tables, uint32_t index, float* x, float* y);

// The frame around every CPU kernel: the host's allocator for the frame's temporaries and
// views over the host's source and destination pixels (no copy).
struct CpuFrame {
  explicit CpuFrame(IVideoHost* host) : allocator(host) {}
  // False when a frame cannot be viewed.
  bool Attach(const HostFrame* source_frame, HostFrame* destination_frame);

  MemoryAllocator allocator;
  ImageBuffer source;
  ImageBuffer destination;
};

// The mask view of a keyed frame: every channel inverted, the alpha copied into the colour
// channels and the alpha made opaque: keyed-out areas white, kept areas black.
void ShowMask(ImageBuffer* destination);

// The start-up test of every class: with the host's GPU services, compiles each
// (vertex, fragment) pair (lists ended by null) and writes caps: bit 0 when all compile,
// the flag when the user forced CPU rendering. False, caps untouched, without the services.
bool InitializeGPUPrograms(GPUHelper* helper, IVideoHost* host, GPUCaps* caps,
                           const ProgramDescriptor* const vertex[],
                           const ProgramDescriptor* const fragment[]);
// The same for fragment programs that all run over the common vertex program.
bool InitializeGPUPrograms(GPUHelper* helper, IVideoHost* host, GPUCaps* caps,
                           std::initializer_list<ProgramDescriptor> fragments);

// True when the user chose to render on the CPU only.
bool IsCPUForcedByUser();

}  // namespace builtin

template <class T>
class CBuiltinEffectWrapper;

// The members every effect class Name declares: its tables, its two frame paths and its
// GPU start-up test, and the constructor and destructor only CBuiltinEffectWrapper<Name>
// reaches. Leaves the class in its protected section.
#define BUILTIN_EFFECT_MEMBERS(Name)                                                       \
 public:                                                                                  \
  static const BuiltinTables kTables;                                                     \
  bool ProcessFrame(IVideoHost* host, const HostFrame* source, const HostFrame* reserved, \
                    HostFrame* destination, const FrameInfo* info) override;              \
  bool OnInitializeGPU(IVideoHost* host, GPUCaps* caps, uint32_t option) override;        \
  bool OnProcessFrameGPU(IVideoHost* host, const GPUFrame* source,                        \
                         const GPUFrame* reserved, GPUFrame* destination,                 \
                         const FrameInfo* info) override;                                 \
                                                                                          \
 protected:                                                                               \
  Name() = default;                                                                       \
  ~Name() = default

template <class T>
class BuiltinEffect : public GPUEffectHelper, public IParamToolTip {
 public:
  HRESULT QueryInterface(REFIID iid, void** out) override {
    if (out == nullptr) return E_FAIL;
    if (iid == IID_IUnknown || iid == IID_IVideoEffect) {
      *out = static_cast<IVideoGPUEffect*>(this);
    } else if (iid == IID_IParamToolTip) {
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
    if (left == 0) delete static_cast<CBuiltinEffectWrapper<T>*>(static_cast<T*>(this));
    return left;
  }

  const char* GetName() override { return T::kTables.identity.name; }
  uint32_t GetFlags() override { return T::kTables.identity.flags; }
  bool GetParamInfo(uint32_t index, ParamInfo* out) override {
    return builtin::FillParamInfo(T::kTables, index, out);
  }
  const char* GetPresetName(uint32_t preset) override {
    return builtin::PresetName(T::kTables, preset);
  }
  bool GetPresetValue(uint32_t preset, uint32_t parameter, void* out) override {
    return builtin::PresetValue(T::kTables, preset, parameter, out);
  }
  const char* GetToolTip(uint32_t index) override { return builtin::ToolTip(T::kTables, index); }

 protected:
  BuiltinEffect() = default;
  ~BuiltinEffect() = default;
  // Block grids, blurs of even sizes and drawn outlines fall on the picture's rows.
  bool RendersTopDown() const override { return true; }

 private:
  std::atomic<uint32_t> references_{1};
};

// The type the factory instantiates for each built-in effect: T itself, nothing added.
template <class T>
class CBuiltinEffectWrapper final : public T {
 public:
  // A new object with reference count 1, or null when memory runs out.
  static IVideoGPUEffect* Create() { return new (std::nothrow) CBuiltinEffectWrapper(); }

 private:
  CBuiltinEffectWrapper() = default;
  ~CBuiltinEffectWrapper() = default;
  friend class BuiltinEffect<T>;
};
