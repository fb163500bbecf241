#pragma once
// The effect factory: effects created from two names, the display name of the effect
// library that owns the effect and the effect's display name. A pair that names one of
// the built-in effects is served inside the module; a library of another product line of
// the maker is served by loading that product's effect library through a library link,
// once per library name for the life of the process.

#include <map>
#include <memory>

#include "framework/effect_contract.h"
#include "framework/zv_string.h"

class CLibLink;

// No reference counting: the factory lives as long as its owner.
class IEffectFactory {
 public:
  // A new effect (reference count 1, owned by the caller), or null. Both names are
  // zero-terminated texts; a null name gives null.
  virtual IVideoGPUEffect* CreateEffect(const char* libraryName, const char* effectName) = 0;
  virtual ~IEffectFactory() = default;
};

// The effects of sibling libraries. The first request for a known product's library name
// opens a link and keeps it, loaded or not, so a library that is not installed is looked
// for only once; destroying the factory destroys every link, which unloads its module.
class BaseEffectFactory : public IEffectFactory {
 public:
  BaseEffectFactory();
  ~BaseEffectFactory() override;

  IVideoGPUEffect* CreateEffect(const char* libraryName, const char* effectName) override;

 private:
  // Library display name -> registry name of its product.
  std::map<ZVString, ZVString> products_;
  // Library display name -> its link, from the first request on.
  std::map<ZVString, std::unique_ptr<CLibLink>> links_;
};

// The built-in pairs first, compared exactly, then the sibling libraries.
class EffectFactory : public BaseEffectFactory {
 public:
  IVideoGPUEffect* CreateEffect(const char* libraryName, const char* effectName) override;
};

// The process's factory, built before every other static object of the library and
// destroyed after them.
EffectFactory& GlobalEffectFactory();
