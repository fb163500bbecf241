#pragma once
// Stand-ins for the objects an effect link owns (an effect and its parameter host) that
// only count: they never delete themselves, so a test can check afterwards how often
// each one was released.

#include <cstdint>

#include "framework/effect_contract.h"

namespace test_support {

template <class Interface>
class Counted : public Interface {
 public:
  HRESULT QueryInterface(REFIID, void** out) override {
    *out = nullptr;
    return E_NOINTERFACE;
  }
  uint32_t AddRef() override { return static_cast<uint32_t>(++references); }
  uint32_t Release() override {
    ++releases;
    return static_cast<uint32_t>(--references);
  }

  int references = 1;
  int releases = 0;
};

class CountedEffect final : public Counted<IVideoEffect> {
 public:
  const char* GetName() override { return "Counted"; }
  uint32_t GetFlags() override { return 0; }
  bool GetParamInfo(uint32_t, ParamInfo*) override { return false; }
  bool ProcessFrame(IVideoHost*, const HostFrame*, const HostFrame*, HostFrame*,
                    const FrameInfo*) override {
    return false;
  }
  const char* GetPresetName(uint32_t) override { return nullptr; }
  bool GetPresetValue(uint32_t, uint32_t, void*) override { return false; }
};

class CountedHost final : public Counted<IVideoHost> {
 public:
  bool GetParamValue(uint32_t, ParamValue*, uint32_t) override { return false; }
  bool SetParamValue(uint32_t, const ParamValue*, uint8_t) override { return false; }
  uint32_t Reserved5() override { return 0; }
  bool Reserved6() override { return false; }
  void Reserved7() override {}
  HostInfo GetHostInfo() override { return HostInfo{}; }
};

}  // namespace test_support
