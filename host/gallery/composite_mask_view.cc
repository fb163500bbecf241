/*
 * Builds a composite effect from its own tables and then switches on the show-mask parameter of
 * one mask entry inside it, so that it renders the mask while its name, parameters and presets
 * still come from those tables.
 */
#include "host/gallery/composite_mask_view.h"

#include <new>

#include "overlay/composite_effect.h"
#include "overlay/overlay_mask_render_effect.h"
#include "overlay/quick_pixelator.h"

namespace host::gallery {
namespace {

class CompositeMaskView final : public COverlayFilter {
 public:
  CompositeMaskView(const CompositeTables& tables, uint32_t entry) : tables_(tables) {
    composite::BuildDefinition(tables.definition, &definition());
    const ParamValue shown{FlagValue(true), kParamBool};
    // Runs after BuildDefinition, which fills the definition searched here. If the entry has no
    // mask, nothing is set.
    if (CParameterMapping* mask = definition().GetMask(entry))
      mask->SetParamValue(kMaskRenderShowMask, &shown, 0);
  }

  const char* GetName() override { return tables_.name; }
  const char* GetPresetName(uint32_t preset) override {
    return effect_shell::PresetName(tables_.preset_names, preset);
  }
  bool GetPresetValue(uint32_t preset, uint32_t parameter, void* out) override {
    return effect_shell::PresetValue(tables_.preset_names, tables_.preset_values, tables_.params,
                                     preset, parameter, out);
  }

 private:
  ~CompositeMaskView() override = default;

  // Held by reference, so the tables must outlive the effect; the static kTables passed below
  // does.
  const CompositeTables& tables_;
};

}  // namespace

IVideoGPUEffect* CreateCompositeMaskView(const std::string& name) {
  if (name != "Quick Pixelator mask") return nullptr;
  return new (std::nothrow) CompositeMaskView(CQuickPixelator::kTables, 0);
}

}  // namespace host::gallery
