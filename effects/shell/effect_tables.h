#pragma once
// What every effect class declares about itself, as tables: its identity, its parameters,
// its presets and its tool tips; the answers of the effect interface's table slots from
// them; and the per-frame helpers every frame path starts with: parameter values read
// from the host with the table's types, views over the host's frames, and the start-up
// test of the GPU programs.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>

#include "framework/allocators.h"
#include "framework/effect_contract.h"
#include "framework/effect_identity.h"
#include "framework/image_buffer.h"
#include "gpu/gpu_helper.h"
#include "gpu/pixel_aspect.h"

// One entry of an effect's parameter table.
struct EffectParam {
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
  // Choices: the names the host's panel lists (at most 10 of up to 19 characters).
  std::span<const char* const> choices = {};
};

// Everything an effect declares about itself.
struct EffectTables {
  EffectIdentity identity;
  std::span<const EffectParam> params;
  std::span<const char* const> preset_names;
  // Row by row: preset p, parameter k at p x params.size() + k, each as the payload of
  // the parameter's type.
  std::span<const ParamPayload> preset_values;
  // One per parameter, in parameter order; empty for an effect without tool tips.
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
constexpr ParamPayload ChoiceValue(int32_t index) {
  ParamPayload p{};
  p.choice = index;
  return p;
}

namespace effect_shell {

// The preset values of an effect, row by row as EffectTables::preset_values holds them.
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

// How much of a ParamInfo record FillParamInfo writes: the whole record, zero where the
// row has nothing, or only the row's fields over what the caller left there.
enum class RecordFill { kWhole, kRowFields };

// Table answers shared by every class.
bool FillParamInfo(const EffectTables& tables, uint32_t index, ParamInfo* out, RecordFill fill);
const char* PresetName(const EffectTables& tables, uint32_t preset);
bool PresetValue(const EffectTables& tables, uint32_t preset, uint32_t parameter, void* out);
// The same over a table of names and of rows of params slots each: name preset, or null
// past the last; slot [preset][parameter] into out, false for a null out or either index
// past its end.
const char* PresetName(std::span<const char* const> names, uint32_t preset);
bool PresetValue(std::span<const char* const> names, std::span<const ParamPayload> values,
                 size_t params, uint32_t preset, uint32_t parameter, void* out);
const char* ToolTip(const EffectTables& tables, uint32_t index);

// One parameter value read from the host with the table's type; false (out holding the
// table's default) when the host does not give it.
bool ReadParam(IVideoHost* host, const EffectTables& tables, uint32_t index, ParamValue* out);
// A slider value held to 0..1, a NaN giving the table's default.
float HeldSlider(const EffectTables& tables, uint32_t index, float value);

// Parameter values of one frame, read from the host with the table's types. A value the
// host does not give is the table's default; a slider is held to 0..1 (a NaN gives the
// default), so that no setting can make the work of a frame unbounded.
float ReadSlider(IVideoHost* host, const EffectTables& tables, uint32_t index);
uint32_t ReadColour(IVideoHost* host, const EffectTables& tables, uint32_t index);
bool ReadFlag(IVideoHost* host, const EffectTables& tables, uint32_t index);
int32_t ReadChoice(IVideoHost* host, const EffectTables& tables, uint32_t index);
// A point as the host gives it (x, y); a coordinate that is not a number gives the
// table's default.
void ReadPoint(IVideoHost* host, const EffectTables& tables, uint32_t index, float* x, float* y);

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

// The start-up test of every class: with the host's GPU services, compiles each
// (vertex, fragment) pair (lists ended by null) and writes caps: bit 0 when all compile,
// the flag when the user forced CPU rendering. False, caps untouched, without the services.
bool InitializeGPUPrograms(GPUHelper* helper, IVideoHost* host, GPUCaps* caps,
                           const ProgramDescriptor* const vertex[],
                           const ProgramDescriptor* const fragment[]);
// The same for fragment programs that all run over the common vertex program.
bool InitializeGPUPrograms(GPUHelper* helper, IVideoHost* host, GPUCaps* caps,
                           std::initializer_list<ProgramDescriptor> fragments);

// The pixel aspect of a frame refreshed into aspect from its FrameInfo (fields doubled);
// an aspect no picture can have counts as square pixels.
float RefreshPixelAspect(PixelAspect* aspect, const FrameInfo* info);

// True when the user chose to render on the CPU only.
bool IsCPUForcedByUser();

}  // namespace effect_shell
