#include "overlay/overlay_filter.h"

#include <algorithm>

#include "effects/shell/effect_tables.h"
#include "framework/effect_identity.h"
#include "imageops/image_copies.h"
#include "overlay/filter_call.h"

HRESULT COverlayFilter::QueryInterface(REFIID iid, void** out) {
  if (out == nullptr) return E_FAIL;
  if (iid == IID_IUnknown || iid == IID_IVideoEffect || iid == IID_IVideoGPUEffect) {
    *out = static_cast<IVideoGPUEffect*>(this);
    AddRef();
    return S_OK;
  }
  *out = nullptr;
  return E_NOINTERFACE;
}

uint32_t COverlayFilter::AddRef() {
  return references_.fetch_add(1) + 1;
}

uint32_t COverlayFilter::Release() {
  const uint32_t left = references_.fetch_sub(1) - 1;
  if (left == 0) delete this;
  return left;
}

const char* COverlayFilter::GetName() {
  return effect_identity::kOverlayFilter.name;
}

uint32_t COverlayFilter::GetFlags() {
  return effect_identity::kOverlayFilter.flags;
}

bool COverlayFilter::GetParamInfo(uint32_t index, ParamInfo* out) {
  return out != nullptr && definition_.GetParamInfo(index, out);
}

const char* COverlayFilter::GetPresetName(uint32_t) {
  return nullptr;
}

bool COverlayFilter::GetPresetValue(uint32_t, uint32_t, void*) {
  return false;
}

bool COverlayFilter::ProcessFrame(IVideoHost* host, const HostFrame* source, const HostFrame*,
                                  HostFrame* destination, const FrameInfo* info) {
  FilterCall call(definition_, host);
  effect_shell::CpuFrame frame(host);
  if (source == nullptr || destination == nullptr || !frame.Attach(source, destination) ||
      !frame.source.IsUsable() || !frame.destination.IsUsable()) {
    return false;
  }
  const ImageBuffer& S = frame.source;
  ImageBuffer& D = frame.destination;
  HostFrame s_frame, d_frame, t_frame;
  S.ToHostFrame(&s_frame);
  D.ToHostFrame(&d_frame);

  // Each entry that succeeds renders from the last result into the other buffer: source
  // into destination first, then destination and scratch by turns. The scratch image is
  // made only when a second entry is about to use it, so a definition with one entry (most
  // frames of most composites) writes straight into the destination without it.
  ImageBuffer T;
  bool scratch_failed = false;
  HostFrame* in = &s_frame;
  HostFrame* out = &d_frame;
  uint32_t turns = 0;
  call.ForEach([&](CEffectParamHelper& chain) {
    if (out == &t_frame && T.data == nullptr) {
      if (!T.Allocate(std::min(S.width, D.width), std::min(S.height, D.height), S.bytes_per_pixel,
                      &frame.allocator, S.format, S.top_down)) {
        scratch_failed = true;
        return false;
      }
      T.ToHostFrame(&t_frame);
    }
    if (chain.RunChainCPU(host, in, nullptr, out, info)) {
      HostFrame* next_out = turns == 0 ? &t_frame : in;
      in = out;
      out = next_out;
      ++turns;
    }
    return true;
  });
  if (scratch_failed) return false;

  // After an even number of turns the result lies in the source or the scratch image.
  if (turns % 2 == 0) {
    ImageBuffer result;
    result.AttachHostFrame(in);
    CopyImage(&result, &D);
  }
  return true;
}
