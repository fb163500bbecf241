#pragma once
// An effect's parameters as a host reads them: the descriptions from GetParamInfo and a
// value for each, starting at the defaults, set by name from text in the units the
// host's panel shows (sliders in their display range, colours, points, choices, bools).

#include <cstdint>
#include <string>
#include <vector>

#include "framework/effect_contract.h"

namespace host {

class ParameterSet {
 public:
  // Reads parameter 0, 1, 2 ... into a zero-filled record each, until false.
  explicit ParameterSet(IVideoEffect* effect);

  const std::vector<ParamInfo>& infos() const { return infos_; }
  // One value per parameter, in index order, as the host hands them to the effect.
  const std::vector<ParamValue>& values() const { return values_; }

  // Sets the parameter called name (letter case ignored), or parameter N for "#N", from
  // text: a slider value in its display range, "on"/"off" (also yes/no, true/false,
  // 1/0), a colour as #RRGGBB or R,G,B, a point as x,y in 0..1, a choice by its name or
  // index. False with a one-line reason for an unknown name or index, a type that text
  // cannot set, or a bad value.
  bool Set(const std::string& name, const std::string& text, std::string* error);
  // The same from "NAME=VALUE".
  bool SetAssignment(const std::string& assignment, std::string* error);

  // Every value from the effect's preset (its slot of each parameter), as a host loads a
  // preset before the user's own changes. By name, letter case ignored: false with a
  // one-line reason (naming the effect's presets) when it has none of that name.
  void ApplyPreset(IVideoEffect* effect, uint32_t preset);
  bool ApplyPreset(IVideoEffect* effect, const std::string& name, std::string* error);

 private:
  std::vector<ParamInfo> infos_;
  std::vector<ParamValue> values_;
};

// The display name of a parameter (its fixed buffer need not be terminated).
std::string ParamName(const ParamInfo& info);

// One line describing a parameter for a listing: type, display range or choices, and
// its default in display units.
std::string DescribeParameter(const ParamInfo& info);

}  // namespace host
