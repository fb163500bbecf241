/*
 * Sets up the image kit before it publishes the module handle, so a non-null handle means the kit
 * is ready.
 */
#include "framework/module_entry.h"

#include <atomic>

#include "kit/init.h"

namespace {

std::atomic<HMODULE> module_handle{nullptr};

}  // namespace

BOOL ModuleAttach(HMODULE module, uint32_t reason, void*) {
  if (reason == kModuleProcessAttach) {
    kit::InitImageKit();
    module_handle.store(module);
  }
  return 1;
}

HMODULE ModuleHandle() {
  return module_handle.load();
}
