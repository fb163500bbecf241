#include "overlay/mapping_target.h"

#include <vector>

#include "overlay/definition_fields.h"
#include "overlay/linked_records.h"
#include "overlay/overlay_definition.h"

namespace {

CParameterMapping* Entry(std::string_view kind, uint32_t index,
                         const OverlayDefinition& definition) {
  if (kind == "overlay") return definition.GetOverlay(index);
  if (kind == "mask") return definition.GetMask(index);
  return nullptr;
}

// The host of record k of what parameter l of mapping holds, when that is of type.
CParameterMapping* LinkedHost(CParameterMapping& mapping, uint32_t l, uint32_t type, uint32_t k) {
  ParamValue value{};
  if (!mapping.GetParamValue(l, &value, type) || value.type != type) return nullptr;
  const auto records = LinkedRecords(mapping, value);
  if (k >= records.size()) return nullptr;
  // Every host the loader gives a record is a parameter mapping; any other is not a target.
  return dynamic_cast<CParameterMapping*>(records[k].host);
}

bool HoldsRecord(const ParamValue& slot) {
  return slot.type == kParamEffectLink || slot.type == kParamEffectList;
}

}  // namespace

MappingTarget ResolveMappingTarget(std::string_view path, const OverlayDefinition& definition) {
  const std::vector<std::string_view> fields = SplitFields(path, '/');
  if (fields.size() < 3) return {};
  CParameterMapping* host = Entry(fields[0], FieldNumber(fields[1]), definition);
  size_t parameter_field = 3;
  if (host != nullptr && fields[2] == "effectlist") {
    if (fields.size() < 8) return {};
    host = LinkedHost(*host, FieldNumber(fields[3]), kParamEffectList, FieldNumber(fields[5]));
    parameter_field = 7;
  } else if (host != nullptr && fields[2] == "effect") {
    if (fields.size() < 6) return {};
    host = LinkedHost(*host, FieldNumber(fields[3]), kParamEffectLink, 0);
    parameter_field = 5;
  }
  if (host == nullptr || fields.size() <= parameter_field) return {};
  const uint32_t parameter = FieldNumber(fields[parameter_field]);
  if (parameter >= kMappingSlots || HoldsRecord(host->values()[parameter])) return {};
  return {host, parameter};
}
