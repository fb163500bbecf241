#pragma once
// The gallery's sample frames, drawn by program so that they are the same on every
// machine: a studio scene (a figure with skin tones, hair and a finely striped shirt
// against a green backdrop with spill on the soft edges, a luma ramp below) and a chart
// of colour bars, luma ramps and soft gradients. Only the basic arithmetic operations and
// square roots go into them, which every IEEE machine rounds alike, so every build draws
// the same bytes.

#include <string>
#include <vector>

#include "host/frame.h"

namespace host::gallery {

struct SampleFrame {
  std::string name;
  Frame frame;  // format 0, top-down
};

std::vector<SampleFrame> DrawSampleFrames();

}  // namespace host::gallery
