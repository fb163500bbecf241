#pragma once
// CParameterMapping: the host a sub-effect reads its parameters from inside a composite
// effect, and its block store. Each parameter has a stored value (from the definition or
// the sub-effect's defaults); a parameter with a mapping record takes the composite's
// value instead, converted by the record, whenever the composite's source can give it.

#include <atomic>
#include <cstdint>
#include <map>

#include "framework/effect_contract.h"
#include "framework/preset_record.h"
#include "overlay/effect_data.h"
#include "overlay/mapping_record.h"

inline constexpr uint32_t kMappingSlots = 80;

class CParameterMapping final : public IVideoHost, public CEffectData {
 public:
  // Reference count 1, every slot zero, no mappings, no blocks.
  CParameterMapping() = default;

  // IUnknown and IVideoHost give the mapping, IEffectData its block store; each counted.
  HRESULT QueryInterface(REFIID iid, void** out) override;
  uint32_t AddRef() override;
  // At zero the mapping goes with its records and every block it still holds.
  uint32_t Release() override;

  // The stored value of slot index, or the composite's value through the slot's record.
  // False only for a record whose composite parameter carries a block handle or has
  // another type than the one asked; out then holds the stored value. Indices past the
  // slots are refused with false and a zero value.
  bool GetParamValue(uint32_t index, ParamValue* out, uint32_t type) override;
  // Stores payload and type in slot index; false past the slots or without a value.
  bool SetParamValue(uint32_t index, const ParamValue* value, uint8_t flag) override;
  uint32_t Reserved5() override { return 0; }
  bool Reserved6() override { return false; }
  void Reserved7() override {}
  // No host name, no help, both numbers 0.
  HostInfo GetHostInfo() override;

  // Makes target follow the composite's parameter outerIndex of outerType through
  // source, replacing any record target had; the returned record's conversion (range,
  // invert or presets) is zero for the caller to fill in.
  MappingRecord& AddMapping(uint32_t target, IParameterMappingSource* source, uint32_t outerIndex,
                            uint32_t outerType);

  // The kMappingSlots stored values, for the loader to fill.
  ParamValue* values() { return values_; }

  // kMappingSlots slots of values, zeroed.
  static void ClearValues(ParamValue values[kMappingSlots]);
  // The effect's parameter defaults with their types, in parameter order (at most
  // kMappingSlots); the rest zero. Zero slots for a null effect.
  static void ValuesFromEffect(ParamValue values[kMappingSlots], IVideoEffect* effect);
  // The list's values in order (at most kMappingSlots); the rest zero.
  static void ValuesFromList(ParamValue values[kMappingSlots], const PresetRecord* list);

 private:
  ~CParameterMapping() = default;

  ParamValue values_[kMappingSlots] = {};
  std::atomic<uint32_t> references_{1};
  std::map<uint32_t, MappingRecord> mappings_;
};
