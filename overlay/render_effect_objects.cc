/*
 * Keeps the concrete effect classes out of callers' sight by returning both through the same
 * interface.
 */
#include "overlay/render_effect_objects.h"

#include "overlay/overlay_mask_render_effect.h"
#include "overlay/overlay_render_effect.h"

IVideoGPUEffect* CreateOverlayRenderEffect() {
  return EffectObject<COverlayRenderEffect>::Create();
}

IVideoGPUEffect* CreateMaskRenderEffect() {
  return EffectObject<COverlayMaskRenderEffect>::Create();
}
