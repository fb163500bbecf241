/*
 * Answers a host's calls as a small one-slider effect while recording what the host handed it.
 * Both frame calls go through Log before they look at the fail switch, so a failing run leaves a
 * record too. After that the CPU path inverts through image buffers and the GPU path through a
 * pass helper.
 */
#include "tests/overlay/probe_effect.h"

#include <cstring>

#include "framework/image_buffer.h"
#include "gpu/gpu_pass_helper.h"
#include "imageops/channel_arithmetic.h"

namespace chaintest {

namespace {

// The interface the host answers for iid, released at once; null when it answers none.
void* Answer(IVideoHost* host, REFIID iid) {
  void* out = nullptr;
  if (host->QueryInterface(iid, &out) != S_OK) return nullptr;
  // The address is returned without a reference, so it serves for comparing identities, not for
  // calls after the run.
  static_cast<IUnknown*>(out)->Release();
  return out;
}

}  // namespace

HRESULT ProbeEffect::QueryInterface(REFIID iid, void** out) {
  if (out == nullptr) return E_POINTER;
  // With gpu_ off the GPU interface is refused, while the other two still get the same object.
  if (iid == IID_IUnknown || iid == IID_IVideoEffect || (gpu_ && iid == IID_IVideoGPUEffect)) {
    *out = static_cast<IVideoGPUEffect*>(this);
    AddRef();
    return S_OK;
  }
  *out = nullptr;
  return E_NOINTERFACE;
}

uint32_t ProbeEffect::Release() {
  // fetch_sub gives the count before the call, hence the - 1. The result stays in a local because
  // the object may be gone when it is returned.
  const uint32_t count = references_.fetch_sub(1) - 1;
  if (count == 0) delete this;
  return count;
}

bool ProbeEffect::GetParamInfo(uint32_t index, ParamInfo* out) {
  if (index != 0 || out == nullptr) return false;
  out->type = kParamFloat;
  out->default_value.slider = 0.5f;
  // The range's minimum is not written, so the caller should pass a zeroed record.
  out->data.range.maximum = 100;
  std::strcpy(out->name, "Amount");
  return true;
}

void ProbeEffect::Log(IVideoHost* host, const void* source, const void* destination) {
  ProbeRun run;
  run.name = name_;
  run.source = source;
  run.destination = destination;
  ParamValue value{};
  run.read = host->GetParamValue(0, &value, kParamFloat);
  run.amount = value.payload.slider;
  run.allocator = Answer(host, IID_IMemoryAllocator);
  run.store = Answer(host, IID_IEffectData);
  const HostInfo info = host->GetHostInfo();
  // A std::string cannot be built from a null pointer, so a missing name becomes "".
  run.host_name = info.host_name != nullptr ? info.host_name : "";
  log_->push_back(run);
}

bool ProbeEffect::ProcessFrame(IVideoHost* host, const HostFrame* source, const HostFrame*,
                               HostFrame* destination, const FrameInfo*) {
  Log(host, source->pixels, destination->pixels);
  // A negative stride reverses the order in memory: top_down 1 with stride -52 gives false, as
  // does top_down 0 with stride 52.
  log_->back().source_top_first = (source->top_down != 0) != (source->stride < 0);
  log_->back().destination_top_first = (destination->top_down != 0) != (destination->stride < 0);
  log_->back().source_width = source->width;
  log_->back().source_height = source->height;
  if (fail) return false;
  ImageBuffer in, out;
  return in.AttachHostFrame(source) && out.AttachHostFrame(destination) && InvertImage(&in, &out);
}

bool ProbeEffect::OnInitializeGPU(IVideoHost*, GPUCaps* out, uint32_t) {
  // Counted before the switch is checked, so refused calls are included.
  ++initialized;
  if (fail_init) return false;
  *out = caps;
  return true;
}

bool ProbeEffect::OnProcessFrameGPU(IVideoHost* host, const GPUFrame* source, const GPUFrame*,
                                    GPUFrame* destination, const FrameInfo*) {
  Log(host, source, destination);
  if (fail) return false;
  SetupView(1.0f, 1.0f);
  // The target is set to null only once the pass has succeeded, and both steps must succeed for
  // the frame to count.
  return GPUPassHelper(this).CopyInverted(source, destination) && BindRenderTarget(nullptr, false);
}

}  // namespace chaintest
