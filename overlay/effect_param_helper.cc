/*
 * Runs a list of sub-effects, one record or a single effect as a chain, on the CPU or the GPU, and
 * stands in as the host those sub-effects see. Parameter calls and requests for effect data go to
 * the host of the entry at current_, the rest to outer_, the real host, which is set only while a
 * runner is active. Each runner must therefore set current_ before it calls into an entry. With
 * several entries enabled, the runners alternate between two frames, so that each entry reads the
 * result of the one before.
 */
#include "overlay/effect_param_helper.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "gpu/gpu_pass_helper.h"
#include "imageops/image_copies.h"

namespace {

using GPUInterface = std::unique_ptr<IVideoGPUEffect, ReleaseInterface>;

// The effect's GPU interface, when it answers one.
GPUInterface GPUInterfaceOf(IVideoEffect* effect) {
  // A successful query hands over a counted reference, which the smart pointer holds until it
  // leaves the caller's scope.
  void* out = nullptr;
  if (effect == nullptr || effect->QueryInterface(IID_IVideoGPUEffect, &out) != S_OK) return {};
  return GPUInterface(static_cast<IVideoGPUEffect*>(out));
}

// The view the owner's copies are drawn in, and that each sub-effect's GPU frame leaves
// behind it.
constexpr float kOwnerView = 10.0f;

}  // namespace

// The real host for the length of one runner; the running entry goes back to 0 with it.
class CEffectParamHelper::Run {
 public:
  // Has to be a named local, so that it lasts until the runner returns by whichever path. Earlier
  // values are not saved, so runs on one helper must not nest.
  Run(CEffectParamHelper* chain, IVideoHost* host) : chain_(chain) { chain_->outer_ = host; }
  ~Run() {
    chain_->outer_ = nullptr;
    chain_->current_ = 0;
  }
  Run(const Run&) = delete;
  Run& operator=(const Run&) = delete;

 private:
  CEffectParamHelper* chain_;
};

CEffectParamHelper::CEffectParamHelper(EffectLinkRecord* record) : record_(record) {}

CEffectParamHelper::CEffectParamHelper(EffectLinkList* list) : list_(list) {}

CEffectParamHelper::CEffectParamHelper(IVideoEffect* effect, IVideoHost* host)
    : effect_(effect), effect_host_(host) {}

// Here and in the accessors below, the list is asked first, then the record, then the single
// effect.
uint32_t CEffectParamHelper::GetCount() const {
  if (list_ != nullptr) return static_cast<uint32_t>(list_->size());
  if (record_ != nullptr) return 1;
  return effect_ != nullptr ? 1 : 0;
}

uint32_t CEffectParamHelper::GetEnabledCount() const {
  uint32_t enabled = 0;
  for (uint32_t i = 0; i < GetCount(); ++i) enabled += IsEnabled(i) ? 1 : 0;
  return enabled;
}

// The index is not checked against the list, so callers keep it below GetCount().
bool CEffectParamHelper::IsEnabled(uint32_t index) const {
  if (list_ != nullptr) return ((*list_)[index].flags & kEffectLinkVisible) != 0;
  if (record_ != nullptr) return (record_->flags & kEffectLinkVisible) != 0;
  return effect_ != nullptr;
}

// Gives GetCount() when nothing is enabled, so the runners call it only after counting one enabled
// entry.
uint32_t CEffectParamHelper::FirstEnabled() const {
  uint32_t index = 0;
  while (index < GetCount() && !IsEnabled(index)) ++index;
  return index;
}

IVideoEffect* CEffectParamHelper::GetEffect(uint32_t index) const {
  if (list_ != nullptr) return (*list_)[index].effect;
  if (record_ != nullptr) return record_->effect;
  return effect_;
}

IVideoHost* CEffectParamHelper::GetHost(uint32_t index) const {
  if (list_ != nullptr) return (*list_)[index].host;
  if (record_ != nullptr) return record_->host;
  return effect_host_;
}

HRESULT CEffectParamHelper::QueryInterface(REFIID iid, void** out) {
  if (out == nullptr) return E_POINTER;
  *out = nullptr;
  if (iid == IID_IUnknown || iid == IID_IVideoHost) {
    *out = static_cast<IVideoHost*>(this);
    return S_OK;
  }
  // Block handles in an entry's parameter values are valid only in that entry's own store, so
  // effect data must come from its host. The count is tested first because current_ is 0 even for
  // an empty list.
  IVideoHost* asked =
      iid == IID_IEffectData ? (GetCount() > 0 ? GetHost(current_) : nullptr) : outer_;
  return asked != nullptr ? asked->QueryInterface(iid, out) : E_NOINTERFACE;
}

// The index is one of the running sub-effect's parameters, not of the composite's. Outside a run,
// entry 0 answers.
bool CEffectParamHelper::GetParamValue(uint32_t index, ParamValue* out, uint32_t type) {
  IVideoHost* host = GetCount() > 0 ? GetHost(current_) : nullptr;
  return host != nullptr && host->GetParamValue(index, out, type);
}

bool CEffectParamHelper::SetParamValue(uint32_t index, const ParamValue* value, uint8_t flag) {
  IVideoHost* host = GetCount() > 0 ? GetHost(current_) : nullptr;
  return host != nullptr && host->SetParamValue(index, value, flag);
}

uint32_t CEffectParamHelper::Reserved5() {
  return outer_ != nullptr ? outer_->Reserved5() : 0;
}

bool CEffectParamHelper::Reserved6() {
  return outer_ != nullptr && outer_->Reserved6();
}

void CEffectParamHelper::Reserved7() {
  if (outer_ != nullptr) outer_->Reserved7();
}

HostInfo CEffectParamHelper::GetHostInfo() {
  return outer_ != nullptr ? outer_->GetHostInfo() : HostInfo{};
}

bool CEffectParamHelper::CopyFrame(const HostFrame* from, HostFrame* to) {
  ImageBuffer source, destination;
  return source.AttachHostFrame(from) && destination.AttachHostFrame(to) &&
         CopyImage(&source, &destination);
}

bool CEffectParamHelper::PrepareScratch(const HostFrame* source) {
  ImageBuffer view;
  if (!view.AttachHostFrame(source)) return false;
  // The scratch image is kept between frames and made anew only when size, pixel layout or row
  // direction changes.
  if (scratch_.data != nullptr && scratch_.width == view.width && scratch_.height == view.height &&
      scratch_.bytes_per_pixel == view.bytes_per_pixel && scratch_.format == view.format &&
      scratch_.top_down == view.top_down)
    return true;
  return scratch_.Allocate(view.width, view.height, view.bytes_per_pixel, &scratch_memory_,
                           view.format, view.top_down);
}

bool CEffectParamHelper::RunChainCPU(IVideoHost* host, const HostFrame* source, const HostFrame*,
                                     HostFrame* destination, const FrameInfo* info) {
  const Run run(this, host);
  if (source == nullptr || destination == nullptr) return false;
  const uint32_t enabled = GetEnabledCount();
  if (enabled == 0) return CopyFrame(source, destination);

  const uint32_t count = GetCount();
  // A lone entry writes straight to the destination and needs no scratch image.
  if (enabled == 1) {
    current_ = FirstEnabled();
    IVideoEffect* effect = GetEffect(current_);
    return effect != nullptr && effect->ProcessFrame(this, source, nullptr, destination, info);
  }

  if (!PrepareScratch(source)) return false;
  HostFrame scratch;
  scratch_.ToHostFrame(&scratch);
  // The frame holding the latest result, and the one the next entry writes.
  const HostFrame* input = source;
  // Starting with scratch, two entries write scratch then destination and need no final copy;
  // three end in scratch and do. The source frame is never an output.
  HostFrame* output = &scratch;
  bool failed = false;
  for (uint32_t i = 0; i < count; ++i) {
    IVideoEffect* effect = GetEffect(i);
    // A skipped entry must not switch the frames, or the next one would read a frame without the
    // latest result.
    if (!IsEnabled(i) || effect == nullptr) continue;
    current_ = i;
    if (!effect->ProcessFrame(this, input, nullptr, output, info)) {
      failed = true;
      break;
    }
    input = output;
    output = output == &scratch ? destination : &scratch;
  }
  // After a failure, input is still the last good result, or the source if the first entry failed.
  // It is copied over whatever the failed entry left, but the run still reports false.
  const bool copied = input == destination || CopyFrame(input, destination);
  return !failed && copied;
}

bool CEffectParamHelper::RunChainGPU(IGLContext* context, GPUEffectHelper* owner, IVideoHost* host,
                                     GPUFrame* source, const GPUFrame*, GPUFrame* destination,
                                     const FrameInfo* info) {
  const Run run(this, host);
  if (owner == nullptr || source == nullptr || destination == nullptr) return false;
  GPUPassHelper passes(owner);
  const auto copy = [&](const GPUFrame* from, GPUFrame* to) {
    // Set before each copy, since a sub-effect may have left another view behind.
    owner->SetupView(kOwnerView, kOwnerView);
    return passes.Copy(from, to);
  };
  const uint32_t enabled = GetEnabledCount();
  if (enabled == 0) return copy(source, destination);

  const uint32_t count = GetCount();
  if (enabled == 1) {
    current_ = FirstEnabled();
    IVideoEffect* effect = GetEffect(current_);
    if (effect == nullptr) return false;
    const GPUInterface gpu = GPUInterfaceOf(effect);
    // The picture still gets through unchanged, but the run reports false.
    if (gpu == nullptr) {
      copy(source, destination);
      return false;
    }
    const bool ok = gpu->ProcessFrameGPU(1, this, context, source, nullptr, destination, info);
    owner->SetupView(kOwnerView, kOwnerView);
    return ok;
  }

  // No third texture is used: from the second turn on, the source texture is written too, so its
  // picture is lost to the caller.
  GPUFrame* input = source;
  GPUFrame* output = destination;
  uint32_t turns = 0;
  bool ok = true;
  for (uint32_t i = 0; i < count; ++i) {
    IVideoEffect* effect = GetEffect(i);
    if (!IsEnabled(i) || effect == nullptr) continue;
    current_ = i;
    const GPUInterface gpu = GPUInterfaceOf(effect);
    if (gpu == nullptr) {
      // Copying counts as a turn, which keeps the result moving with the swap below. The copy
      // stands before "&& ok" so that it runs even after a failure.
      ok = copy(input, output) && ok;
    } else if (ok) {
      ok = gpu->ProcessFrameGPU(1, this, context, input, nullptr, output, info);
      owner->SetupView(kOwnerView, kOwnerView);
    }
    std::swap(input, output);
    ++turns;
  }
  // The copy below needs the owner's view. With two turns the result goes to destination, then
  // source, and has to be copied; with three it ends in destination.
  owner->SetupView(kOwnerView, kOwnerView);
  // After an even number of turns the latest result is in the source texture.
  if (turns % 2 == 0) ok = passes.Copy(source, destination) && ok;
  return ok;
}

bool CEffectParamHelper::PrepareChainGPU(IVideoHost* host, IGLContext* context, GPUCaps* caps,
                                         uint32_t pass) {
  const Run run(this, host);
  // Hidden entries are prepared as well, though the runners skip them, and one effect without a
  // GPU interface fails the whole preparation.
  for (uint32_t i = 0; i < GetCount(); ++i) {
    IVideoEffect* effect = GetEffect(i);
    if (effect == nullptr) continue;
    current_ = i;
    const GPUInterface gpu = GPUInterfaceOf(effect);
    if (gpu == nullptr) return false;
    GPUCaps entry{0, 0, 0};
    if (!gpu->InitializeGPU(this, context, &entry, pass)) return false;
    // Narrows what the caller passed in, so caps must arrive filled: value 8 with entries of 5 and
    // 7 becomes 5, and cpu_forced stays 1 only if the caller and all entries set it.
    if (caps != nullptr) {
      caps->value = std::min(caps->value, entry.value);
      caps->bits &= entry.bits;
      caps->cpu_forced = caps->cpu_forced != 0 && entry.cpu_forced != 0 ? 1 : 0;
    }
  }
  return true;
}
