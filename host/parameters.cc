/*
 * Reads an effect's parameter descriptions once, keeps a value beside each, and turns user text
 * into those values. Set finds the parameter and passes the text to the parser for its type, which
 * fills a payload or gives the reason for refusing it. SetAssignment splits its text and goes
 * through Set, while ApplyPreset lets the effect fill the payloads directly. The two vectors share
 * one index, which is also the effect's own parameter index. DescribeParameter goes the other way,
 * from a stored default to text in display units.
 */
#include "host/parameters.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <sstream>

namespace host {
namespace {

// An effect's parameter list ends with false; a broken one that never does stops here.
constexpr uint32_t kMaxParameters = 1000;
constexpr int kMaxChoices = 10;

std::string Lower(std::string text) {
  // tolower is defined only for unsigned char values and EOF, so the lambda takes each character
  // as unsigned char; a negative plain char would be undefined behaviour.
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// Strips spaces and tabs but not line breaks. Text made up of nothing else gives an empty string.
std::string Trim(const std::string& text) {
  const size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// A whole number or decimal, nothing after it.
bool ParseNumber(const std::string& text, double* value) {
  const std::string trimmed = Trim(text);
  if (trimmed.empty()) return false;
  char* end = nullptr;
  *value = std::strtod(trimmed.c_str(), &end);
  // strtod stops at the first character it cannot use, so "12px" leaves end short of the text and
  // fails. It also accepts "inf" and "nan", which isfinite refuses.
  return end == trimmed.c_str() + trimmed.size() && std::isfinite(*value);
}

// Two numbers separated by a comma.
bool ParsePair(const std::string& text, double* first, double* second) {
  const size_t comma = text.find(',');
  // The split is at the first comma, so "1,2,3" leaves "2,3" as the second part, which fails as a
  // number.
  return comma != std::string::npos && ParseNumber(text.substr(0, comma), first) &&
         ParseNumber(text.substr(comma + 1), second);
}

// The count comes from the effect, so it is clamped before loops use it to index the names. A
// negative count reads as no choices.
int ChoiceCount(const ParamInfo& info) {
  return std::clamp(info.data.choice.count, 0, kMaxChoices);
}

std::string ChoiceName(const ParamInfo& info, int index) {
  const char* name = info.data.choice.names[index];
  return std::string(name, strnlen(name, sizeof info.data.choice.names[index]));
}

std::string FormatNumber(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", value);
  return text;
}

// Red is the low byte, so 0x0000FF prints as #FF0000. The buffer holds exactly those seven
// characters and the terminator.
std::string FormatColour(uint32_t colour) {
  char text[8];
  std::snprintf(text, sizeof text, "#%02X%02X%02X", colour & 0xFF, (colour >> 8) & 0xFF,
                (colour >> 16) & 0xFF);
  return text;
}

bool SetFloat(const ParamInfo& info, const std::string& text, ParamValue* value,
              std::string* error) {
  const double minimum = info.data.range.minimum;
  const double maximum = info.data.range.maximum;
  double display = 0;
  if (!ParseNumber(text, &display)) {
    *error = "is a number in " + FormatNumber(minimum) + ".." + FormatNumber(maximum);
    return false;
  }
  // Sorting the ends lets a reversed range work: with minimum 10 and maximum 0, the text "2" is
  // accepted and stored as (2 - 10) / (0 - 10) = 0.8.
  if (display < std::min(minimum, maximum) || display > std::max(minimum, maximum)) {
    *error = "must lie in " + FormatNumber(minimum) + ".." + FormatNumber(maximum);
    return false;
  }
  // The slider is stored as a fraction of its range: 25 in -100..100 becomes 125 / 200 = 0.625. A
  // range of no width stores 0 instead of dividing by zero.
  value->payload.slider =
      maximum == minimum ? 0.0f : static_cast<float>((display - minimum) / (maximum - minimum));
  return true;
}

bool SetBool(const std::string& text, ParamValue* value, std::string* error) {
  const std::string word = Lower(Trim(text));
  if (word == "on" || word == "yes" || word == "true" || word == "1") {
    value->payload.flag = 1;
  } else if (word == "off" || word == "no" || word == "false" || word == "0") {
    value->payload.flag = 0;
  } else {
    *error = "is on or off";
    return false;
  }
  return true;
}

bool SetColour(const std::string& text, ParamValue* value, std::string* error) {
  const std::string trimmed = Trim(text);
  const std::string hex = !trimmed.empty() && trimmed[0] == '#' ? trimmed.substr(1) : trimmed;
  uint32_t red = 0, green = 0, blue = 0;
  bool parsed = false;
  // Exactly six hex digits, with or without "#", are read as RRGGBB; other text is tried as a
  // comma-separated list.
  if (hex.size() == 6 &&
      std::all_of(hex.begin(), hex.end(), [](unsigned char c) { return std::isxdigit(c) != 0; })) {
    const unsigned long rgb = std::stoul(hex, nullptr, 16);
    red = (rgb >> 16) & 0xFF;
    green = (rgb >> 8) & 0xFF;
    blue = rgb & 0xFF;
    parsed = true;
  } else {
    std::istringstream parts(trimmed);
    std::string part;
    double channels[3];
    int count = 0;
    parsed = true;
    while (std::getline(parts, part, ',')) {
      // count == 3 is tested first, so a fourth part fails before it could be written past the end
      // of channels. The floor test refuses fractions such as 12.5.
      if (count == 3 || !ParseNumber(part, &channels[count]) || channels[count] < 0 ||
          channels[count] > 255 || channels[count] != std::floor(channels[count])) {
        parsed = false;
        break;
      }
      ++count;
    }
    parsed = parsed && count == 3;
    if (parsed) {
      red = static_cast<uint32_t>(channels[0]);
      green = static_cast<uint32_t>(channels[1]);
      blue = static_cast<uint32_t>(channels[2]);
    }
  }
  if (!parsed) {
    *error = "is a colour #RRGGBB or R,G,B with 0..255";
    return false;
  }
  // The byte order is the reverse of the text: #FF8000 is stored as 0x0080FF, with red lowest.
  value->payload.colour = (blue << 16) | (green << 8) | red;
  return true;
}

bool SetPoint(const std::string& text, ParamValue* value, std::string* error) {
  double x = 0, y = 0;
  if (!ParsePair(text, &x, &y) || x < 0 || x > 1 || y < 0 || y > 1) {
    *error = "is a point x,y with both in 0..1";
    return false;
  }
  value->payload.point[0] = static_cast<float>(x);
  value->payload.point[1] = static_cast<float>(y);
  return true;
}

bool SetChoice(const ParamInfo& info, const std::string& text, ParamValue* value,
               std::string* error) {
  const int count = ChoiceCount(info);
  const std::string wanted = Lower(Trim(text));
  // Names go before indices, so an entry named "2" wins over the entry at position 2. Among equal
  // names the first is taken.
  for (int i = 0; i < count; ++i) {
    if (Lower(ChoiceName(info, i)) == wanted) {
      value->payload.choice = i;
      return true;
    }
  }
  double index = -1;
  // With three choices this accepts 0, 1 and 2; "3" and "1.5" fall through to the message that
  // lists the names.
  if (ParseNumber(text, &index) && index >= 0 && index < count && index == std::floor(index)) {
    value->payload.choice = static_cast<int32_t>(index);
    return true;
  }
  std::string names;
  for (int i = 0; i < count; ++i) names += (i > 0 ? ", " : "") + ChoiceName(info, i);
  *error = "is one of " + (names.empty() ? std::string("(no entries)") : names);
  return false;
}

}  // namespace

std::string ParamName(const ParamInfo& info) {
  return std::string(info.name, strnlen(info.name, sizeof info.name));
}

// Groups are stored like other parameters, so that position i in both vectors stays the effect's
// parameter i. Set with "#N" and ApplyPreset rely on this.
ParameterSet::ParameterSet(IVideoEffect* effect) {
  for (uint32_t index = 0; index < kMaxParameters; ++index) {
    ParamInfo info{};
    if (!effect->GetParamInfo(index, &info)) break;
    ParamValue value{};
    value.payload = info.default_value;
    value.type = info.type;
    infos_.push_back(info);
    values_.push_back(value);
  }
}

bool ParameterSet::Set(const std::string& name, const std::string& text, std::string* error) {
  const std::string wanted = Lower(Trim(name));
  // "#N" is parameter N, whatever its name: two parameters may have the same one.
  size_t first = 0, last = infos_.size();
  const bool by_index = wanted.starts_with('#');
  if (by_index) {
    const std::string digits = wanted.substr(1);
    // An empty search range is the starting point, so bad digits skip the loop and end in the
    // unknown-parameter message. For "#3" the range becomes 3 to 4.
    first = last;
    // Nine digits at most keep stoul from throwing, even where unsigned long has 32 bits.
    if (!digits.empty() && digits.size() <= 9 &&
        std::all_of(digits.begin(), digits.end(), [](unsigned char c) { return std::isdigit(c); }))
      first = std::stoul(digits);
    last = std::min(first + 1, infos_.size());
  }
  for (size_t i = first; i < last; ++i) {
    const ParamInfo& info = infos_[i];
    // Skipping groups lets a parameter be found by name even if a group before it has the same
    // name. "#N" pointing at a group ends in the unknown-parameter message.
    if (info.type == kParamGroup || (!by_index && Lower(ParamName(info)) != wanted)) continue;
    // The parsers work on a copy that is stored only on success, so bad text leaves the old value
    // in place.
    ParamValue value = values_[i];
    std::string reason;
    bool set = false;
    switch (info.type) {
      case kParamFloat:
        set = SetFloat(info, text, &value, &reason);
        break;
      case kParamBool:
        set = SetBool(text, &value, &reason);
        break;
      case kParamColour:
        set = SetColour(text, &value, &reason);
        break;
      case kParamPoint:
        set = SetPoint(text, &value, &reason);
        break;
      case kParamChoice:
        set = SetChoice(info, text, &value, &reason);
        break;
      default:
        *error = "parameter \"" + ParamName(info) + "\" (type " + std::to_string(info.type) +
                 ") cannot be set from text";
        return false;
    }
    if (!set) {
      *error = "bad value \"" + text + "\" for \"" + ParamName(info) + "\": it " + reason;
      return false;
    }
    values_[i] = value;
    return true;
  }
  *error = "the effect has no parameter \"" + Trim(name) + "\"";
  return false;
}

bool ParameterSet::SetAssignment(const std::string& assignment, std::string* error) {
  // The first "=" separates, so the value may contain more of them: "a=b=c" passes "b=c" as the
  // text for "a".
  const size_t equals = assignment.find('=');
  if (equals == std::string::npos || equals == 0) {
    *error = "a parameter is given as NAME=VALUE, not \"" + assignment + "\"";
    return false;
  }
  return Set(assignment.substr(0, equals), assignment.substr(equals + 1), error);
}

// effect must be the one this set was built from, since k is passed as its parameter index. Only
// payloads are handed over; the types keep what the constructor stored.
void ParameterSet::ApplyPreset(IVideoEffect* effect, uint32_t preset) {
  for (size_t k = 0; k < values_.size(); ++k)
    effect->GetPresetValue(preset, static_cast<uint32_t>(k), &values_[k].payload);
}

bool ParameterSet::ApplyPreset(IVideoEffect* effect, const std::string& name, std::string* error) {
  const std::string wanted = Lower(Trim(name));
  std::string names;
  // A null name ends the list. Names that do not match are collected on the way for the error
  // message.
  for (uint32_t p = 0; const char* preset = effect->GetPresetName(p); ++p) {
    if (Lower(preset) == wanted) {
      ApplyPreset(effect, p);
      return true;
    }
    names += (names.empty() ? "\"" : ", \"") + std::string(preset) + "\"";
  }
  *error = "the effect has no preset \"" + Trim(name) + "\"" +
           (names.empty() ? std::string(" (it has none)") : "; its presets are " + names);
  return false;
}

std::string DescribeParameter(const ParamInfo& info) {
  const ParamPayload& value = info.default_value;
  switch (info.type) {
    case kParamFloat: {
      const double minimum = info.data.range.minimum;
      const double maximum = info.data.range.maximum;
      // Reverses the mapping in SetFloat: a default slider of 0.625 in -100..100 prints as 25.
      return "float " + FormatNumber(minimum) + ".." + FormatNumber(maximum) + ", default " +
             FormatNumber(minimum + value.slider * (maximum - minimum));
    }
    case kParamBool:
      return std::string("bool, default ") + (value.flag != 0 ? "on" : "off");
    case kParamColour:
      return "colour, default " + FormatColour(value.colour);
    case kParamPoint:
      return "point, default " + FormatNumber(value.point[0]) + "," + FormatNumber(value.point[1]);
    case kParamChoice: {
      std::string names;
      for (int i = 0; i < ChoiceCount(info); ++i) names += (i > 0 ? "|" : "") + ChoiceName(info, i);
      // A default outside the clamped count has no name to look up, so its number is printed
      // instead.
      const bool named = value.choice >= 0 && value.choice < ChoiceCount(info);
      return "choice " + names + ", default " +
             (named ? ChoiceName(info, value.choice) : std::to_string(value.choice));
    }
    case kParamGroup:
      return info.data.group_end != 0 ? "group end" : "group begin";
    default:
      return "type " + std::to_string(info.type);
  }
}

}  // namespace host
