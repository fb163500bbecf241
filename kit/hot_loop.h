#pragma once
// Run-time processor dispatch of hot loops. A hot kernel is a plain function marked
// KIT_HOT: the compiler builds one copy of it per processor path, and the loader picks
// the copy the processor runs best. The loops themselves may be templates over sample
// type and channel layout; they are marked KIT_INLINE and called from a hot kernel, so
// that every copy compiles them for its own path. (A template cannot carry the dispatch
// itself: not every compiler builds multi-versioned templates.)

#define KIT_HOT [[gnu::target_clones("avx2", "default")]]
// A hot kernel measured faster again with a copy for processors with 512-bit vectors.
#define KIT_HOT_WIDE [[gnu::target_clones("arch=x86-64-v4", "avx2", "default")]]
#define KIT_INLINE [[gnu::always_inline]] inline

namespace kit {

// Kernels written with AVX2 intrinsics (under [[gnu::target("avx2")]], with "fma" where
// they fuse multiplies and adds) are called only where this holds. Every processor with
// AVX2 has FMA as well; the check says so rather than assume it.
inline bool HasAvx2() {
  static const bool avx2 = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
  return avx2;
}

// And those written with 512-bit intrinsics (under the AVX-512 F and BW sets, and what
// HasAvx2 holds) only where this holds.
inline bool HasAvx512() {
  static const bool avx512 =
      __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") && HasAvx2();
  return avx512;
}

}  // namespace kit
