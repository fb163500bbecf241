// kestrova7-host frame: one operation of the library's frame processor on a PNG file,
// so that a user can see what each does.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <map>
#include <string>
#include <type_traits>
#include <vector>

#include "host/frame.h"
#include "host/plugin_library.h"
#include "host/png_io.h"
#include "host/tool/tool.h"
#include "imageops/frame_processor_interface.h"

namespace host::tool {
namespace {

// The options of every operation; each operation reads the ones it needs.
struct FrameOptions {
  std::string operation;
  std::string input;
  std::string output;
  // Keyed by the option's full name, dashes included, so lookups pass "--size" and not "size". A
  // repeated option replaces its earlier value: the last one given counts.
  std::map<std::string, std::string> values;
  // Kept outside values because the flag takes no argument; composite reads it.
  bool premultiplied = false;
};

// Options that consume the argument after them. An option an operation asks for must also be
// listed here, or ParseOptions refuses it as unknown before the operation runs.
constexpr const char* kValueOptions[] = {"--size",  "--mode",      "--rect",  "--channel",
                                         "--to",    "--value",     "--order", "--bottom",
                                         "--alpha", "--threshold", "--format"};

// Splits the arguments into options and three positional ones, which may be mixed freely: "resize
// --size 64x64 a.png b.png" and "--size 64x64 resize a.png b.png" give the same result.
FrameOptions ParseOptions(const std::vector<std::string>& arguments) {
  FrameOptions options;
  std::vector<std::string> positional;
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (argument == "--premultiplied") {
      options.premultiplied = true;
      continue;
    }
    bool known = false;
    for (const char* name : kValueOptions) known = known || argument == name;
    if (known) {
      // The check comes before ++i so that the index stays inside the vector. The next argument is
      // taken whatever it looks like: "--mode --size" stores "--size" as the mode.
      if (i + 1 == arguments.size()) throw ToolError(argument + " needs a value");
      options.values[argument] = arguments[++i];
    } else if (argument.starts_with("--")) {
      // Two dashes mark an option; an argument such as "-x" falls through to the positional ones.
      throw ToolError("unknown option \"" + argument + "\" for frame");
    } else {
      positional.push_back(argument);
    }
  }
  if (positional.size() != 3)
    throw ToolError("frame needs OP IN.png OUT.png (kestrova7-host --help)");
  options.operation = positional[0];
  options.input = positional[1];
  options.output = positional[2];
  return options;
}

// Comma-separated numbers, exactly count of them, each parsed whole and held by T: a
// whole number in T's range for an integer T, a finite number for a floating-point T.
template <typename T>
std::vector<T> ParseList(const std::string& option, const std::string& text, size_t count) {
  // The limits of the types used here (32-bit integers and float) are exact in double, so the
  // comparison below has no rounding at its ends. lowest() is needed because min() of a
  // floating-point type is its smallest positive value.
  constexpr double kLow = std::numeric_limits<T>::lowest();
  constexpr double kHigh = std::numeric_limits<T>::max();
  std::vector<T> values;
  size_t start = 0;
  while (true) {
    const size_t comma = text.find(',', start);
    // On the last item comma is npos, and substr cuts the huge count at the end of the text. For
    // "1,2" the items are [0, 1) and then everything from 2. A trailing comma, as in "1,", leaves
    // start equal to the size, which substr accepts, and the empty item is refused below.
    const std::string item = text.substr(start, comma - start);
    char* end = nullptr;
    const double value = std::strtod(item.c_str(), &end);
    if (item.empty() || end != item.c_str() + item.size())
      throw ToolError(option + ": \"" + text + "\" is not a list of numbers");
    const bool whole = std::is_floating_point_v<T> || value == std::floor(value);
    // Written as a negated range test so that NaN, for which each comparison is false, is refused
    // too. Infinity, also what strtod returns on overflow, lies outside the limits of T.
    if (!(value >= kLow && value <= kHigh) || !whole) {
      throw ToolError(option + ": \"" + item + "\" is not " +
                      (std::is_floating_point_v<T>
                           ? std::string("a finite number")
                           : "a whole number from " + std::to_string(static_cast<int64_t>(kLow)) +
                                 " to " + std::to_string(static_cast<int64_t>(kHigh))));
    }
    // The range test must come first: converting a double that an integer T cannot hold is
    // undefined.
    values.push_back(static_cast<T>(value));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  // The count is checked after the items, so "1,x" with four expected is reported for its "x" and
  // not for its length.
  if (values.size() != count)
    throw ToolError(option + " takes " + std::to_string(count) + " numbers, not \"" + text + "\"");
  return values;
}

// A decimal integer that fills the whole text and lies in [low, high]. On overflow strtoll returns
// the nearest 64-bit limit, which the range test refuses because the bounds passed in this tool
// are far smaller. "8.0" and "8 " fail because parsing stops before the end.
int64_t ParseInteger(const std::string& option, const std::string& text, int64_t low,
                     int64_t high) {
  char* end = nullptr;
  const long long value = std::strtoll(text.c_str(), &end, 10);
  if (text.empty() || end != text.c_str() + text.size() || value < low || value > high)
    throw ToolError(option + " takes a whole number from " + std::to_string(low) + " to " +
                    std::to_string(high) + ", not \"" + text + "\"");
  return value;
}

// The largest side of a frame the tool makes.
constexpr int64_t kMaxSide = 1 << 15;

// What an operation needs besides its input frame: the options, the processor, and helpers that
// turn failures into ToolError. It owns neither the options nor the processor, so both must
// outlive it; RunFrame declares them earlier.
class FrameRun {
 public:
  FrameRun(const FrameOptions& options, IFrameProcessor* processor)
      : options_(options), processor_(processor) {}

  // Null when the option was not given. The pointer leads into the options' map and stays good
  // while that map is unchanged.
  const std::string* Value(const std::string& option) const {
    const auto it = options_.values.find(option);
    return it == options_.values.end() ? nullptr : &it->second;
  }

  const std::string& Required(const std::string& option) const {
    const std::string* value = Value(option);
    if (value == nullptr) throw ToolError(options_.operation + " needs " + option);
    return *value;
  }

  // The cast loses nothing as long as the caller's bounds fit in 32 bits; the callers here use 0
  // to 3 and 0 to 255.
  int32_t Integer(const std::string& option, int64_t low, int64_t high) const {
    return static_cast<int32_t>(ParseInteger(option, Required(option), low, high));
  }

  // A mode by name or by its number; anything else is refused rather than taken as
  // some other mode.
  uint32_t Mode() const {
    // Without --mode the resize is linear.
    const std::string* mode = Value("--mode");
    if (mode == nullptr || *mode == "linear" || *mode == "1") return kFrameResizeLinear;
    if (*mode == "nearest" || *mode == "0") return kFrameResizeNearest;
    if (*mode == "cubic" || *mode == "2") return kFrameResizeCubic;
    throw ToolError("--mode is nearest, linear or cubic (or 0, 1, 2), not \"" + *mode + "\"");
  }

  // WxH from --size, else the given size.
  void Size(int32_t* width, int32_t* height) const {
    // Without --size both values stay as the caller set them. "640x360" splits at index 3 into 640
    // and 360; in "640x360x2" the height would be "360x2", which ParseInteger refuses.
    const std::string* size = Value("--size");
    if (size == nullptr) return;
    const size_t x = size->find('x');
    if (x == std::string::npos) throw ToolError("--size takes WIDTHxHEIGHT, not \"" + *size + "\"");
    *width = static_cast<int32_t>(ParseInteger("--size", size->substr(0, x), 1, kMaxSide));
    *height = static_cast<int32_t>(ParseInteger("--size", size->substr(x + 1), 1, kMaxSide));
  }

  // Input frames are read top-down, the same row order Blank uses, so a source and its destination
  // agree.
  Frame Read(const std::string& path, uint32_t format) const {
    Frame frame;
    std::string error;
    if (!ReadPng(path, format, RowOrder::kTopDown, &frame, &error)) throw ToolError(error);
    return frame;
  }

  static Frame Blank(int32_t width, int32_t height, uint32_t format) {
    Frame frame;
    if (!frame.Allocate(width, height, format, RowOrder::kTopDown))
      throw ToolError("no frame of " + std::to_string(width) + "x" + std::to_string(height));
    return frame;
  }

  // The processor's calls report failure as a bare false, so the message can name the operation
  // but no cause.
  void Check(bool ok) const {
    if (!ok) throw ToolError(options_.operation + ": the frame processor refused the frame");
  }

  // Called after Check, so an operation the processor refuses leaves the output path untouched.
  void Write(const Frame& frame) const {
    std::string error;
    if (!WritePng(options_.output, frame.ToHostFrame(), &error)) throw ToolError(error);
  }

  const FrameOptions& options() const { return options_; }
  IFrameProcessor* processor() const { return processor_; }

 private:
  const FrameOptions& options_;
  IFrameProcessor* processor_;
};

// One operation: its name, the pixel format it reads the input in unless --format says
// otherwise, and what it does with the input frame (which it may change and write).
struct Operation {
  const char* name;
  uint32_t format;
  // A plain function pointer, so the lambdas in the table capture nothing and reach options and
  // processor through run.
  void (*run)(const FrameRun& run, Frame& in);
};

// The frame processor's result into a new frame of the input's format, then written.
template <typename Call>
void IntoNewFrame(const FrameRun& run, const Frame& in, int32_t width, int32_t height, Call call) {
  // The output takes the format the input was actually read in, so --format applies to both sides.
  Frame out = FrameRun::Blank(width, height, in.format());
  // The host frames describe the pixels of in and out without replacing them: what the call stores
  // through destination is what Write then finds in out.
  const HostFrame source = in.ToHostFrame();
  HostFrame destination = out.ToHostFrame();
  run.Check(call(&source, &destination));
  run.Write(out);
}

// The frame processor's change of the input frame itself, then written.
template <typename Call>
void InPlace(const FrameRun& run, Frame& in, Call call) {
  // The call works through this description on the pixels of in, which is why in is written
  // afterwards and not frame.
  HostFrame frame = in.ToHostFrame();
  run.Check(call(&frame));
  run.Write(in);
}

// A new operation needs a row here, and its valued options an entry in kValueOptions. The format
// column is float for the YCbCr conversions, square, sqrt and clamp-below, and 8-bit for the rest.
// Row order is also the order of the names in messages.
const Operation kOperations[] = {
    {"copy", kFormatBGRA8,
     [](const FrameRun& run, Frame& in) {
       IntoNewFrame(run, in, in.width(), in.height(), [&](const HostFrame* s, HostFrame* d) {
         return run.processor()->CopyFrame(s, d);
       });
     }},
    {"resize", kFormatBGRA8,
     [](const FrameRun& run, Frame& in) {
       int32_t width = in.width(), height = in.height();
       // Size keeps the input's dimensions when --size is missing, so this call is what makes the
       // option compulsory.
       run.Required("--size");
       run.Size(&width, &height);
       IntoNewFrame(run, in, width, height, [&](const HostFrame* s, HostFrame* d) {
         // A bad --mode throws while the arguments are evaluated, before the processor is entered.
         return run.processor()->Resize(s, d, run.Mode());
       });
     }},
    {"resize-rect", kFormatBGRA8,
     [](const FrameRun& run, Frame& in) {
       const std::vector<int32_t> rect = ParseList<int32_t>("--rect", run.Required("--rect"), 4);
       // The rectangle's size may exceed 32 bits; the frame made for it may not.
       const int64_t rect_width = int64_t{rect[2]} - rect[0] + 1;
       // Both corners belong to the rectangle, hence the + 1: 10,20,19,49 is 10 wide and 30 high.
       // Widening the first operand makes the whole subtraction 64-bit.
       const int64_t rect_height = int64_t{rect[3]} - rect[1] + 1;
       if (rect_width < 1 || rect_height < 1)
         throw ToolError("--rect is LEFT,TOP,RIGHT,BOTTOM, inclusive");
       int32_t width = 0, height = 0;
       // With --size the output's dimensions do not depend on the rectangle, so its extent needs
       // no limit here. Without it the rectangle sets the frame's size and must fit kMaxSide.
       if (run.Value("--size") != nullptr) {
         run.Size(&width, &height);
       } else if (rect_width > kMaxSide || rect_height > kMaxSide) {
         throw ToolError("--rect: a rectangle of " + std::to_string(rect_width) + "x" +
                         std::to_string(rect_height) + " needs --size (at most " +
                         std::to_string(kMaxSide) + " a side)");
       } else {
         // Both sides are from 1 to kMaxSide by now, so the casts are exact.
         width = static_cast<int32_t>(rect_width);
         height = static_cast<int32_t>(rect_height);
       }
       IntoNewFrame(run, in, width, height, [&](const HostFrame* s, HostFrame* d) {
         return run.processor()->ResizeRect(s, rect.data(), d, run.Mode());
       });
     }},
    {"reverse-channels", kFormatBGRA8,
     [](const FrameRun& run, Frame& in) {
       IntoNewFrame(run, in, in.width(), in.height(), [&](const HostFrame* s, HostFrame* d) {
         return run.processor()->ReverseChannelOrder(s, d);
       });
     }},
    {"yuv422", kFormatBGRA8,
     [](const FrameRun& run, Frame& in) {
       // Packed into two bytes per pixel and back, which shows what 4:2:2 keeps.
       if (in.format() != kFormatBGRA8) throw ToolError("yuv422 works on format 0 only");
       // Packed 4:2:2 carries no alpha, so the way back needs one value for the whole picture: 255
       // unless --alpha is given.
       const std::string* alpha_text = run.Value("--alpha");
       const auto alpha =
           static_cast<uint8_t>(alpha_text ? ParseInteger("--alpha", *alpha_text, 0, 255) : 255);
       // Storage for the packed picture, borrowed from a four-byte format. Two pixels share four
       // bytes, so the width is halved and rounded up: 5 pixels need 3 units, or 12 bytes a row.
       Frame packed = FrameRun::Blank((in.width() + 1) / 2, in.height(), kFormatBGRA8);
       HostFrame yuv = packed.ToHostFrame();
       // Relabels the same memory with the real width and two bytes per pixel; the stride stays
       // that of packed, which must live until both conversions are done.
       yuv.width = in.width();
       yuv.bytes_per_pixel = 2;
       const HostFrame source = in.ToHostFrame();
       run.Check(run.processor()->BGRAToYUV422(&source, &yuv));
       // The result goes back over the input's own pixels, which are no longer needed once the
       // first conversion has read them.
       HostFrame back = in.ToHostFrame();
       run.Check(run.processor()->YUV422ToBGRA(&yuv, &back, alpha));
       run.Write(in);
     }},
    {"set-channel", kFormatBGRA8,
     [](const FrameRun& run, Frame& in) {
       // Both options are parsed before the frame is touched, so a bad value changes nothing.
       const int32_t channel = run.Integer("--channel", 0, 3);
       const auto value = static_cast<uint8_t>(run.Integer("--value", 0, 255));
       InPlace(run, in,
               [&](HostFrame* f) { return run.processor()->SetChannel(f, channel, value); });
     }},
    {"composite", kFormatBGRA8,
     [](const FrameRun& run, Frame& in) {
       // The bottom picture is read in the top one's format, so that all three frames match.
       const Frame bottom = run.Read(run.Required("--bottom"), in.format());
       const HostFrame top = in.ToHostFrame(), under = bottom.ToHostFrame();
       // The result covers the area both pictures have: 640x480 over 800x300 gives 640x300.
       Frame out = FrameRun::Blank(std::min(in.width(), bottom.width()),
                                   std::min(in.height(), bottom.height()), in.format());
       HostFrame result = out.ToHostFrame();
       // AlphaComposite takes its destination first, unlike CopyFrame and Resize, which take the
       // source first.
       run.Check(
           run.processor()->AlphaComposite(&result, &top, &under, run.options().premultiplied));
       run.Write(out);
     }},
    {"reorder-channels", kFormatBGRA8,
     [](const FrameRun& run, Frame& in) {
       // The unsigned element type makes ParseList refuse negative numbers. Larger ones, such as
       // 7, go through to ReorderChannels, which decides what to do with them.
       const std::vector<uint32_t> order =
           ParseList<uint32_t>("--order", run.Required("--order"), 4);
       InPlace(run, in,
               [&](HostFrame* f) { return run.processor()->ReorderChannels(f, order.data()); });
     }},
    {"premultiply", kFormatBGRA8,
     [](const FrameRun& run, Frame& in) {
       InPlace(run, in, [&](HostFrame* f) { return run.processor()->Premultiply(f); });
     }},
    {"ycbcr-to-rgb", kFormatARGBF,
     [](const FrameRun& run, Frame& in) {
       // Source and destination are the same frame, so the conversion runs in place.
       InPlace(run, in, [&](HostFrame* f) { return run.processor()->YCbCrToRGB(f, f); });
     }},
    {"rgb-to-ycbcr", kFormatARGBF,
     [](const FrameRun& run, Frame& in) {
       InPlace(run, in, [&](HostFrame* f) { return run.processor()->RGBToYCbCr(f, f); });
     }},
    {"flip", kFormatBGRA8,
     [](const FrameRun& run, Frame& in) {
       InPlace(run, in, [&](HostFrame* f) { return run.processor()->FlipVertical(f); });
     }},
    {"copy-flip", kFormatBGRA8,
     [](const FrameRun& run, Frame& in) {
       IntoNewFrame(run, in, in.width(), in.height(), [&](const HostFrame* s, HostFrame* d) {
         return run.processor()->CopyFlipVertical(s, d);
       });
     }},
    {"copy-channel", kFormatBGRA8,
     [](const FrameRun& run, Frame& in) {
       // One channel of the picture over another of the same picture.
       const int32_t from = run.Integer("--channel", 0, 3), to = run.Integer("--to", 0, 3);
       // The file is read a second time to give the source its own pixels, apart from the frame
       // being changed.
       const Frame source = run.Read(run.options().input, in.format());
       const HostFrame s = source.ToHostFrame();
       InPlace(run, in,
               [&](HostFrame* f) { return run.processor()->CopyChannel(&s, f, from, to); });
     }},
    {"invert-channel", kFormatBGRA8,
     [](const FrameRun& run, Frame& in) {
       const int32_t channel = run.Integer("--channel", 0, 3);
       InPlace(run, in, [&](HostFrame* f) { return run.processor()->InvertChannel(f, channel); });
     }},
    {"square", kFormatBGRAF,
     [](const FrameRun& run, Frame& in) {
       InPlace(run, in, [&](HostFrame* f) { return run.processor()->Square(f); });
     }},
    {"sqrt", kFormatBGRAF,
     [](const FrameRun& run, Frame& in) {
       InPlace(run, in, [&](HostFrame* f) { return run.processor()->SquareRoot(f); });
     }},
    {"clamp-below", kFormatBGRAF,
     [](const FrameRun& run, Frame& in) {
       // Four finite numbers. In the default float format a file's byte 128 arrives as 128/255,
       // about 0.502.
       const std::vector<float> t = ParseList<float>("--threshold", run.Required("--threshold"), 4);
       InPlace(run, in, [&](HostFrame* f) { return run.processor()->ClampBelow(f, t.data()); });
     }},
};

std::string OperationNames() {
  std::string names;
  for (const Operation& op : kOperations)
    names += (names.empty() ? "" : ", ") + std::string(op.name);
  return names;
}

// An explicit --format wins over the operation's own choice; ParseFormatOption throws for a number
// it does not accept.
uint32_t FormatFor(const FrameOptions& options, uint32_t preferred) {
  const auto it = options.values.find("--format");
  return it == options.values.end() ? preferred : ParseFormatOption(it->second);
}

}  // namespace

// The string is static so that the returned pointer stays good after the call; it is built on the
// first one.
const char* FrameOperationList() {
  static const std::string names = OperationNames();
  return names.c_str();
}

// Checks the command line and the operation's name before loading the library, so a typing error
// is reported even when the library cannot be opened. The operation's own options are checked
// later, once the input has been read. Failures leave as ToolError; returning means success.
int RunFrame(const CommandLine& command) {
  const FrameOptions options = ParseOptions(command.arguments);
  const Operation* operation = nullptr;
  // The loop does not stop at a match, which is harmless while the names in the table are
  // distinct; of two equal names the later would win.
  for (const Operation& op : kOperations)
    if (options.operation == op.name) operation = &op;
  if (operation == nullptr)
    throw ToolError("no frame operation \"" + options.operation + "\"; there are " +
                    OperationNames());

  std::string error;
  // Declaration order matters: locals are destroyed in reverse, so the processor and the library
  // object are released before the plugin that supplied them goes away.
  const std::unique_ptr<PluginLibrary> plugin = PluginLibrary::Open(command.library_path, &error);
  if (plugin == nullptr) throw ToolError(error);
  const ComPtr<IEffectLibrary> library = plugin->CreateLibrary();
  if (!library) throw ToolError(plugin->path() + ": GetEffectsLibrary returned no library object");
  const ComPtr<IFrameProcessor> processor(library->CreateFrameProcessor());
  if (!processor) throw ToolError(plugin->path() + ": CreateFrameProcessor returned no service");

  const FrameRun run(options, processor.get());
  Frame in = run.Read(options.input, FormatFor(options, operation->format));
  operation->run(run, in);
  return 0;
}

}  // namespace host::tool
