#pragma once
// "Pixelator": hides part of the picture (typically a face) behind a mosaic. Inside an
// oval placed by the user the picture is replaced by uniform rectangular blocks, each the
// mean colour of the pixels it covers, and the mosaic fades into the untouched picture
// over a soft edge. The source's alpha is kept everywhere.

#include <cstdint>

#include "effects/builtin/builtin_effect.h"

class CFacePixelator : public BuiltinEffect<CFacePixelator> {
  BUILTIN_EFFECT_MEMBERS(CFacePixelator);
};

// The mask operations of the CPU path, over one-channel views (format 6: 0 or 255,
// format 7: 0.0 or 1.0).

// A midpoint walk of the oval of centre (cx, cy) and radii rx, ry: an 8-connected closed
// outline (64-bit arithmetic, so that the largest ovals do not overflow). Points outside
// the mask are skipped.
void DrawOvalOutline(ImageBuffer* mask, int32_t cx, int32_t cy, int32_t rx, int32_t ry);
// Sets pixel (x, y) to full; false, writing nothing, outside the mask or without pixels.
bool PlotMaskPoint8(ImageBuffer* mask, int32_t x, int32_t y);
bool PlotMaskPointF(ImageBuffer* mask, int32_t x, int32_t y);
// Fills the 4-connected region of the seed's value around (x, y) with full; a seed
// outside the mask, or on the outline, changes nothing. False, the mask unchanged, when
// the fill's work memory cannot be had.
bool FloodFillMask(ImageBuffer* mask, int32_t x, int32_t y);

// The block means over the rectangle of blocks that covers the box of the oval of centre
// (cx, cy) and radii rxe, rye, written into the colour channels of block (its alpha is
// left alone). Block height max(trunc(H b 0.3 s), 1), width max(trunc(height f), 1), the
// grid from pixel (0, 0). Always true; formats other than 0, 1, 3 and 4 compute nothing.
bool PixelateBlocks(const ImageBuffer* source, ImageBuffer* block, float b, float f, float s,
                    int32_t cx, int32_t cy, int32_t rxe, int32_t rye);

// The per-format kernels of PixelateBlocks over block columns first..end (exclusive) and
// block rows first..end of block_width x block_height pixels. A block row reaching past
// the frame reads its last row again for every missing row; columns past it are not
// counted.
void PixelateBlocks_BGRA8(const ImageBuffer* source, ImageBuffer* block, int32_t bx0, int32_t bx1,
                          int32_t by0, int32_t by1, int32_t block_width, int32_t block_height);
void PixelateBlocks_ARGB8(const ImageBuffer* source, ImageBuffer* block, int32_t bx0, int32_t bx1,
                          int32_t by0, int32_t by1, int32_t block_width, int32_t block_height);
void PixelateBlocks_BGRA32F(const ImageBuffer* source, ImageBuffer* block, int32_t bx0, int32_t bx1,
                            int32_t by0, int32_t by1, int32_t block_width, int32_t block_height);
void PixelateBlocks_ARGB32F(const ImageBuffer* source, ImageBuffer* block, int32_t bx0, int32_t bx1,
                            int32_t by0, int32_t by1, int32_t block_width, int32_t block_height);
