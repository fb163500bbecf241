#pragma once
// The composite effects worked out by hand: for a composite's public values, the mask
// entries its definition makes, each sub-effect with every value it is given, and those
// entries run one after the other as mask render effects over plain hosts. This is what a
// composite must give, and what the benchmarks time it against.

#include <memory>
#include <vector>

#include "host/com_ptr.h"
#include "host/frame.h"
#include "overlay/overlay_mask_render_effect.h"
#include "overlay/render_effect_objects.h"
#include "tests/overlay/render_host.h"

namespace compositetest {

// A built-in effect and its values in parameter order (groups included).
struct SubEffect {
  const char* name;
  std::vector<ParamPayload> values;
};

// One mask entry: its two chains and its own "Invert" and "Show Mask"; the rest of its
// values (mask from the source, no media, mix 1, "Mixing") are every composite's.
struct MaskStep {
  std::vector<SubEffect> source_effects;
  std::vector<SubEffect> mask_effects;
  bool invert = false;
  bool show_mask = false;
};

// A slider mapping: the composite's 0..1 value into [minimum, maximum].
inline float Scaled(float value, float minimum, float maximum) {
  return (maximum - minimum) * value + minimum;
}

inline SubEffect DetailEnhancer(float definition, float strength) {
  return {"Detail Enhancer", {SliderValue(definition), SliderValue(strength)}};
}

inline SubEffect LumaKey(float threshold, bool invert) {
  return {"Luma Key",
          {SliderValue(threshold), SliderValue(1.0f), SliderValue(0.2f), FlagValue(invert),
           FlagValue(false)}};
}

inline SubEffect ChromaKey(uint32_t colour, float sensitivity, float range, float soften,
                           float shrink) {
  return {"Chroma Key",
          {ColourValue(colour), SliderValue(sensitivity), SliderValue(range), SliderValue(0.0f),
           SliderValue(soften), SliderValue(shrink), FlagValue(false)}};
}

// "Detail by Luma": parameters 1-3 the highlights' Strength, Halo and Threshold, 6-9 the
// shadows' Strength, Halo, Threshold and Cleanup, 11 "Show Mask".
inline std::vector<MaskStep> DetailByLumaSteps(const std::vector<ParamValue>& v) {
  const int32_t show = v[11].payload.choice;
  return {
      {{DetailEnhancer(v[2].payload.slider, v[1].payload.slider)},
       {LumaKey(Scaled(v[3].payload.slider, 1.0f, 0.0f), true)},
       true,
       show == 1},
      {{{"Touch Up", {SliderValue(v[9].payload.slider)}},
        DetailEnhancer(v[7].payload.slider, v[6].payload.slider)},
       {LumaKey(v[8].payload.slider, false)},
       true,
       show == 2},
  };
}

// "Detail by Chroma": Color, Range, Invert, Show Mask, Strength, Definition.
inline std::vector<MaskStep> DetailByChromaSteps(const std::vector<ParamValue>& v) {
  const float range = v[1].payload.slider;
  return {{{DetailEnhancer(v[5].payload.slider, v[4].payload.slider)},
           {ChromaKey(v[0].payload.colour, range, Scaled(range, 0.0f, 0.565f), 0.245f, 0.21f)},
           v[2].payload.flag == 0,
           v[3].payload.flag != 0}};
}

// "Quick Pixelator": 1 Color, 2 Range, 3 Block Size, 6-9 the corners, 10 Curve, 11 Feather,
// 12 Invert.
inline std::vector<MaskStep> QuickPixelatorSteps(const std::vector<ParamValue>& v) {
  const float range = v[2].payload.slider;
  const SubEffect pixelator = {
      "Pixelator",
      {PointValue(0.50005f, 0.49995f), SliderValue(1.0f), SliderValue(1.0f),
       SliderValue(Scaled(v[3].payload.slider, 0.07f, 0.48f))}};
  const SubEffect alpha = {
      "Alpha Processor",
      {SliderValue(0.0f), SliderValue(0.0f), FlagValue(true), FlagValue(false), FlagValue(false)}};
  const SubEffect matte = {
      "Garbage Matte",
      {ParamPayload{}, v[6].payload, v[7].payload, v[8].payload, v[9].payload, v[10].payload,
       v[11].payload, FlagValue(v[12].payload.flag != 0), FlagValue(false), ParamPayload{}}};
  return {{{pixelator},
           {ChromaKey(v[1].payload.colour, Scaled(range, 0.0f, 0.59f), Scaled(range, 0.0f, 0.495f),
                      0.36f, 1.0f),
            alpha, matte},
           false,
           false}};
}

// The steps as mask render effects, each over the last one's result.
class DirectRun {
 public:
  explicit DirectRun(const std::vector<MaskStep>& steps) {
    for (const MaskStep& step : steps) {
      Stage& stage = stages_.emplace_back();
      stage.effect = host::ComPtr<IVideoGPUEffect>(CreateMaskRenderEffect());
      stage.host = std::make_unique<rendertest::RenderHost>(stage.effect.get());
      Fill(stage.host->List(kMaskRenderSourceEffects), step.source_effects);
      Fill(stage.host->List(kMaskRenderMaskEffects), step.mask_effects);
      stage.host->Flag(kMaskRenderInvert, step.invert);
      stage.host->Flag(kMaskRenderShowMask, step.show_mask);
      stage.host->get();
    }
  }

  // source through every step into *destination (allocated like the source when empty);
  // false when a step fails.
  bool Process(const host::Frame& source, host::Frame* destination) {
    if (destination->empty())
      destination->Allocate(source.width(), source.height(), source.format(), source.order());
    if (stages_.size() > 1 && scratch_.empty())
      scratch_.Allocate(source.width(), source.height(), source.format(), source.order());
    const FrameInfo info = host::StillFrameInfo();
    // The last step writes the destination, the ones before it the scratch frame and the
    // destination by turns.
    const host::Frame* in = &source;
    for (size_t i = 0; i < stages_.size(); ++i) {
      host::Frame* out = (stages_.size() - 1 - i) % 2 == 0 ? destination : &scratch_;
      const HostFrame from = in->ToHostFrame();
      HostFrame to = out->ToHostFrame();
      if (!stages_[i].effect->ProcessFrame(stages_[i].host->get(), &from, nullptr, &to, &info))
        return false;
      in = out;
    }
    return true;
  }

 private:
  struct Stage {
    host::ComPtr<IVideoGPUEffect> effect;
    std::unique_ptr<rendertest::RenderHost> host;
  };

  static void Fill(EffectLinkList* list, const std::vector<SubEffect>& effects) {
    for (const SubEffect& sub : effects) {
      CParameterMapping* mapping = rendertest::RenderHost::Add(list, rendertest::Builtin(sub.name));
      for (size_t k = 0; k < sub.values.size(); ++k) mapping->values()[k].payload = sub.values[k];
    }
  }

  std::vector<Stage> stages_;
  host::Frame scratch_;
};

}  // namespace compositetest
