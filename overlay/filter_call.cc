#include "overlay/filter_call.h"

#include "overlay/render_effect_objects.h"

FilterCall::FilterCall(OverlayDefinition& definition, IVideoHost* host)
    : definition_(definition),
      source_(definition.GetMappingSource()),
      mask_effect_(CreateMaskRenderEffect()),
      overlay_effect_(CreateOverlayRenderEffect()) {
  if (source_ != nullptr) source_->SetSource(host);
}

FilterCall::~FilterCall() {
  if (source_ != nullptr) source_->SetSource(nullptr);
}
