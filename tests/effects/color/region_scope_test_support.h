#pragma once
// Running "Region Scope" through the reference host, and where its region and box fall in
// a frame.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "effects/color/region_scope.h"
#include "host/com_ptr.h"
#include "host/frame.h"
#include "host/parameters.h"

namespace scopetest {

inline host::ComPtr<IVideoGPUEffect> MakeRegionScope() {
  return host::ComPtr<IVideoGPUEffect>(EffectObject<CSnifferScope>::Create());
}

// The defaults with the assignments (panel units) applied.
inline std::vector<ParamValue> RegionValues(const std::vector<std::string>& assignments) {
  const auto effect = MakeRegionScope();
  host::ParameterSet parameters(effect.get());
  std::string error;
  for (const std::string& a : assignments)
    if (!parameters.SetAssignment(a, &error)) ADD_FAILURE() << error;
  return parameters.values();
}

// Row y of the frame counted from its first row in memory, as the effect counts rows.
inline uint8_t* MemoryRow(const host::Frame& frame, int32_t y) {
  return frame.PictureRow(frame.order() == host::RowOrder::kTopDown ? y : frame.height() - 1 - y);
}

// The region and box a frame of the source's size and order shows for the values.
struct Layout {
  RegionRect region;
  RegionRect box;
};
inline Layout LayoutOf(const host::Frame& frame, const std::vector<ParamValue>& values,
                       float aspect = 1.0f) {
  const ParamPayload& position = values[kRegionPosition].payload;
  Layout layout;
  layout.region =
      TargetRegion(frame.width(), frame.height(), position.point[0], position.point[1],
                   values[kRegionWidth].payload.slider, values[kRegionHeight].payload.slider,
                   frame.order() == host::RowOrder::kTopDown);
  const RegionRect size =
      ScopeBoxSize(static_cast<ScopeType>(values[kRegionVideoScope].payload.choice), frame.width(),
                   frame.height(), aspect);
  layout.box = PlaceScopeBox(frame.width(), frame.height(), layout.region, size.width, size.height);
  return layout;
}

inline bool Inside(const RegionRect& r, int32_t x, int32_t y) {
  return x >= r.x && y >= r.y && x < r.x + r.width && y < r.y + r.height;
}

}  // namespace scopetest
