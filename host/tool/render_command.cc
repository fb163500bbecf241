// kestrova7-host render: one frame from a PNG file through an effect into a PNG file.

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "effects/builtin/builtin_catalogue.h"
#include "effects/motion/unlisted_effects.h"
#include "framework/effect_factory.h"
#include "host/frame.h"
#include "host/gpu/gpu_session.h"
#include "host/parameters.h"
#include "host/plugin_library.h"
#include "host/png_io.h"
#include "host/tool/tool.h"
#include "host/video_host.h"

namespace host::tool {
namespace {

struct RenderOptions {
  std::string effect;
  std::string input;
  std::string output;
  // The raw NAME=VALUE texts in command-line order. They can only be applied once the effect
  // exists, so parsing does not check them.
  std::vector<std::string> parameters;
  bool gpu = false;
  uint32_t format = kFormatBGRA8;
  ClipOptions clip;
};

// Sorts the arguments into options and positional words in one pass, so options may stand before,
// between or after the three names. An option with a value advances i past it, which keeps the
// value from being read as a positional word.
RenderOptions ParseOptions(const std::vector<std::string>& arguments) {
  RenderOptions options;
  std::vector<std::string> positional;
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    const bool has_value = i + 1 < arguments.size();
    if (argument == "--param") {
      if (!has_value) throw ToolError("--param needs NAME=VALUE");
      options.parameters.push_back(arguments[++i]);
    } else if (argument == "--format") {
      if (!has_value) throw ToolError("--format needs a pixel format (0, 1, 3 or 4)");
      options.format = ParseFormatOption(arguments[++i]);
    } else if (argument == "--gpu") {
      options.gpu = true;
    } else if (ParseClipOption(arguments, &i, &options.clip)) {
    } else if (argument.starts_with("--")) {
      // Reached only after ParseClipOption has declined the argument; when it accepts one it has
      // already moved i, which is why its branch is empty. A word with a single dash is not caught
      // here and counts as positional.
      throw ToolError("unknown option \"" + argument + "\" for render");
    } else {
      positional.push_back(argument);
    }
  }
  if (positional.size() != 3)
    throw ToolError("render needs EFFECT IN.png OUT.png (kestrova7-host --help)");
  options.effect = positional[0];
  options.input = positional[1];
  options.output = positional[2];
  return options;
}

// Names the effects that can be rendered: the library's own, the built-in ones and those
// that nothing in the library creates.
std::string MissingEffectMessage(const std::string& name, const std::vector<std::string>& names) {
  std::string list;
  const auto add = [&list](const std::string& known) {
    list += (list.empty() ? "\"" : ", \"") + known + "\"";
  };
  for (const std::string& known : names) add(known);
  for (const BuiltinEffectEntry& builtin : BuiltinEffects()) add(builtin.name);
  for (const char* unlisted : UnlistedEffectNames()) add(unlisted);
  return "no effect \"" + name + "\"; the effects that can be rendered are " + list;
}

}  // namespace

int RunRender(const CommandLine& command) {
  const RenderOptions options = ParseOptions(command.arguments);
  std::string error;
  Frame source;
  // The input is decoded before the plug-in is loaded, so a bad file fails first. The --format
  // value chosen here also decides the destination's format, which is copied from source below.
  if (!ReadPng(options.input, options.format, RowOrder::kTopDown, &source, &error))
    throw ToolError(error);

  // Declared ahead of the library and effect pointers because locals are destroyed in reverse
  // order: those objects must be released while the plug-in they came from is still open.
  const std::unique_ptr<PluginLibrary> plugin = PluginLibrary::Open(command.library_path, &error);
  if (plugin == nullptr) throw ToolError(error);
  const ComPtr<IEffectLibrary> library = plugin->CreateLibrary();
  if (!library) throw ToolError(plugin->path() + ": GetEffectsLibrary returned no library object");
  std::vector<std::string> names;
  // The first match wins: the library's own effects, then the built-in ones, then the unlisted
  // ones. A built-in effect that shares a name with a listed one is therefore not reached. The
  // names gathered here serve the error message if all three fail.
  ComPtr<IVideoGPUEffect> effect = FindEffect(library.get(), options.effect, &names);
  // The built-in effects are not listed to hosts; the tool has the factory make them.
  if (const BuiltinEffectEntry* builtin = FindBuiltinEffect(options.effect.c_str());
      !effect && builtin != nullptr) {
    effect = ComPtr<IVideoGPUEffect>(
        GlobalEffectFactory().CreateEffect(builtin->library, builtin->name));
  }
  // So are the effects that nothing in the library creates.
  if (!effect) effect = ComPtr<IVideoGPUEffect>(CreateUnlistedEffect(options.effect.c_str()));
  if (!effect) throw ToolError(MissingEffectMessage(options.effect, names));

  // The preset goes in first and the --param assignments follow in order, so an explicit
  // assignment overrides the preset, and a later one overrides an earlier one for the same
  // parameter.
  ParameterSet parameters(effect.get());
  if (!options.clip.preset.empty() &&
      !parameters.ApplyPreset(effect.get(), options.clip.preset, &error)) {
    throw ToolError(error);
  }
  for (const std::string& assignment : options.parameters)
    if (!parameters.SetAssignment(assignment, &error)) throw ToolError(error);

  Frame destination;
  if (!destination.Allocate(source.width(), source.height(), source.format(), source.order()))
    throw ToolError("not enough memory for the destination frame");
  // The session outlives the host object that offers its services.
  std::unique_ptr<GPUSession> session;
  if (options.gpu) {
    session = GPUSession::Create(&error);
    if (session == nullptr) throw ToolError("--gpu: " + error);
  }
  const ComPtr<VideoHost> video_host(new VideoHost());
  // Set once, before the loop: the frames of a clip share these values, and only frame.info
  // differs from one to the next.
  video_host->SetParamValues(parameters.values());
  if (session != nullptr) video_host->Offer(IID_IVideoGPUHost, &session->services());
  for (const ClipFrame& frame : ClipFrames(options.clip, options.output)) {
    // A failed GPU render ends the command unless HostRendersOnCPU accepts its error text. In that
    // case this same frame is drawn again below on the CPU.
    if (session != nullptr && !session->Render(effect.get(), video_host.get(), source, &destination,
                                               frame.info, &error)) {
      if (!HostRendersOnCPU(error))
        throw ToolError("\"" + options.effect + "\" on the GPU: " + error);
      // A host renders such an effect on the CPU, and so does the tool, saying so once.
      std::fprintf(stderr,
                   "kestrova7-host: \"%s\" on the GPU: %s; rendered on the CPU, as a host would\n",
                   options.effect.c_str(), error.c_str());
      // The services belong to the session, so the host must stop offering them before the session
      // goes. With session null, this frame and the later ones take the CPU branch, and the
      // message above is not repeated.
      video_host->Offer<IUnknown>(IID_IVideoGPUHost, nullptr);
      session.reset();
    }
    if (session == nullptr) {
      // The frame descriptions are built afresh for each frame, so changes an effect makes to them
      // do not carry over to the next one.
      const HostFrame source_frame = source.ToHostFrame();
      HostFrame destination_frame = destination.ToHostFrame();
      if (!effect->ProcessFrame(video_host.get(), &source_frame, nullptr, &destination_frame,
                                &frame.info))
        throw ToolError("\"" + options.effect + "\" could not render the frame");
    }
    // Written from the host's own record of the frame, whatever the effect did to its copy.
    if (!WritePng(frame.path, destination.ToHostFrame(), &error)) throw ToolError(error);
  }
  // The effect was declared before the session and is released after it. Should it still hold a
  // reference to the host, the host must not lead it to services that are gone.
  video_host->Offer<IUnknown>(IID_IVideoGPUHost, nullptr);
  return 0;
}

}  // namespace host::tool
