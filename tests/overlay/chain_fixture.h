#pragma once
// An effect list as a composite holds it (records owning their sub-effect and its
// parameter mapping), and small frames to run it over.

#include <cstdint>
#include <cstring>

#include "framework/allocators.h"
#include "host/frame.h"
#include "overlay/parameter_mapping.h"

namespace chaintest {

class Chain {
 public:
  Chain() = default;
  Chain(const Chain&) = delete;
  Chain& operator=(const Chain&) = delete;
  ~Chain() {
    for (EffectLinkRecord& record : list) ReleaseEffectLink(record);
  }

  // Appends a record that takes over effect (may be null) with a new mapping of the
  // effect's defaults and slot 0 set to amount; the mapping is returned.
  CParameterMapping* Add(IVideoEffect* effect, bool enabled = true, float amount = 0.5f) {
    EffectLinkRecord& record = list.emplace_back();
    std::memset(&record, 0, sizeof record);
    auto* mapping = new CParameterMapping();
    CParameterMapping::ValuesFromEffect(mapping->values(), effect);
    mapping->values()[0].payload.slider = amount;
    record.effect = effect;
    record.host = mapping;
    record.flags = enabled ? kEffectLinkVisible : 0;
    return mapping;
  }

  EffectLinkList list;
};

// A frame whose every byte differs from its neighbours'.
inline host::Frame PatternFrame(int32_t width, int32_t height, uint32_t format = kFormatBGRA8) {
  host::Frame frame;
  frame.Allocate(width, height, format, host::RowOrder::kTopDown);
  for (int32_t y = 0; y < height; ++y) {
    uint8_t* row = frame.PictureRow(y);
    for (int32_t i = 0; i < width * frame.bytes_per_pixel(); ++i)
      row[i] = static_cast<uint8_t>(y * 37 + i * 11 + 5);
  }
  return frame;
}

// Whether two frames of one size and format hold the same pixels.
inline bool SamePixels(const host::Frame& a, const host::Frame& b) {
  for (int32_t y = 0; y < a.height(); ++y)
    if (std::memcmp(a.PictureRow(y), b.PictureRow(y),
                    static_cast<size_t>(a.width()) * a.bytes_per_pixel()) != 0)
      return false;
  return true;
}

// The frame with every byte inverted.
inline host::Frame Inverted(const host::Frame& frame) {
  host::Frame out;
  out.Allocate(frame.width(), frame.height(), frame.format(), frame.order());
  for (int32_t y = 0; y < frame.height(); ++y)
    for (int32_t i = 0; i < frame.width() * frame.bytes_per_pixel(); ++i)
      out.PictureRow(y)[i] = static_cast<uint8_t>(255 - frame.PictureRow(y)[i]);
  return out;
}

// The source itself, or inverted: what a chain of an even or an odd number of inverting
// runs leaves.
inline host::Frame Expected(const host::Frame& source, bool inverted) {
  return inverted ? Inverted(source) : Inverted(Inverted(source));
}

}  // namespace chaintest
