#include "framework/effect_factory.h"

#include <cstring>
#include <new>

#include "effects/builtin/builtin_catalogue.h"
#include "framework/static_init_order.h"
#include "overlay/lib_link.h"

namespace {

struct BuiltinPair {
  const char* library_name;
  const char* effect_name;
};

// Compared in this order. A pair whose class is not part of this build's catalogue
// creates nothing, and still never reaches a sibling library.
constexpr BuiltinPair kBuiltinPairs[] = {
    {"Zorvane Kestrova", "Pixelator"},         {"Zorvane Kestrova", "Detail Enhancer"},
    {"Zorvane Kestrova", "Touch Up"},          {"Zorvane Kestrova IV", "Luma Key"},
    {"Zorvane Kestrova V", "Alpha Processor"}, {"Zorvane Kestrova VI", "Garbage Matte"},
    {"Zorvane Kestrova II", "Chroma Key"},     {"Zorvane Mosaire", "Paper Collage"},
};

// The maker's effect libraries that a definition or a preset may name; this library's
// own name is not among them. Each product's registry name is its display name followed
// by " for Windows".
constexpr const char* kSiblingLibraries[] = {
    "Zorvane Kestrova",   "Zorvane Kestrova II", "Zorvane Kestrova III", "Zorvane Kestrova IV",
    "Zorvane Kestrova V", "Zorvane Kestrova VI", "Zorvane Mosaire",
};

__attribute__((init_priority(kInitEffectFactory))) EffectFactory global_factory;

}  // namespace

BaseEffectFactory::BaseEffectFactory() {
  for (const char* library : kSiblingLibraries)
    products_.emplace(ZVString(library), ZVString(library) + " for Windows");
}

BaseEffectFactory::~BaseEffectFactory() = default;

IVideoGPUEffect* BaseEffectFactory::CreateEffect(const char* libraryName, const char* effectName) {
  if (libraryName == nullptr || effectName == nullptr) return nullptr;
  try {
    const ZVString library(libraryName);
    auto link = links_.find(library);
    if (link == links_.end()) {
      const auto product = products_.find(library);
      if (product == products_.end()) return nullptr;
      auto opened = std::make_unique<CLibLink>();
      opened->Open(product->second, library);
      link = links_.emplace(library, std::move(opened)).first;
    }
    const int32_t index = link->second->IndexOfEffect(ZVString(effectName));
    return index != -1 ? link->second->CreateEffect(static_cast<uint32_t>(index)) : nullptr;
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

IVideoGPUEffect* EffectFactory::CreateEffect(const char* libraryName, const char* effectName) {
  if (libraryName == nullptr || effectName == nullptr) return nullptr;
  for (const BuiltinPair& pair : kBuiltinPairs) {
    if (std::strcmp(pair.library_name, libraryName) != 0 ||
        std::strcmp(pair.effect_name, effectName) != 0)
      continue;
    const BuiltinEffectEntry* entry = FindBuiltinEffect(pair.effect_name);
    return entry != nullptr ? entry->create() : nullptr;
  }
  return BaseEffectFactory::CreateEffect(libraryName, effectName);
}

EffectFactory& GlobalEffectFactory() {
  return global_factory;
}
