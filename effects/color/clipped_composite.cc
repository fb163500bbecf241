/*
 * Cuts the placed rectangle down to what both pictures can supply, then blends matching views of
 * the two, with the frame view as both backdrop and result.
 */
#include "effects/color/clipped_composite.h"

#include <algorithm>

#include "effects/color/region_scope_geometry.h"
#include "imageops/compositing.h"

RegionRect CompositeClipped(ImageBuffer& top, ImageBuffer& frame, const RegionRect& place) {
  RegionRect sized = place;
  sized.width = std::min(place.width, top.width);
  sized.height = std::min(place.height, top.height);
  const RegionRect inside = ClipToFrame(sized, frame.width, frame.height);
  if (inside.width < 1 || inside.height < 1) return {0, 0, 0, 0};
  ImageBuffer top_part, frame_part;
  // With place.x = -10 and inside.x = 0 the view starts at column 10 of top, so the picture is
  // cut, not shifted.
  top_part.AttachSubRect(top, inside.x - place.x, inside.y - place.y, inside.width, inside.height,
                         top.top_down);
  frame_part.AttachSubRect(frame, inside.x, inside.y, inside.width, inside.height, frame.top_down);
  AlphaCompositeImages(&top_part, &frame_part, &frame_part, 0);
  return inside;
}
