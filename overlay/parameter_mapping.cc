/*
 * Answers a sub-effect's parameter reads from stored values, overridden per slot by records that
 * point at the composite's parameters. Setup fills the stored values first, from effect defaults
 * or a preset list, and adds records with AddMapping. GetParamValue then starts from the stored
 * value and replaces its payload only when the record's source answers, so the same object also
 * works with no frame running.
 */
#include "overlay/parameter_mapping.h"

#include <algorithm>
#include <cmath>

#include "overlay/parameter_mapping_source.h"

namespace {

// A composite slider's 0..1 value in the record's range; a range narrower than 1e-5
// passes it through unchanged.
float MapSlider(const MappingRecord& record, float value) {
  const float minimum = record.range.minimum, maximum = record.range.maximum;
  // A new record has the range 0..0 and passes here as "no range"; without this test every value
  // would become minimum. The range 0.07..0.48 turns 0.25 into 0.1725, and a reversed range 1..0
  // turns it into 0.75.
  if (static_cast<double>(std::fabs(minimum - maximum)) > 1e-5)
    return (maximum - minimum) * value + minimum;
  return value;
}

bool CarriesBlockHandle(uint32_t type) {
  return type == kParamText || type == kParamWideText || type == kParamEffectLink ||
         type == kParamEffectList;
}

}  // namespace

HRESULT CParameterMapping::QueryInterface(REFIID iid, void** out) {
  if (out == nullptr) return E_POINTER;
  // IUnknown goes through the IVideoHost base each time, because COM compares IUnknown pointers to
  // tell whether two interfaces belong to one object.
  if (iid == IID_IUnknown || iid == IID_IVideoHost) {
    *out = static_cast<IVideoHost*>(this);
  } else if (iid == IID_IEffectData) {
    *out = static_cast<IEffectData*>(this);
  } else {
    *out = nullptr;
    return E_NOINTERFACE;
  }
  AddRef();
  return S_OK;
}

uint32_t CParameterMapping::AddRef() {
  return references_.fetch_add(1) + 1;
}

uint32_t CParameterMapping::Release() {
  const uint32_t count = references_.fetch_sub(1) - 1;
  if (count == 0) delete this;
  return count;
}

bool CParameterMapping::GetParamValue(uint32_t index, ParamValue* out, uint32_t type) {
  if (out == nullptr) return false;
  if (index >= kMappingSlots) {
    *out = ParamValue{};
    return false;
  }
  *out = values_[index];
  const auto found = mappings_.find(index);
  if (found == mappings_.end()) return true;
  const MappingRecord& record = found->second;

  // Outside a frame, or when the composite cannot give its value, the stored one stands.
  ParamValue outer{};
  if (record.source == nullptr ||
      !record.source->GetValue(record.outer_index, &outer, record.outer_type))
    return true;

  // Choices are handled before the type comparison, so a composite choice can drive a slot of
  // another type through its preset payloads. A choice outside the presets keeps the stored value
  // and still succeeds.
  if (record.outer_type == kParamChoice) {
    const int32_t choice = outer.payload.choice;
    if (choice >= 0 && choice < kMappingPresets) out->payload = record.presets[choice].payload;
    return true;
  }
  // The payload is read according to its type, so a value of another type must not be copied.
  if (CarriesBlockHandle(record.outer_type) || record.outer_type != type) return false;

  out->payload = outer.payload;
  if (type == kParamFloat) {
    out->payload.slider = MapSlider(record, outer.payload.slider);
  } else if (type == kParamBool && record.invert != 0) {
    out->payload.flag = outer.payload.flag == 0 ? 1 : 0;
  }
  return true;
}

bool CParameterMapping::SetParamValue(uint32_t index, const ParamValue* value, uint8_t) {
  if (value == nullptr || index >= kMappingSlots) return false;
  // This changes only the fallback under a mapping: a mapped slot still reads the composite's
  // value while the source gives one.
  values_[index] = *value;
  return true;
}

HostInfo CParameterMapping::GetHostInfo() {
  return HostInfo{};
}

MappingRecord& CParameterMapping::AddMapping(uint32_t target, IParameterMappingSource* source,
                                             uint32_t outerIndex, uint32_t outerType) {
  // Map nodes do not move, so the returned reference survives later calls for other targets.
  MappingRecord& record = mappings_[target];
  record = MappingRecord{};
  record.source = source;
  record.outer_index = outerIndex;
  record.outer_type = outerType;
  return record;
}

void CParameterMapping::ClearValues(ParamValue values[kMappingSlots]) {
  std::fill_n(values, kMappingSlots, ParamValue{});
}

void CParameterMapping::ValuesFromEffect(ParamValue values[kMappingSlots], IVideoEffect* effect) {
  ClearValues(values);
  if (effect == nullptr) return;
  // Filled once: an effect writes only what its parameter needs, so a slot may carry
  // bytes of the parameter before it where its own type leaves them unwritten.
  ParamInfo info{};
  for (uint32_t i = 0; i < kMappingSlots && effect->GetParamInfo(i, &info); ++i) {
    values[i].payload = info.default_value;
    values[i].type = info.type;
  }
}

void CParameterMapping::ValuesFromList(ParamValue values[kMappingSlots], const PresetRecord* list) {
  ClearValues(values);
  if (list == nullptr) return;
  // The count comes with the list, so both ends are bounded: -1 copies nothing and 200 copies 80.
  const int32_t count = std::clamp<int32_t>(list->count, 0, static_cast<int32_t>(kMappingSlots));
  std::copy_n(list->values, count, values);
}
