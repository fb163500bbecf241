/*
 * Each factory forwards to an allocation that yields null when memory runs out; unloading depends
 * solely on the live object count.
 */
#include "framework/exports.h"

#include <new>

#include "framework/dll_dependent_object.h"
#include "framework/library_object.h"

IEffectLibrary* GetEffectsLibrary() noexcept {
  return static_cast<IEffectLibrary*>(new (std::nothrow) CKestrova7());
}

ILangXMLParser* GetLangXMLParser() noexcept {
  return CreateLangXMLParser();
}

bool CanUnloadDLLNow() noexcept {
  return LiveObjectCount() == 0;
}
