#pragma once
// CBaseLoadDll: one dynamic library loaded by file name at run time. With the
// use-own-folder flag, a bare file name that the loader's normal search does not find is
// looked for in the folder of this module's own file, the way the plug-in finds the files
// that ship beside it.

#include <cstdint>

#include "framework/zv_string.h"
#include "platform/win_types.h"

// Results of Load.
constexpr uint32_t kLoadDllOk = 0;
constexpr uint32_t kLoadDllNoFileName = 0x88880332u;
constexpr uint32_t kLoadDllLoadFailed = 0x888800A4u;
constexpr uint32_t kLoadDllNoFactory = 0x888800A5u;

class CBaseLoadDll {
 public:
  CBaseLoadDll() = default;
  // Unloads, clears the use-own-folder flag and forgets the name.
  virtual ~CBaseLoadDll();
  CBaseLoadDll(const CBaseLoadDll&) = delete;
  CBaseLoadDll& operator=(const CBaseLoadDll&) = delete;

  virtual bool IsLoaded();
  // Unloads what was loaded, then loads file (UTF-8): kLoadDllOk, kLoadDllNoFileName for
  // a null or empty name, kLoadDllLoadFailed when the library cannot be loaded. The name
  // kept is the text after the last '/' or '\' of file.
  virtual uint32_t Load(const char* file);
  virtual void Unload();
  // Copies the name into out; false when not loaded or out is null.
  virtual bool GetName(ZVString* out);
  // For the next Load.
  virtual void SetUseOwnFolder(uint32_t flag);

 protected:
  HMODULE module() const { return module_; }

 private:
  HMODULE module_ = nullptr;
  uint32_t use_own_folder_ = 0;
  ZVString name_;
};
