// The overlay definition loader on arbitrary text: whatever a definition holds, parsing,
// loading, linking its sub-effects through the process's effect factory, reading every
// parameter of every entry and sub-effect through its mappings, copying and destroying the
// definition return without a crash, a leak or undefined behaviour. The entries are read by
// the real render effects, and every built-in pair a definition names gets its real effect.

#include "overlay/overlay_definition.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "framework/effect_factory.h"
#include "framework/xml_file.h"
#include "overlay/definition_limits.h"
#include "overlay/linked_records.h"

namespace {

// The composite's values: parameter i of any type reads as i in every byte of its payload,
// so choices run past the presets and block handles past the blocks.
class FuzzHost final : public IVideoHost {
 public:
  HRESULT QueryInterface(REFIID, void** out) override {
    *out = nullptr;
    return E_NOINTERFACE;
  }
  uint32_t AddRef() override { return 2; }
  uint32_t Release() override { return 1; }
  bool GetParamValue(uint32_t index, ParamValue* out, uint32_t type) override {
    if (index % 5 == 4) return false;
    for (uint8_t& byte : out->payload.bytes) byte = static_cast<uint8_t>(index);
    out->type = type;
    return true;
  }
  bool SetParamValue(uint32_t, const ParamValue*, uint8_t) override { return false; }
  uint32_t Reserved5() override { return 0; }
  bool Reserved6() override { return false; }
  void Reserved7() override {}
  HostInfo GetHostInfo() override { return HostInfo{}; }
};

void ReadAll(CParameterMapping* mapping) {
  for (uint32_t p = 0; p < kMappingSlots; ++p) {
    for (uint32_t type = 0; type <= kParamEffectList; ++type) {
      ParamValue value{};
      mapping->GetParamValue(p, &value, type);
    }
  }
}

// Every entry and every sub-effect host, through the mappings, with the source bound.
void ReadEverything(OverlayDefinition& definition) {
  FuzzHost host;
  CParameterMappingSource* source = definition.GetMappingSource();
  if (source == nullptr) return;
  source->SetSource(&host);
  for (CParameterMapping* (OverlayDefinition::*get)(uint32_t) const :
       {&OverlayDefinition::GetOverlay, &OverlayDefinition::GetMask}) {
    for (uint32_t i = 0; CParameterMapping* entry = (definition.*get)(i); ++i) {
      if (i >= kMaxDefinitionEntries) std::abort();
      ReadAll(entry);
      for (uint32_t p = 0; p < kMappingSlots; ++p) {
        for (EffectLinkRecord& record : LinkedRecords(*entry, entry->values()[p]))
          if (auto* host_mapping = dynamic_cast<CParameterMapping*>(record.host))
            ReadAll(host_mapping);
      }
    }
  }
  source->SetSource(nullptr);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  TiXmlDocument document;
  ParseXmlText(document, text.c_str());
  OverlayDefinition copy;
  {
    OverlayDefinition definition;
    if (!definition.Load(document)) return 0;
    definition.LinkAll(&GlobalEffectFactory());
    ReadEverything(definition);
    ParamInfo info{};
    uint32_t params = 0;
    while (definition.GetParamInfo(params, &info)) ++params;
    if (params > kMaxDefinitionParams) std::abort();
    copy.CopyFrom(definition);
  }
  ReadEverything(copy);
  return 0;
}
