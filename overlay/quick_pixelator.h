#pragma once
// "Quick Pixelator": pixelates the parts of a frame near one colour inside a four-point
// region. One mask entry runs a Pixelator over the whole frame and keeps its result where
// the source's mask allows: a Chroma Key of the colour, turned around by an Alpha
// Processor so that the colour is kept, then limited to the region by a Garbage Matte.

#include "overlay/composite_effect.h"

// The public parameters, by index.
enum QuickPixelatorParam : uint32_t {
  kPixelateColorBegin,
  kPixelateColor,
  kPixelateRange,
  kPixelateBlockSize,
  kPixelateColorEnd,
  kPixelateRegionBegin,
  kPixelateTopLeft,
  kPixelateTopRight,
  kPixelateBottomLeft,
  kPixelateBottomRight,
  kPixelateCurve,
  kPixelateFeather,
  kPixelateInvert,
  kPixelateRegionEnd,
  kQuickPixelatorParams,
};

class CQuickPixelator final : public CompositeEffect<CQuickPixelator> {
 public:
  static const CompositeTables kTables;

 private:
  friend class CompositeEffect<CQuickPixelator>;
  CQuickPixelator() = default;
  ~CQuickPixelator() override = default;
};
