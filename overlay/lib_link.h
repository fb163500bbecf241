#pragma once
// CLibLink: the link to one sibling effect library, a separately installed module of the
// same kind as this one. The effect factory keeps one per library name. Opening the link
// finds the sibling's module file through the registry, loads it from the sibling's
// install folder or from this module's folder, takes its library object and lists the
// display names of its effects; effects are then created by their index in that list.
//
// Registry, under "Software\Zorvane\<registry name>" (current user first, then local
// machine):
//   "GPULib64"         the module's file name: a bare name, no folder
//   "Install Path 64"  the folder it is installed in, absolute and ending with '/'
//
// A sibling that has a product manager is told who hosts it: the link's own host record.
//
// A link that could not be opened stays usable: it lists no effects and creates none.

#include <cstdint>
#include <vector>

#include "framework/effect_contract.h"
#include "framework/effect_library.h"
#include "framework/zv_string.h"
#include "platform/win_types.h"

class CLibLink {
 public:
  CLibLink() = default;
  // Releases the sibling's library object, then frees its module unless the module's
  // own CanUnloadDLLNow answers false, in which case it stays loaded in the process.
  virtual ~CLibLink();
  CLibLink(const CLibLink&) = delete;
  CLibLink& operator=(const CLibLink&) = delete;

  // Stores both names, loads the sibling named under the registry name and lists its
  // effects: CreateEffect 0, 1, 2 ... until the sibling gives null. True when the module
  // and its library object were obtained.
  bool Open(const ZVString& registryName, const ZVString& libraryName);

  // The effect's position in the listed names (exact, case-sensitive), or -1.
  int32_t IndexOfEffect(const ZVString& effectName) const;

  // A new effect of the sibling (reference count 1, owned by the caller); null when the
  // link holds no library object or the sibling gives none.
  IVideoGPUEffect* CreateEffect(uint32_t index);

  const ZVString& registry_name() const { return registry_name_; }
  const ZVString& library_name() const { return library_name_; }
  const ZVString& file_name() const { return file_name_; }

  // The identity the link gives the sibling's product manager: host name "Overlay", an
  // empty help text and both numbers 0.
  static HostInfo GetHostInfo();

 private:
  // The install folder first, then the folder of callerModule.
  bool Load(HMODULE callerModule);
  bool LoadFromPath(const ZVUnicodeString& path);
  void Unload();
  void ListEffects();

  HMODULE module_ = nullptr;
  IEffectLibrary* library_ = nullptr;  // one counted reference
  std::vector<ZVString> effect_names_;
  ZVString registry_name_;
  ZVString library_name_;
  ZVString file_name_;
};
