#pragma once
// The host's GPU services for the length of one call: asked for at construction, released
// on every way out.

#include "gpu/host_gpu_interfaces.h"

class ScopedGPUServices {
 public:
  // Null when host is null or does not answer IID_IVideoGPUHost.
  explicit ScopedGPUServices(IVideoHost* host) {
    void* out = nullptr;
    if (host != nullptr && host->QueryInterface(IID_IVideoGPUHost, &out) == S_OK) {
      services_ = static_cast<IVideoGPUHost*>(out);
    }
  }
  ~ScopedGPUServices() {
    if (services_ != nullptr) services_->Release();
  }
  ScopedGPUServices(const ScopedGPUServices&) = delete;
  ScopedGPUServices& operator=(const ScopedGPUServices&) = delete;

  IVideoGPUHost* get() const { return services_; }

 private:
  IVideoGPUHost* services_ = nullptr;
};
