#pragma once
// The sub-effect records that an effect-link or effect-list value of a parameter mapping
// names in the mapping's block store.

#include <span>

#include "framework/allocators.h"
#include "framework/effect_contract.h"

// For a type 9 value its one record, for a type 11 value the records of its list; none
// for any other type, for a handle without a block and for a block too small to be what
// the type says.
std::span<EffectLinkRecord> LinkedRecords(IEffectData& store, const ParamValue& value);
