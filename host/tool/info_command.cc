// kestrova7-host info: the library's identity and every effect it creates, with the
// effect's flags word and parameters.

#include <algorithm>
#include <cinttypes>
#include <cstdio>

#include "framework/version_info.h"
#include "host/parameters.h"
#include "host/plugin_library.h"
#include "host/tool/tool.h"

namespace host::tool {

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
  if (std::none_of(effects.begin(), effects.end(), [](const auto& e) { return bool(e); }))
    std::printf("effects  none: CreateEffect returns null\n");
  for (size_t index = 0; index < effects.size(); ++index) {
    IVideoGPUEffect* effect = effects[index].get();
    if (effect == nullptr) continue;
    const char* effect_name = effect->GetName();
    std::printf("effect %zu  \"%s\"  flags 0x%" PRIX32 "\n", index,
                effect_name != nullptr ? effect_name : "", effect->GetFlags());
    const ParameterSet parameters(effect);
    for (size_t i = 0; i < parameters.infos().size(); ++i) {
      const ParamInfo& info = parameters.infos()[i];
      std::printf("  parameter %zu  \"%s\"  %s\n", i, ParamName(info).c_str(),
                  DescribeParameter(info).c_str());
    }
  }
  return 0;
}

}  // namespace host::tool
