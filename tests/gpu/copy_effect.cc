/*
 * Counts references and runs the two GPU operations of a test effect. Both operations note what
 * was attached while they ran, so a test can compare that with the state after the shared entry
 * has returned. The object deletes itself with its last reference, so it must come from new.
 */
#include "tests/gpu/copy_effect.h"

#include "gpu/gpu_pass_helper.h"

namespace gputest {

HRESULT CopyEffect::QueryInterface(REFIID iid, void** out) {
  if (out == nullptr) return E_POINTER;
  if (iid == IID_IUnknown || iid == IID_IVideoEffect || iid == IID_IVideoGPUEffect) {
    *out = static_cast<IVideoGPUEffect*>(this);
    AddRef();
    return S_OK;
  }
  *out = nullptr;
  return E_NOINTERFACE;
}

uint32_t CopyEffect::AddRef() {
  return references_.fetch_add(1) + 1;
}

uint32_t CopyEffect::Release() {
  const uint32_t count = references_.fetch_sub(1) - 1;
  if (count == 0) delete this;
  return count;
}

bool CopyEffect::OnInitializeGPU(IVideoHost*, GPUCaps* caps, uint32_t) {
  ++calls;
  saw_context = context() != nullptr;
  saw_services = host() != nullptr;
  const bool ready = GPUPassHelper(this).CheckCopyPrograms();
  // Adds its bit without clearing the others, and leaves the caps alone when the check failed.
  if (caps != nullptr && ready) caps->bits |= kGPUCapsProgramsReady;
  return ready;
}

bool CopyEffect::OnProcessFrameGPU(IVideoHost*, const GPUFrame* source, const GPUFrame*,
                                   GPUFrame* destination, const FrameInfo*) {
  ++calls;
  saw_context = context() != nullptr;
  saw_services = host() != nullptr;
  SetupView(1.0f, 1.0f);
  return GPUPassHelper(this).Copy(source, destination) && BindRenderTarget(nullptr, false);
}

}  // namespace gputest
