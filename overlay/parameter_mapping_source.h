#pragma once
// The reader of a composite effect's own parameters, shared by every parameter mapping of
// one overlay definition. It wraps the host of the composite's call while a frame renders
// and reads nothing outside a frame.

#include <atomic>
#include <cstdint>

#include "framework/effect_contract.h"

// Not a COM interface: no QueryInterface and no identifier. The definition that owns the
// source counts its references; the mappings that read through it do not.
class IParameterMappingSource {
 public:
  virtual uint32_t AddRef() = 0;
  virtual uint32_t Release() = 0;
  // The composite's value of parameter index, asked with type; false when no host is
  // bound or the host does not give it.
  virtual bool GetValue(uint32_t index, ParamValue* out, uint32_t type) = 0;
  // Binds host (counted; null unbinds) in place of the previous one.
  virtual void SetSource(IVideoHost* host) = 0;

 protected:
  ~IParameterMappingSource() = default;
};

class CParameterMappingSource final : public IParameterMappingSource {
 public:
  // Reference count 1, no host bound.
  CParameterMappingSource() = default;
  CParameterMappingSource(const CParameterMappingSource&) = delete;
  CParameterMappingSource& operator=(const CParameterMappingSource&) = delete;

  uint32_t AddRef() override;
  // At zero the bound host is released and the source destroyed.
  uint32_t Release() override;
  // The bound host's answer, with out's type set to type when it answers.
  bool GetValue(uint32_t index, ParamValue* out, uint32_t type) override;
  void SetSource(IVideoHost* host) override;

 private:
  ~CParameterMappingSource();

  std::atomic<uint32_t> references_{1};
  IVideoHost* host_ = nullptr;
};
