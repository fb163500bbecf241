#pragma once
// New objects of the two render effects, for the code that reads or renders overlay
// definition entries by them. Each has reference count 1 for the caller, or is null when
// memory runs out.

#include "framework/effect_contract.h"

// COverlayRenderEffect, which renders an Overlay entry.
IVideoGPUEffect* CreateOverlayRenderEffect();
// COverlayMaskRenderEffect, which renders an EffectMask entry.
IVideoGPUEffect* CreateMaskRenderEffect();
