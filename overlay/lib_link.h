#pragma once
// CLibLink: the link to one sibling effect library, a separately installed module of the
// same kind as this one. The effect factory keeps one per library name for as long as it
// lives. Opening the link finds the sibling's module file through the registry, loads it
// from the sibling's install folder or from this module's folder, takes its library
// object, tells the sibling's product manager who hosts it and lists the display names
// of its effects; effects are then created by their index in that list. Destroying the
// link releases the library object and frees the module unless the module says it
// cannot be unloaded.
//
// Registry, under "Software\Zorvane\<registry name>" (current user first, then local
// machine):
//   "GPULib64"         the module's file name: a bare name, no folder
//   "Install Path 64"  the folder it is installed in, absolute and ending with '/'
//
// A link that could not be opened stays usable: it lists no effects and creates none.

#include <cstdint>
#include <vector>

#include "framework/effect_contract.h"
#include "framework/effect_library.h"
#include "framework/zv_string.h"
#include "platform/win_types.h"

// Loading and unloading a sibling module named by the derived class.
class CLibLinkBase {
 public:
  CLibLinkBase(const CLibLinkBase&) = delete;
  CLibLinkBase& operator=(const CLibLinkBase&) = delete;

  // The sibling's module file name, a bare name.
  virtual ZVString GetFileName() = 0;
  // The sibling's key name under the maker's registry key.
  virtual ZVString GetLibraryName() = 0;
  // The identity the sibling's product manager is given.
  virtual HostInfo GetHostInfo() = 0;
  // Unloads.
  virtual ~CLibLinkBase();

  // Loads the module from the install folder the registry names, else from the folder of
  // callerModule. True when the module and its library object were obtained.
  bool Load(HMODULE callerModule);
  // Unloads, then loads the module of that path and takes its library object. A module
  // without the GetEffectsLibrary export, or whose export gives no library object, makes
  // the result false and stays loaded until the next unload.
  bool LoadFromPath(const wchar_t* path);
  // Releases the library object, then frees the module unless its CanUnloadDLLNow
  // answers false, in which case it stays loaded in the process and is forgotten.
  // Always true.
  bool Unload();

 protected:
  CLibLinkBase() = default;

  IEffectLibrary* library() const { return library_; }

 private:
  IEffectLibrary* library_ = nullptr;  // one counted reference
  HMODULE module_ = nullptr;
};

class CLibLink final : public CLibLinkBase {
 public:
  // Nothing loaded, no names.
  CLibLink() = default;
  ~CLibLink() override = default;

  // Stores both names, loads the sibling named under the registry name and lists its
  // effects: CreateEffect 0, 1, 2 ... until the sibling gives null. True when the module
  // and its library object were obtained; the link keeps both names either way.
  bool Open(const ZVString& registryName, const ZVString& libraryName);

  // The effect's position in the listed names (exact, case-sensitive), or -1.
  int32_t IndexOfEffect(const ZVString& effectName) const;

  // A new effect of the sibling (reference count 1, owned by the caller); null when the
  // link holds no library object or the sibling gives none.
  IVideoGPUEffect* CreateEffect(uint32_t index);

  ZVString GetFileName() override { return file_name_; }
  // The registry name.
  ZVString GetLibraryName() override { return registry_name_; }
  // Host name "Overlay", an empty help text and both numbers 0.
  HostInfo GetHostInfo() override;

  // The library name the link was opened for.
  const ZVString& library_name() const { return library_name_; }

 private:
  void ListEffects();

  std::vector<ZVString> effect_names_;
  ZVString registry_name_;
  ZVString library_name_;
  ZVString file_name_;
};
