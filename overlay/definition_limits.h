#pragma once
// Limits on what an overlay definition may make. Every entry, linked sub-effect, public
// parameter and mapping costs memory (a sub-effect record is 1.2 KB and gets its own
// parameter mapping and effect object), so a definition that asks for more than these is
// refused as a whole before anything of it is built. The compiled-in definitions stay far
// below them: at most two entries, three sub-effects per list, 14 parameters.

#include <cstddef>

class TiXmlElement;

// Mask entries, and overlay entries, each.
inline constexpr size_t kMaxDefinitionEntries = 32;
// Sub-effect records of all entries together: one per effect-link value, one per element
// of each effect-list value.
inline constexpr size_t kMaxDefinitionLinks = 256;
inline constexpr size_t kMaxDefinitionParams = 256;
// Mappings of all public parameters together.
inline constexpr size_t kMaxDefinitionMappings = 1024;

// Whether the definition under root (its OverlayFilter element) stays within the limits,
// counting what the loader would read.
bool DefinitionWithinLimits(const TiXmlElement& root);
