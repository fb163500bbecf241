#include "effects/builtin/builtin_effect.h"

namespace builtin {

// The product manager, which holds the user's "Forced CPU" option, is not part of this
// build yet; until it is, nothing forces CPU rendering.
bool IsCPUForcedByUser() {
  return false;
}

}  // namespace builtin
