#include "framework/dll_dependent_object.h"

#include <atomic>

namespace {

// Constant-initialised, so it is zero before any static object of the module is built.
std::atomic<int32_t> live_objects{0};

}  // namespace

DLLDependentObject::DLLDependentObject() {
  live_objects.fetch_add(1);
}

DLLDependentObject::~DLLDependentObject() {
  live_objects.fetch_sub(1);
}

int32_t LiveObjectCount() {
  return live_objects.load();
}
