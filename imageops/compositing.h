#pragma once
// Alpha compositing: the over operator in straight and premultiplied forms,
// premultiplication, the weighted crossfade and straight-alpha layering.

#include <cstdint>

#include "framework/effect_contract.h"
#include "framework/image_buffer.h"

// top over bottom into out, by top's code (0, 1, 3, 4). The straight form leaves the
// colour premultiplied by the new alpha.
bool AlphaComposite(const HostFrame* top, const HostFrame* bottom, HostFrame* out,
                    uint8_t premultiplied);
bool AlphaCompositeImages(ImageBuffer* top, ImageBuffer* bottom, ImageBuffer* out,
                          uint8_t premultiplied);
// The colour channels of dst receive src's colour times its alpha.
bool Premultiply(ImageBuffer* src, ImageBuffer* dst);
// out = wa * a + wb * b on every channel, weights clamped to 0..1, result at most full.
bool Crossfade(ImageBuffer* a, ImageBuffer* b, ImageBuffer* out, float wa, float wb);
// fg over bg with straight alpha in and out; all three must share one format code.
bool CompositeOver(ImageBuffer* fg, ImageBuffer* bg, ImageBuffer* out);
