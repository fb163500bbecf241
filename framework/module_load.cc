// Runs the module entry when the dynamic loader has loaded the plug-in, after the static
// objects that have a place in the start-up order.

#include "framework/module_entry.h"
#include "framework/static_init_order.h"
#include "platform/module.h"

namespace {

__attribute__((constructor(kInitModuleEntry))) void OnModuleLoaded() {
  ModuleAttach(platform::ThisModule(), kModuleProcessAttach, nullptr);
}

}  // namespace
