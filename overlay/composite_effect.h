#pragma once
// The shape of the three composite effects: a COverlayFilter whose definition is compiled
// into the library as text and which names itself and its presets. Building one parses its
// text, loads it, creates its sub-effects through the process's effect factory and copies
// the result into the filter's definition, every time an effect is made.
//
// A composite class T derives from CompositeEffect<T> and declares its tables as
// `static const CompositeTables kTables;`; objects are made only by Create.

#include <cstdint>
#include <new>
#include <span>

#include "effects/shell/effect_tables.h"
#include "overlay/overlay_definition.h"
#include "overlay/overlay_filter.h"

struct CompositeTables {
  const char* name;
  // The overlay definition document.
  const char* definition;
  std::span<const char* const> preset_names;
  // The public parameters of the definition: the slots of one preset row.
  uint32_t params;
  // Row by row: preset p, parameter k at p x params + k, as GetPresetValue hands it out.
  std::span<const ParamPayload> preset_values;
};

namespace composite {

// Replaces *definition by the document text: loaded, its sub-effects created through the
// global effect factory. A text that does not parse, or memory running out, leaves the
// definition empty: the composite then shows no parameters and copies its frames.
void BuildDefinition(const char* text, OverlayDefinition* definition);

}  // namespace composite

template <class T>
class CompositeEffect : public COverlayFilter {
 public:
  // A new effect with reference count 1, or null when memory runs out.
  static IVideoGPUEffect* Create() { return new (std::nothrow) T(); }

  const char* GetName() override { return T::kTables.name; }
  const char* GetPresetName(uint32_t preset) override {
    return effect_shell::PresetName(T::kTables.preset_names, preset);
  }
  bool GetPresetValue(uint32_t preset, uint32_t parameter, void* out) override {
    return effect_shell::PresetValue(T::kTables.preset_names, T::kTables.preset_values,
                                     T::kTables.params, preset, parameter, out);
  }

 protected:
  CompositeEffect() { composite::BuildDefinition(T::kTables.definition, &definition()); }
  ~CompositeEffect() override = default;
};
