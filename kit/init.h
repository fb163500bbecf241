#pragma once
// Processor-path selection of the kit, made once when the plug-in is loaded. The kit's
// hot kernels carry run-time dispatch (target_clones), which needs the processor's
// features read before the first call.

namespace kit {

// Returns 0; reads the processor's features for the dispatching kernels.
int InitImageKit();

}  // namespace kit
