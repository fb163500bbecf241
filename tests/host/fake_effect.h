#pragma once
// An effect of the tests' own, driven through the reference host exactly as an effect
// of the library is. Its parameters cover every type the host sets from text; its frame
// inverts the colour channels when "Invert" is on and writes "Amount" into alpha, on a
// temporary image taken from the host's allocator.

#include <atomic>
#include <vector>

#include "framework/effect_contract.h"
#include "tests/support/stub_effect.h"

namespace test_support {

inline constexpr char kFakeEffectName[] = "Test Invert";
inline constexpr uint32_t kFakeEffectFlags = 0x3C5;

enum FakeParameter : uint32_t {
  kAmount,  // float 0..100, default 25
  kInvert,  // bool, default on
  kTint,    // colour, default #FF8000
  kCentre,  // point, default 0.5, 0.25
  kMode,    // choice "Soft" | "Hard", default "Hard"
  kExtrasBegin,
  kLabel,  // narrow text: not settable from text
  kExtrasEnd,
  kFakeParameterCount,
};

class FakeEffect final : public StubEffect {
 public:
  HRESULT QueryInterface(REFIID iid, void** out) override;
  uint32_t AddRef() override;
  uint32_t Release() override;
  const char* GetName() override { return kFakeEffectName; }
  uint32_t GetFlags() override { return kFakeEffectFlags; }
  bool GetParamInfo(uint32_t index, ParamInfo* out) override;
  bool ProcessFrame(IVideoHost* host, const HostFrame* source, const HostFrame* reserved,
                    HostFrame* destination, const FrameInfo* info) override;

  // The values the last frame read from its host, by parameter.
  std::vector<ParamValue> last_values;

 private:
  ~FakeEffect() = default;

  std::atomic<uint32_t> references_{1};
};

}  // namespace test_support
