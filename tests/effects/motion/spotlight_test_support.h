#pragma once
// Making "Shaped Spotlight" and running it through the reference host. Settings name the
// two sets' parameters by index ("#N=VALUE"): #10 to #15 are the inside's tint colour,
// tint, saturation, brightness, clarity and blur, #18 to #23 the outside's.

#include <string>
#include <vector>

#include "effects/motion/unlisted_effects.h"
#include "host/com_ptr.h"
#include "tests/effects/builtin/key_test_support.h"

namespace spottest {

constexpr char kName[] = "Shaped Spotlight";

inline host::ComPtr<IVideoGPUEffect> Make() {
  return host::ComPtr<IVideoGPUEffect>(CreateUnlistedEffect(kName));
}

// The parameters at their defaults with the assignments (panel units) applied.
inline std::vector<ParamValue> Values(const std::vector<std::string>& assignments) {
  const auto effect = Make();
  return keytest::Values(effect.get(), assignments);
}

}  // namespace spottest
