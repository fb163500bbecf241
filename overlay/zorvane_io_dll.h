#pragma once
// CZorvaneIODll: the loader of the media I/O library, ready once the library is loaded
// and has its factory export. One global instance exists per process; it is built not
// loaded when the plug-in is loaded and unloads the library when the plug-in goes.

#include <cstdint>

#include "overlay/base_load_dll.h"
#include "overlay/media_io_interfaces.h"

class CZorvaneIODll : public CBaseLoadDll {
 public:
  CZorvaneIODll() = default;
  ~CZorvaneIODll() override;

  // Ready: loaded with the factory export found.
  bool IsLoaded() override;
  // As CBaseLoadDll::Load, then kLoadDllNoFactory (and unloaded again) when the library
  // lacks CreateZorvaneReadObj.
  uint32_t Load(const char* file) override;
  void Unload() override;

  // The factory export; null when not ready.
  CreateZorvaneReadObjFunction factory() const { return factory_; }

  // The process's loader.
  static CZorvaneIODll& Global();
  // The process's loader as the plug-in's load builds it: not loaded, not ready.
  static CZorvaneIODll InitGlobal();

 private:
  CreateZorvaneReadObjFunction factory_ = nullptr;
  uint32_t ready_ = 0;
};

// A new reader object of the global loader's library (one reference for the caller), or
// null when the loader is not ready or the factory gives none.
IMediaReader* CreateVideoReaderObject();
