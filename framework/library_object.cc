/*
 * Implements the object through which a host reaches the library, from effects to help and helper
 * objects. Constructing it prepares the shared product manager and then loads the translations, so
 * both steps are over before the host makes its first call. Effects come from a table indexed by
 * the host's number, and the object deletes itself when its last reference is released.
 */
#include "framework/library_object.h"

#include <new>

#include "effects/color/color_twist_plus.h"
#include "effects/color/gamma_corrector.h"
#include "effects/color/legal_level.h"
#include "effects/color/region_scope.h"
#include "effects/motion/auto_pan.h"
#include "effects/motion/flying_pip.h"
#include "effects/motion/gradient_fill.h"
#include "framework/effect_identity.h"
#include "framework/preset_saver.h"
#include "framework/product_manager.h"
#include "framework/version_info.h"
#include "imageops/frame_processor.h"
#include "overlay/detail_by_chroma.h"
#include "overlay/detail_by_luma.h"
#include "overlay/quick_pixelator.h"
#include "platform/module.h"

namespace {

using EffectCreator = IVideoGPUEffect* (*)();

// One creator per index of effect_identity::kLibraryEffects.
constexpr EffectCreator kEffectCreators[effect_identity::kLibraryEffectCount] = {
    &EffectObject<CPanNScan>::Create,
    &CSelectiveDetail::Create,
    &CDetailbyLuma::Create,
    &EffectObject<CFlyingPiP>::Create,
    &EffectObject<CGammaCorrector>::Create,
    &EffectObject<CGradientFillMonster>::Create,
    &EffectObject<CVideoCalibrate>::Create,
    &CQuickPixelator::Create,
    &EffectObject<CSnifferScope>::Create,
    &EffectObject<CColorTwistPlus>::Create,
};

}  // namespace

CKestrova7::CKestrova7() {
  // The name comes first: it names the registry key that Initialize reads the product's
  // own options from.
  IProductManager* manager = ::GetProductManager();
  manager->SetVersionInfo(kProductName, &ProductVersionInfo());
  // The manager receives this during construction; references_ already holds 1, so taking and
  // dropping a reference in there cannot delete the object.
  manager->Initialize(platform::ThisModule(), this);
  manager->SetOptionFlags(kOptionGPU, 1);
  void* extended = nullptr;
  if (manager->QueryInterface(IID_IProductManagerEx[1], &extended) == S_OK) {
    static_cast<IProductManagerEx*>(extended)->SetHelpCollection(kHelpCollection);
    // Gives back the reference that the successful QueryInterface added.
    static_cast<IProductManagerEx*>(extended)->Release();
  }
  LoadLanguageFile();
}

HRESULT CKestrova7::QueryInterface(REFIID iid, void** out) {
  if (out == nullptr) return E_FAIL;
  // Each interface is a separate base with its own address, so the casts matter. IUnknown always
  // yields the IEffectLibrary pointer, which lets callers compare identities.
  if (iid == IID_IUnknown || iid == IID_IEffectLibrary) {
    *out = static_cast<IEffectLibrary*>(this);
  } else if (iid == IID_IMultiLingual) {
    *out = static_cast<IMultiLingual*>(this);
  } else {
    *out = nullptr;
    return E_NOINTERFACE;
  }
  AddRef();
  return S_OK;
}

uint32_t CKestrova7::AddRef() {
  return references_.fetch_add(1) + 1;
}

uint32_t CKestrova7::Release() {
  const uint32_t count = references_.fetch_sub(1) - 1;
  if (count == 0) delete this;
  return count;
}

const char* CKestrova7::GetName() {
  return kLibraryName;
}

IVideoGPUEffect* CKestrova7::CreateEffect(uint32_t index) {
  // The index is unsigned, so this one test also rejects a negative number passed by the host. The
  // table order must follow kLibraryEffects, or an index would create a different effect.
  if (index >= effect_identity::kLibraryEffectCount) return nullptr;
  return kEffectCreators[index]();
}

void CKestrova7::ShowHelp(HWND parent, uint32_t topic) {
  ::GetProductManager()->ShowHelp(parent, topic, 0);
}

IProductManager* CKestrova7::GetProductManager() {
  // The leading :: selects the global function; without it this method would call itself forever.
  return ::GetProductManager();
}

IFrameProcessor* CKestrova7::CreateFrameProcessor() {
  return new (std::nothrow) FrameProcessor();
}

IPresetSaver* CKestrova7::CreatePresetSaver() {
  return new (std::nothrow) CPresetSaver();
}
