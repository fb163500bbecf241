/*
 * Keeps the parameter values and a table of interfaces that an effect reaches through one
 * reference-counted host object. QueryInterface answers its own identifiers first and then
 * searches the table, which the constructor fills with the allocator and block store and Offer
 * changes later. Nothing here locks the values or the table; only the reference count is atomic.
 */
#include "host/video_host.h"

#include <algorithm>

namespace host {

VideoHost::VideoHost() : allocator_(new HostAllocator()), effect_data_(new EffectData()) {
  Offer(IID_IMemoryAllocator, allocator_.get());
  Offer(IID_IEffectData, effect_data_.get());
}

HRESULT VideoHost::QueryInterface(REFIID iid, void** out) {
  if (out == nullptr) return E_FAIL;
  if (iid == IID_IUnknown || iid == IID_IVideoHost) {
    *out = static_cast<IVideoHost*>(this);
    AddRef();
    return S_OK;
  }
  for (const Offered& offered : offered_) {
    if (offered.iid == iid) {
      offered.object->AddRef();
      *out = offered.object.get();
      return S_OK;
    }
  }
  *out = nullptr;
  return E_NOINTERFACE;
}

uint32_t VideoHost::AddRef() {
  return references_.fetch_add(1) + 1;
}

uint32_t VideoHost::Release() {
  // fetch_sub returns the count before the decrement, so 1 gives 0 here. The local copy is needed
  // because the member is gone after the delete.
  const uint32_t count = references_.fetch_sub(1) - 1;
  if (count == 0) delete this;
  return count;
}

bool VideoHost::GetParamValue(uint32_t index, ParamValue* out, uint32_t expected_type) {
  if (out == nullptr || index >= values_.size() || values_[index].type != expected_type)
    return false;
  *out = values_[index];
  return true;
}

bool VideoHost::SetParamValue(uint32_t index, const ParamValue* value, uint8_t) {
  if (value == nullptr || index >= values_.size() || values_[index].type != value->type)
    return false;
  values_[index] = *value;
  return true;
}

HostInfo VideoHost::GetHostInfo() {
  return HostInfo{kHostName, L"", 0, 0};
}

void VideoHost::OfferInterface(REFIID iid, IUnknown* object) {
  // Removing the old entry first keeps one object per identifier, and makes null a plain
  // withdrawal.
  std::erase_if(offered_, [&](const Offered& offered) { return offered.iid == iid; });
  if (object == nullptr) return;
  object->AddRef();
  offered_.push_back(Offered{iid, ComPtr<IUnknown>(object)});
}

}  // namespace host
