#pragma once
// Running "Gamma Corrector" on frames in memory through the reference host, with its three
// parameter values set by index.

#include <cstdint>
#include <vector>

#include "effects/color/gamma_corrector.h"
#include "host/com_ptr.h"
#include "host/frame.h"
#include "host/parameters.h"

namespace gammatest {

inline host::ComPtr<IVideoGPUEffect> MakeGamma() {
  return host::ComPtr<IVideoGPUEffect>(EffectObject<CGammaCorrector>::Create());
}

// The stored values of one frame: the defaults with the given changes.
inline std::vector<ParamValue> Values(float expand, float compress, int32_t scope = 0) {
  const auto effect = MakeGamma();
  std::vector<ParamValue> values = host::ParameterSet(effect.get()).values();
  values[kGammaExpand].payload.slider = expand;
  values[kGammaCompress].payload.slider = compress;
  values[kGammaVideoScope].payload.choice = scope;
  return values;
}

// A distinct colour per pixel, alpha varying too, in format 0.
inline host::Frame Gradient(int32_t w, int32_t h, host::RowOrder order = host::RowOrder::kTopDown) {
  host::Frame frame;
  frame.Allocate(w, h, kFormatBGRA8, order);
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) {
      uint8_t* p = frame.PictureRow(y) + 4 * x;
      p[0] = static_cast<uint8_t>(x * 7 + y);
      p[1] = static_cast<uint8_t>(y * 5 + x);
      p[2] = static_cast<uint8_t>(x * 3 + y * 11);
      p[3] = static_cast<uint8_t>(255 - x - y);
    }
  return frame;
}

}  // namespace gammatest
