#pragma once
// The host's shader program objects: a vertex and a fragment shader compiled from text and
// linked, with the active uniforms listed once so that every setter can check that the
// uniform exists and has the setter's type.

#include <atomic>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "gpu/host_gpu_interfaces.h"

namespace host {

class GPUProgram : public IGPUProgram {
 public:
  // Compiles and links; IsValid tells whether it worked, log() why not.
  GPUProgram(const std::string& vertex, const std::string& fragment);
  GPUProgram(const GPUProgram&) = delete;
  GPUProgram& operator=(const GPUProgram&) = delete;

  HRESULT QueryInterface(REFIID iid, void** out) override;
  uint32_t AddRef() override;
  uint32_t Release() override;
  void Use() override;
  bool SetInt(const char* name, int32_t value) override;
  bool SetInt2(const char* name, int32_t x, int32_t y) override;
  void Reserved6() override {}
  void Reserved7() override {}
  bool SetFloat(const char* name, float value) override;
  bool SetFloat2(const char* name, float x, float y) override;
  bool SetFloat3(const char* name, float x, float y, float z) override;
  bool SetFloat4(const char* name, float x, float y, float z, float w) override;
  void Reserved12() override {}
  void Reserved13() override {}
  void Reserved14() override {}
  // Binds the texture on the sampler's own texture unit.
  bool SetTexture(const char* name, IGPUTexture* texture) override;
  uint32_t GetUniforms(GPUUniformInfo* out) override;
  void Reserved17() override {}
  void Reserved18() override {}
  bool IsValid() override;

  const std::string& log() const { return log_; }

 protected:
  virtual ~GPUProgram();

 private:
  struct Uniform {
    std::string name;
    uint32_t type;
    int32_t size;
    int32_t location;
    int32_t unit;  // texture unit of a sampler, else -1
  };
  // The uniform of that name and one of the GL types given; null when there is none.
  const Uniform* Find(const char* name, std::initializer_list<uint32_t> types) const;

  uint32_t id_ = 0;
  bool linked_ = false;
  std::string log_;
  std::vector<Uniform> uniforms_;
  std::atomic<uint32_t> references_{1};
};

}  // namespace host
