#pragma once
// "Detail by Chroma": sharpens the parts of a frame near one colour, or all but them. One
// mask entry runs a Detail Enhancer over the frame and keeps its result where a Chroma
// Key of the source finds the colour (or, inverted, where it does not).

#include "overlay/composite_effect.h"

// The public parameters, by index.
enum DetailbyChromaParam : uint32_t {
  kChromaColor,
  kChromaRange,
  kChromaInvert,
  kChromaShowMask,
  kChromaStrength,
  kChromaDefinition,
  kDetailbyChromaParams,
};

class CSelectiveDetail final : public CompositeEffect<CSelectiveDetail> {
 public:
  static const CompositeTables kTables;

 private:
  friend class CompositeEffect<CSelectiveDetail>;
  CSelectiveDetail() = default;
  ~CSelectiveDetail() override = default;
};
