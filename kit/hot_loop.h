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
