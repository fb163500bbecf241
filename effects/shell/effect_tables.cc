/*
 * Answers an effect's table slots from its EffectTables and reads a frame's parameters from the
 * host against the same table. The typed Read functions go through ReadParam, which puts the
 * table's default in place before it asks the host, so they need no failure path of their own. The
 * EffectTables forms of PresetName and PresetValue unpack the table for the span forms, which hold
 * the bounds tests. Likewise, the fragment-only InitializeGPUPrograms builds two lists and hands
 * them to the general one.
 */
#include "effects/shell/effect_tables.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <vector>

#include "gpu/pass_programs.h"

namespace effect_shell {

// The index is not tested here; callers must pass one that lies within tables.params.
bool ReadParam(IVideoHost* host, const EffectTables& tables, uint32_t index, ParamValue* out) {
  const EffectParam& param = tables.params[index];
  out->payload = param.default_value;
  out->type = param.type;
  // The host writes into a scratch value, so a refused call cannot disturb the default already in
  // out. Only the payload is copied back; the type stays the table's.
  ParamValue value{};
  if (host == nullptr || !host->GetParamValue(index, &value, param.type)) return false;
  out->payload = value.payload;
  return true;
}

float HeldSlider(const EffectTables& tables, uint32_t index, float value) {
  // Tested before the clamp, because a NaN fails both of std::clamp's comparisons and would come
  // out unchanged.
  if (std::isnan(value)) return tables.params[index].default_value.slider;
  return std::clamp(value, 0.0f, 1.0f);
}

bool FillParamInfo(const EffectTables& tables, uint32_t index, ParamInfo* out, RecordFill fill) {
  if (out == nullptr || index >= tables.params.size()) return false;
  const EffectParam& param = tables.params[index];
  // A host may hand in one record for every row: the type data, the name's last byte and
  // the padding that this row leaves unwritten must not show the row before.
  if (fill == RecordFill::kWhole) std::memset(out, 0, sizeof *out);
  out->type = param.type;
  out->default_value = param.default_value;
  if (param.type == kParamFloat) {
    out->data.range.minimum = param.minimum;
    out->data.range.maximum = param.maximum;
    out->data.range.display_format = param.precision;
  }
  if (param.type == kParamGroup) out->data.group_end = param.group_end;
  if (param.type == kParamChoice) {
    // Choices beyond the record's capacity are dropped, and the count reported is that of the
    // names written.
    const size_t count = std::min(param.choices.size(), std::size(out->data.choice.names));
    out->data.choice.count = static_cast<int32_t>(count);
    for (size_t i = 0; i < count; ++i) {
      std::strncpy(out->data.choice.names[i], param.choices[i],
                   sizeof out->data.choice.names[i] - 1);
    }
  }
  // The last byte is never written. Under kRowFields a name that fills the field therefore ends
  // only at the zero the caller put there.
  std::strncpy(out->name, param.name, sizeof out->name - 1);
  out->x = param.x;
  out->y = param.y;
  out->width = param.width;
  out->height = param.height;
  out->visible = 1;
  return true;
}

const char* PresetName(std::span<const char* const> names, uint32_t preset) {
  return preset < names.size() ? names[preset] : nullptr;
}

bool PresetValue(std::span<const char* const> names, std::span<const ParamPayload> values,
                 size_t params, uint32_t preset, uint32_t parameter, void* out) {
  if (out == nullptr || preset >= names.size() || parameter >= params) return false;
  // With 10 parameters, preset 2 and parameter 3 give slot 23. The tests above cover the names and
  // the parameter count, not values itself, which must hold names.size() x params slots.
  const ParamPayload& slot = values[preset * params + parameter];
  std::memcpy(out, &slot, sizeof slot);
  return true;
}

const char* PresetName(const EffectTables& tables, uint32_t preset) {
  return PresetName(tables.preset_names, preset);
}

bool PresetValue(const EffectTables& tables, uint32_t preset, uint32_t parameter, void* out) {
  return PresetValue(tables.preset_names, tables.preset_values, tables.params.size(), preset,
                     parameter, out);
}

const char* ToolTip(const EffectTables& tables, uint32_t index) {
  return index < tables.tool_tips.size() ? tables.tool_tips[index] : nullptr;
}

float ReadSlider(IVideoHost* host, const EffectTables& tables, uint32_t index) {
  ParamValue value;
  // The result can be ignored: value holds the default when the host gives nothing.
  ReadParam(host, tables, index, &value);
  return HeldSlider(tables, index, value.payload.slider);
}

uint32_t ReadColour(IVideoHost* host, const EffectTables& tables, uint32_t index) {
  ParamValue value;
  ReadParam(host, tables, index, &value);
  // Clears the top byte, so 0xFF3366CC reads as 0x003366CC.
  return value.payload.colour & 0x00FFFFFFu;
}

bool ReadFlag(IVideoHost* host, const EffectTables& tables, uint32_t index) {
  ParamValue value;
  ReadParam(host, tables, index, &value);
  return value.payload.flag != 0;
}

int32_t ReadChoice(IVideoHost* host, const EffectTables& tables, uint32_t index) {
  ParamValue value;
  ReadParam(host, tables, index, &value);
  return value.payload.choice;
}

void ReadPoint(IVideoHost* host, const EffectTables& tables, uint32_t index, float* x, float* y) {
  ParamValue value;
  ReadParam(host, tables, index, &value);
  // Each coordinate falls back on its own, and unlike a slider neither is held to 0..1.
  const ParamPayload& fallback = tables.params[index].default_value;
  *x = std::isnan(value.payload.point[0]) ? fallback.point[0] : value.payload.point[0];
  *y = std::isnan(value.payload.point[1]) ? fallback.point[1] : value.payload.point[1];
}

bool CpuFrame::Attach(const HostFrame* source_frame, HostFrame* destination_frame) {
  // When the source cannot be attached, the destination is not tried.
  return source.AttachHostFrame(source_frame) && destination.AttachHostFrame(destination_frame);
}

bool InitializeGPUPrograms(GPUHelper* helper, IVideoHost* host, GPUCaps* caps,
                           const ProgramDescriptor* const vertex[],
                           const ProgramDescriptor* const fragment[]) {
  void* out = nullptr;
  if (host == nullptr || host->QueryInterface(IID_IVideoGPUHost, &out) != S_OK || out == nullptr)
    return false;
  IVideoGPUHost* services = static_cast<IVideoGPUHost*>(out);
  // Filled locally and copied out in one go. A program that fails to compile only leaves the ready
  // bit unset; the function still returns true.
  GPUCaps local{0, 0, 0};
  local.cpu_forced = IsCPUForcedByUser() ? 1 : 0;
  if (helper->PrecompileShaders(services, vertex, fragment)) local.bits |= kGPUCapsProgramsReady;
  if (caps != nullptr) *caps = local;
  // Released only after PrecompileShaders has used the services.
  services->Release();
  return true;
}

bool InitializeGPUPrograms(GPUHelper* helper, IVideoHost* host, GPUCaps* caps,
                           std::initializer_list<ProgramDescriptor> fragments) {
  // Both lists point at this local and at the caller's initializer list, so the pointers hold only
  // until this call returns.
  const ProgramDescriptor vertex = pass_programs::CommonVertex();
  std::vector<const ProgramDescriptor*> vertices(fragments.size(), &vertex);
  std::vector<const ProgramDescriptor*> fragment_list;
  fragment_list.reserve(fragments.size() + 1);
  for (const ProgramDescriptor& fragment : fragments) fragment_list.push_back(&fragment);
  // The lists are paired by position and must end together: three fragments give three pointers to
  // the one vertex program and a null.
  vertices.push_back(nullptr);
  fragment_list.push_back(nullptr);
  return InitializeGPUPrograms(helper, host, caps, vertices.data(), fragment_list.data());
}

float RefreshPixelAspect(PixelAspect* aspect, const FrameInfo* info) {
  ComputePixelAspect(aspect, info, true);
  const float value = aspect->aspect;
  // Zero, negative, infinite and NaN aspects return 1. Only the returned value is replaced; the
  // record keeps what was computed.
  return std::isfinite(value) && value > 0.0f ? value : 1.0f;
}

}  // namespace effect_shell
