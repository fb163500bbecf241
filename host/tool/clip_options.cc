// The render command's options of a frame in a clip: its time, the clip's duration and
// frame rate (or the host's progress), the pixel aspect and the field, the preset the
// values start from, and a run of frames over the whole clip.

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "host/frame.h"
#include "host/tool/tool.h"

namespace host::tool {
namespace {

// The whole text as a number (nan and inf included: the effects must take them).
double ParseNumber(const std::string& option, const std::string& text) {
  errno = 0;
  char* end = nullptr;
  const double value = std::strtod(text.c_str(), &end);
  if (text.empty() || end != text.c_str() + text.size() || errno == ERANGE)
    throw ToolError(option + " needs a number, not \"" + text + "\"");
  return value;
}

constexpr int kMaxFrames = 10000;

}  // namespace

bool ParseClipOption(const std::vector<std::string>& arguments, size_t* i, ClipOptions* clip) {
  const std::string& option = arguments[*i];
  const bool known = option == "--time" || option == "--duration" || option == "--rate" ||
                     option == "--progress" || option == "--aspect" || option == "--field" ||
                     option == "--preset" || option == "--frames";
  if (!known) return false;
  if (*i + 1 >= arguments.size()) throw ToolError(option + " needs a value");
  const std::string& text = arguments[++*i];
  if (option == "--time") {
    clip->time = ParseNumber(option, text);
  } else if (option == "--duration") {
    clip->duration = ParseNumber(option, text);
  } else if (option == "--rate") {
    clip->rate = ParseNumber(option, text);
  } else if (option == "--progress") {
    clip->progress = ParseNumber(option, text);
  } else if (option == "--aspect") {
    clip->aspect = ParseNumber(option, text);
  } else if (option == "--field") {
    if (text != "1" && text != "2" && text != "3")
      throw ToolError("--field is 1 or 2 (a field) or 3 (a whole frame), not \"" + text + "\"");
    clip->field = static_cast<int16_t>(text[0] - '0');
  } else if (option == "--preset") {
    clip->preset = text;
  } else {
    const double frames = ParseNumber(option, text);
    if (!(frames >= 1 && frames <= kMaxFrames) || frames != std::floor(frames))
      throw ToolError("--frames is a whole number from 1 to " + std::to_string(kMaxFrames));
    clip->frames = static_cast<int>(frames);
  }
  return true;
}

FrameInfo ClipFrameInfo(const ClipOptions& clip, double time) {
  FrameInfo info = StillFrameInfo();
  info.time = time;
  info.duration = clip.duration.value_or(0.0);
  if (clip.progress) {
    info.progress = *clip.progress;
  } else if (info.duration > 0.0) {
    info.progress = time / info.duration;
  }
  if (clip.rate) {
    info.flags |= kFrameRateValid;
    info.frame_rate = *clip.rate;
  }
  if (clip.aspect) info.pixel_aspect = *clip.aspect;
  if (clip.field != 3) info.flags |= kFrameFieldBased;
  info.field_code = clip.field;
  return info;
}

std::vector<ClipFrame> ClipFrames(const ClipOptions& clip, const std::string& output) {
  const double start = clip.time.value_or(0.0);
  if (clip.frames == 0) return {{ClipFrameInfo(clip, start), output}};
  const std::filesystem::path path(output);
  const double duration = clip.duration.value_or(0.0);
  const bool by_rate = clip.rate && std::isfinite(*clip.rate) && *clip.rate > 0.0;
  std::vector<ClipFrame> frames;
  for (int k = 0; k < clip.frames; ++k) {
    // Frames one frame time apart with a rate, else spread from the start to the clip's
    // end (or the progress from 0 to 1 when the clip has no length).
    const double share = clip.frames > 1 ? static_cast<double>(k) / (clip.frames - 1) : 0.0;
    ClipOptions this_frame = clip;
    double time = start;
    if (by_rate) {
      time = start + k / *clip.rate;
    } else if (duration > 0.0) {
      time = start + share * (duration - start);
    } else if (!clip.progress) {
      this_frame.progress = share;
    }
    char number[16];
    std::snprintf(number, sizeof number, "-%04d", k);
    std::filesystem::path numbered = path;
    numbered.replace_filename(path.stem().string() + number + path.extension().string());
    frames.push_back({ClipFrameInfo(this_frame, time), numbered.string()});
  }
  return frames;
}

}  // namespace host::tool
