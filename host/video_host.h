#pragma once
// The host's side of an effect call, as IVideoHost: the parameter values of the frame,
// the host's identity, and the services it offers through QueryInterface (by default
// its allocator and its block store; the GPU services are offered the same way).

#include <atomic>
#include <cstdint>
#include <vector>

#include "framework/effect_contract.h"
#include "host/com_ptr.h"
#include "host/effect_data.h"
#include "host/memory_allocator.h"

namespace host {

inline constexpr char kHostName[] = "kestrova7-host";

class VideoHost final : public IVideoHost {
 public:
  VideoHost();
  VideoHost(const VideoHost&) = delete;
  VideoHost& operator=(const VideoHost&) = delete;

  HRESULT QueryInterface(REFIID iid, void** out) override;
  uint32_t AddRef() override;
  uint32_t Release() override;
  // The value of parameter index; false for an index without a value, a type other
  // than the expected one, or a null out.
  bool GetParamValue(uint32_t index, ParamValue* out, uint32_t expected_type) override;
  bool SetParamValue(uint32_t index, const ParamValue* value, uint8_t flag) override;
  uint32_t Reserved5() override { return 0; }
  bool Reserved6() override { return false; }
  void Reserved7() override {}
  HostInfo GetHostInfo() override;

  void SetParamValues(std::vector<ParamValue> values) { values_ = std::move(values); }
  const std::vector<ParamValue>& param_values() const { return values_; }

  // Answers iid with object (an interface pointer of that identifier) from now on,
  // holding a reference; null stops answering it.
  template <class I>
  void Offer(REFIID iid, I* object) {
    OfferInterface(iid, static_cast<IUnknown*>(object));
  }

  HostAllocator* allocator() const { return allocator_.get(); }
  EffectData* effect_data() const { return effect_data_.get(); }

 private:
  struct Offered {
    IID iid;
    ComPtr<IUnknown> object;
  };

  ~VideoHost() = default;
  void OfferInterface(REFIID iid, IUnknown* object);

  std::atomic<uint32_t> references_{1};
  std::vector<ParamValue> values_;
  ComPtr<HostAllocator> allocator_;
  ComPtr<EffectData> effect_data_;
  std::vector<Offered> offered_;
};

}  // namespace host
