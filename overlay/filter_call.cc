#include "overlay/filter_call.h"

#include "overlay/overlay_mask_render_effect.h"
#include "overlay/overlay_render_effect.h"

FilterCall::FilterCall(OverlayDefinition& definition, IVideoHost* host)
    : definition_(definition),
      source_(definition.GetMappingSource()),
      mask_effect_(EffectObject<COverlayMaskRenderEffect>::Create()),
      overlay_effect_(EffectObject<COverlayRenderEffect>::Create()) {
  if (source_ != nullptr) source_->SetSource(host);
}

FilterCall::~FilterCall() {
  if (source_ != nullptr) source_->SetSource(nullptr);
}
