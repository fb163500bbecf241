// kestrova7-host info: the library's identity, every effect it creates and every
// built-in effect, with the effect's flags word and parameters.

#include <cinttypes>
#include <cstdio>

#include "effects/builtin/builtin_catalogue.h"
#include "framework/effect_factory.h"
#include "framework/version_info.h"
#include "host/parameters.h"
#include "host/plugin_library.h"
#include "host/tool/tool.h"

namespace host::tool {

namespace {

// One effect: its name and flags, then each parameter by the index that --param '#N=...'
// takes.
void PrintEffect(const char* label, IVideoGPUEffect* effect) {
  const char* effect_name = effect->GetName();
  std::printf("%s  \"%s\"  flags 0x%" PRIX32 "\n", label, effect_name != nullptr ? effect_name : "",
              effect->GetFlags());
  const ParameterSet parameters(effect);
  for (size_t i = 0; i < parameters.infos().size(); ++i) {
    const ParamInfo& info = parameters.infos()[i];
    std::printf("  parameter #%zu  \"%s\"  %s\n", i, ParamName(info).c_str(),
                DescribeParameter(info).c_str());
  }
}

}  // namespace

int RunInfo(const CommandLine& command) {
  if (!command.arguments.empty())
    throw ToolError("info takes no arguments, not \"" + command.arguments[0] + "\"");
  std::string error;
  const std::unique_ptr<PluginLibrary> plugin = PluginLibrary::Open(command.library_path, &error);
  if (plugin == nullptr) throw ToolError(error);
  const ComPtr<IEffectLibrary> library = plugin->CreateLibrary();
  if (!library) throw ToolError(plugin->path() + ": GetEffectsLibrary returned no library object");

  const char* name = library->GetName();
  std::printf("library  %s\n", name != nullptr ? name : "(no name)");
  std::printf("file     %s\n", plugin->path().c_str());
  // No interface of the library carries its version record; this is the record of the
  // build this tool belongs to, which the plug-in beside it was linked from.
  const VersionInfo& version = ProductVersionInfo();
  std::printf("version  %" PRIu32 ".%" PRIu32 ", build %06" PRIu32 " (of this build)\n",
              version.major, version.minor, version.build);

  const std::vector<ComPtr<IVideoGPUEffect>> effects = CreateAllEffects(library.get());
  if (effects.empty()) std::printf("effects  none: CreateEffect(0) returns null\n");
  for (size_t index = 0; index < effects.size(); ++index) {
    if (effects[index])
      PrintEffect(("effect " + std::to_string(index)).c_str(), effects[index].get());
  }
  // The factory's own effects, which hosts never see listed; render makes them by name.
  for (const BuiltinEffectEntry& builtin : BuiltinEffects()) {
    const ComPtr<IVideoGPUEffect> effect(
        GlobalEffectFactory().CreateEffect(builtin.library, builtin.name));
    if (effect) PrintEffect("built-in", effect.get());
  }
  return 0;
}

}  // namespace host::tool
