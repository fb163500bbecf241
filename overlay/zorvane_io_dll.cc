/*
 * Owns the process's media library loader and creates reader objects through the library's factory
 * export. Load must succeed before CreateVideoReaderObject can return a reader; Unload takes the
 * loader back to its unready state.
 */
#include "overlay/zorvane_io_dll.h"

#include "framework/static_init_order.h"
#include "platform/module.h"

namespace {

// The static initialiser of the process's loader, which runs in the loader's place among
// the plug-in's process-wide objects.
CZorvaneIODll InitMediaIOLoader() {
  return CZorvaneIODll::InitGlobal();
}

// The priority fixes this object's place among the static objects; destruction, which unloads the
// library, runs in reverse order.
__attribute__((init_priority(kInitMediaLoader))) CZorvaneIODll global_loader = InitMediaIOLoader();

}  // namespace

CZorvaneIODll::~CZorvaneIODll() {
  CZorvaneIODll::Unload();
}

bool CZorvaneIODll::IsLoaded() {
  return ready_ != 0;
}

uint32_t CZorvaneIODll::Load(const char* file) {
  CZorvaneIODll::Unload();
  const uint32_t result = CBaseLoadDll::Load(file);
  // A result with the top bit set is negative as a signed number and means failure.
  if (static_cast<int32_t>(result) < 0) return result;
  factory_ = reinterpret_cast<CreateZorvaneReadObjFunction>(
      platform::ModuleSymbol(module(), kCreateZorvaneReadObjName));
  if (module() != nullptr && factory_ != nullptr) {
    ready_ = 1;
    return kLoadDllOk;
  }
  CZorvaneIODll::Unload();
  return kLoadDllNoFactory;
}

void CZorvaneIODll::Unload() {
  // The pointer is dropped before the library, whose code it points into.
  factory_ = nullptr;
  ready_ = 0;
  CBaseLoadDll::Unload();
}

CZorvaneIODll& CZorvaneIODll::Global() {
  return global_loader;
}

CZorvaneIODll CZorvaneIODll::InitGlobal() {
  return CZorvaneIODll();
}

IMediaReader* CreateVideoReaderObject() {
  CZorvaneIODll& loader = CZorvaneIODll::Global();
  if (!loader.IsLoaded()) return nullptr;
  IMediaReader* reader = nullptr;
  try {
    // An exception from the factory ends here and becomes null.
    if (loader.factory()(&reader) != 0) return nullptr;
  } catch (...) {
    return nullptr;
  }
  return reader;
}
