#pragma once
// What one call of the overlay filter renders with: the definition's mapping source bound
// to the host of the call for as long as the call lasts (so that every mapped parameter
// reads the composite's current value), and one render effect of each kind serving every
// entry of its kind.

#include <cstdint>
#include <memory>

#include "framework/effect_contract.h"
#include "overlay/effect_param_helper.h"
#include "overlay/overlay_definition.h"

class FilterCall {
 public:
  // Binds the definition's mapping source (made on first use) to host.
  FilterCall(OverlayDefinition& definition, IVideoHost* host);
  // Unbinds the mapping source.
  ~FilterCall();
  FilterCall(const FilterCall&) = delete;
  FilterCall& operator=(const FilterCall&) = delete;

  // False when a render effect could not be made: the call then renders no entry.
  bool ready() const { return mask_effect_ != nullptr && overlay_effect_ != nullptr; }

  // Calls visit(chain) for every mask entry and then every overlay entry, in order, while
  // it returns true; chain runs the entry's render effect with the entry's parameter
  // mapping as its host.
  template <class Visit>
  void ForEach(Visit visit) {
    if (!ready()) return;
    for (uint32_t i = 0; CParameterMapping* entry = definition_.GetMask(i); ++i) {
      CEffectParamHelper chain(mask_effect_.get(), entry);
      if (!visit(chain)) return;
    }
    for (uint32_t i = 0; CParameterMapping* entry = definition_.GetOverlay(i); ++i) {
      CEffectParamHelper chain(overlay_effect_.get(), entry);
      if (!visit(chain)) return;
    }
  }

 private:
  using Effect = std::unique_ptr<IVideoGPUEffect, ReleaseInterface>;

  OverlayDefinition& definition_;
  CParameterMappingSource* source_;
  Effect mask_effect_;
  Effect overlay_effect_;
};
