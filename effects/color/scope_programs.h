#pragma once
// The GPU programs of the video scopes, each held for one call by a binder of its own and
// given back to the host when it goes: the plain copy and the two-stage composite that the
// colour effects also use for their own copies, and the programs of the vectorscope
// positions and the histogram picture.

#include <cstdint>

#include "gpu/gpu_helper.h"
#include "gpu/shader_param_helper.h"

// The vertex program the scope programs and the colour effects' own programs share.
ProgramDescriptor ScopeVertexProgram();

// One scope program made through the host for the length of a call.
class ScopeProgram {
 public:
  ScopeProgram(const ScopeProgram&) = delete;
  ScopeProgram& operator=(const ScopeProgram&) = delete;
  ~ScopeProgram() { helper_.ReleaseProgram(binder_); }

  // Whether the host made the program.
  bool ok() const { return binder_.program() != nullptr; }
  ShaderParamHelper& binder() { return binder_; }

  // Makes the program current for the bound render target and the binder the helper's
  // current one; false without a program.
  bool Begin();

 protected:
  ScopeProgram(GPUHelper& helper, const ProgramDescriptor& vertex,
               const ProgramDescriptor& fragment);

  GPUHelper& helper_;
  ShaderParamHelper binder_;
};

// Stage 0 drawn into a rectangle of the current render target, its channel order swapped
// when "SwapChannelsSrc" is 1.
class ScopeCopyProgram : public ScopeProgram {
 public:
  explicit ScopeCopyProgram(GPUHelper& helper);
  // rect in fractions of the target, y from its bottom row (null: the whole target).
  bool Draw(const GPUFrame& source, bool flip, const float rect[4]);
};

// Stage 0 over stage 1 by stage 0's alpha (source-over, straight alpha); "SwapChannelsSrc0",
// "SwapChannelsSrc1" and "SwapChannelsDst" name the swapped stages and target.
class ScopeCompositeProgram : public ScopeProgram {
 public:
  explicit ScopeCompositeProgram(GPUHelper& helper);
  bool Draw(const GPUFrame& top, const GPUFrame& bottom, uint32_t target_format, bool flip,
            const float rect[4]);
};

// Per source pixel, the code of its vectorscope position: green = 127 + u x 255 and blue =
// 127 + v x 255, rounded and held to 0..255 (u and v of the colour on 0..1).
class VectorCoordsProgram : public ScopeProgram {
 public:
  explicit VectorCoordsProgram(GPUHelper& helper);
};

// Per source pixel into a float target: blue = R + 256 G, green = B (8-bit levels), red and
// alpha = the horizontal and vertical offsets of its saturation-vectorscope dot ("fConvertHue"
// turns the hue into an angle, "fConvertSat" / 2 the saturation into a radius).
class VectorSatCoordsProgram : public ScopeProgram {
 public:
  explicit VectorSatCoordsProgram(GPUHelper& helper);
};

// The four-band histogram picture from the 256 x 1 counts texture: from the bottom up the
// red, green, blue and luma bands, each bar its count over the band's maximum
// ("vMaxValues") of the band's height, "vBackgroundColor" where no bar is.
class HistogramDrawProgram : public ScopeProgram {
 public:
  explicit HistogramDrawProgram(GPUHelper& helper);
};
