/*
 * Turns fractions from the host into pixel rectangles and decides where the scope box goes.
 * TargetRegion gives the measured region, ScopeBoxSize the box's dimensions, and PlaceScopeBox
 * uses RectsOverlap to choose between two corners. Conversions from float pass through HeldTrunc,
 * and sums of rectangle edges in the overlap, placement and clipping steps are made in 64 bits.
 */
#include "effects/color/region_scope_geometry.h"

#include <algorithm>
#include <cmath>

namespace {

// A float held to 0..limit before it is cut to an integer, so that no host value can
// overflow the conversion.
int32_t HeldTrunc(float value, int32_t limit) {
  // Negated so that a NaN, which fails the comparison, also gives 0.
  if (!(value > 0.0f)) return 0;
  return value >= static_cast<float>(limit) ? limit : static_cast<int32_t>(value);
}

}  // namespace

RegionRect TargetRegion(int32_t width, int32_t height, float x, float y, float fraction_width,
                        float fraction_height, bool top_down) {
  const float w = static_cast<float>(width);
  const float h = static_cast<float>(height);
  const int32_t rw = HeldTrunc(w * fraction_width, width);
  const int32_t rh = HeldTrunc(h * fraction_height, height);
  const float left = w * x - static_cast<float>(rw / 2);
  // Bottom-up rows count from the other end: with height 1080, y = 0.25 and rh = 162, top is 189
  // when top_down and 729 otherwise.
  const float top = (top_down ? y * h : h - h * y) - static_cast<float>(rh / 2);
  RegionRect region;
  // Since rw is at most width, x stays at 0 or more. For width 1920, x = 1 and rw = 288, left is
  // 1776 and the region moves back to 1632.
  region.x = std::min(HeldTrunc(left, width) + rw, width) - rw;
  region.y = std::min(HeldTrunc(top, height) + rh, height) - rh;
  region.width = rw;
  region.height = rh;
  return region;
}

float UsablePixelAspect(float aspect) {
  return std::isfinite(aspect) && aspect > 0.0f ? aspect : 1.0f;
}

RegionRect ScopeBoxSize(ScopeType type, int32_t width, int32_t height, float aspect) {
  const int32_t m = std::max(std::min(width, height), 0);
  const float pixel_aspect = UsablePixelAspect(aspect);
  constexpr int32_t kWidest = 1 << 30;
  const int32_t scaled =
      HeldTrunc(GetScopeAspect(type) * static_cast<float>(m) * pixel_aspect, kWidest);
  if (scaled == 0) return {0, 0, 0, 0};
  // Halving can still give 0, for example a height of 0 when m is 1, so callers must test both
  // sides.
  return {0, 0, scaled / 2, m / 2};
}

bool RectsOverlap(const RegionRect& a, const RegionRect& b) {
  const int64_t left = std::max(a.x, b.x);
  const int64_t right = std::min<int64_t>(int64_t{a.x} + a.width, int64_t{b.x} + b.width);
  const int64_t top = std::max(a.y, b.y);
  const int64_t bottom = std::min<int64_t>(int64_t{a.y} + a.height, int64_t{b.y} + b.height);
  // Equality counts as touching: a box ending at 105 meets a region starting at 105.
  return left <= right && top <= bottom;
}

RegionRect PlaceScopeBox(int32_t width, int32_t height, const RegionRect& region, int32_t box_width,
                         int32_t box_height) {
  RegionRect box{5, 5, box_width, box_height};
  // The second corner is not tested, so a region filling the frame still lies under the box.
  if (RectsOverlap(box, region)) {
    box.x = static_cast<int32_t>(std::max<int64_t>(int64_t{width} - box_width - 5, INT32_MIN));
    box.y = static_cast<int32_t>(std::max<int64_t>(int64_t{height} - box_height - 5, INT32_MIN));
  }
  return box;
}

RegionRect ClipToFrame(const RegionRect& rect, int32_t width, int32_t height) {
  const int64_t w = std::max(width, 0), h = std::max(height, 0);
  const int64_t left = std::clamp<int64_t>(rect.x, 0, w);
  const int64_t top = std::clamp<int64_t>(rect.y, 0, h);
  // Using left as the lower bound keeps the width from going negative. A rect at x = -10, 30 wide,
  // becomes 0 to 20.
  const int64_t right = std::clamp<int64_t>(int64_t{rect.x} + rect.width, left, w);
  const int64_t bottom = std::clamp<int64_t>(int64_t{rect.y} + rect.height, top, h);
  return {static_cast<int32_t>(left), static_cast<int32_t>(top), static_cast<int32_t>(right - left),
          static_cast<int32_t>(bottom - top)};
}
