#pragma once
// The target path of a public parameter's mapping: which parameter of which entry or
// linked sub-effect the public parameter drives. Three forms, told apart by the third
// field:
//
//   E/i/t/p                          parameter p of entry i
//   E/i/effect/l/t/p                 parameter p of the effect linked by entry i's l
//   E/i/effectlist/l/effect/k/t/p    parameter p of the k-th effect of entry i's list l
//
// E is "overlay" or "mask"; t, the target's type, and the fifth field of the list form are
// written for the reader and not read.

#include <cstdint>
#include <string_view>

#include "overlay/parameter_mapping.h"

class OverlayDefinition;

struct MappingTarget {
  CParameterMapping* host;  // null when the path names no parameter
  uint32_t parameter;
};

// The parameter that path names in definition's entries and their linked sub-effects.
// Nothing for an unknown E, an index past its array, a form with too few fields, a link
// or list missing where the path passes through one, a sub-effect without host, and a
// parameter outside the mapping's slots or one that holds a link or a list (no mapped
// value can stand for a record).
MappingTarget ResolveMappingTarget(std::string_view path, const OverlayDefinition& definition);
