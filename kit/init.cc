/*
 * Makes the compiler runtime detect the processor's features; repeating it changes nothing.
 */
#include "kit/init.h"

namespace kit {

int InitImageKit() {
  __builtin_cpu_init();
  return 0;
}

}  // namespace kit
