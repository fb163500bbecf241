#pragma once
// 32-byte vectors of the compiler's vector extension for kernels that load and store them
// at any address: aligned as their samples, and allowed to alias them.

#include <cstdint>

namespace kit {

// RegisterBytes32 and RegisterFloats8 are the same vectors as locals, which take them from
// and give them to memory through the unaligned types.
#if defined(__clang__)
// clang lowers a vector's alignment only through the attributes of a typedef-name; on an
// alias declaration's type they would reach the sample type, and loads would assume 32.
// A template deduces the vector type without them, so the locals that templates take by
// reference keep the natural alignment that they assume.
typedef uint8_t UnalignedBytes32 __attribute__((vector_size(32), aligned(1), may_alias));
typedef float UnalignedFloats8 __attribute__((vector_size(32), aligned(4), may_alias));
typedef uint8_t RegisterBytes32 __attribute__((vector_size(32)));
typedef float RegisterFloats8 __attribute__((vector_size(32)));
#else
// g++ keeps the attributes on the type, the form the kernels were measured with (its locals
// of a typedef-name get a realigned stack), and deduces that type itself.
using UnalignedBytes32 = uint8_t __attribute__((vector_size(32), aligned(1), may_alias));
using UnalignedFloats8 = float __attribute__((vector_size(32), aligned(4), may_alias));
using RegisterBytes32 = UnalignedBytes32;
using RegisterFloats8 = UnalignedFloats8;
#endif

}  // namespace kit
