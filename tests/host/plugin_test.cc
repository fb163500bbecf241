// The real plug-in of the build tree, loaded as a host loads it.

#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>

#include "host/plugin_library.h"
#include "imageops/frame_processor_interface.h"
#include "tests/support/process.h"

namespace {

const std::string kPluginPath = std::string(KESTROVA_BIN_DIR) + "/libKestrova7.so";

std::unique_ptr<host::PluginLibrary> OpenPlugin() {
  std::string error;
  std::unique_ptr<host::PluginLibrary> plugin = host::PluginLibrary::Open(kPluginPath, &error);
  EXPECT_NE(plugin, nullptr) << error;
  return plugin;
}

TEST(Plugin, ExportsOnlyItsEntryPoints) {
  const test_support::ProcessResult nm =
      test_support::RunProcess({"nm", "-D", "--defined-only", kPluginPath});
  ASSERT_EQ(nm.exit_code, 0) << nm.err;
  std::set<std::string> exported;
  std::istringstream lines(nm.out);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream fields(line);
    std::string address, kind, name;
    if (fields >> address >> kind >> name) exported.insert(name);
  }
  EXPECT_EQ(exported, (std::set<std::string>{"CanUnloadDLLNow", "GetEffectsLibrary"}));
}

TEST(Plugin, MayBeUnloadedOnlyWhenNoLibraryObjectLives) {
  const auto plugin = OpenPlugin();
  ASSERT_NE(plugin, nullptr);
  EXPECT_TRUE(plugin->CanUnloadNow());
  host::ComPtr<IEffectLibrary> first = plugin->CreateLibrary();
  host::ComPtr<IEffectLibrary> second = plugin->CreateLibrary();
  ASSERT_TRUE(first && second);
  EXPECT_NE(first.get(), second.get());
  EXPECT_FALSE(plugin->CanUnloadNow());
  {
    host::ComPtr<IEffectLibrary> extra = first;  // another reference, not another object
    first.Reset();
    EXPECT_FALSE(plugin->CanUnloadNow());
  }
  EXPECT_FALSE(plugin->CanUnloadNow());
  second.Reset();
  EXPECT_TRUE(plugin->CanUnloadNow());
}

TEST(Plugin, LibraryObjectAsAHostSeesIt) {
  const auto plugin = OpenPlugin();
  ASSERT_NE(plugin, nullptr);
  const host::ComPtr<IEffectLibrary> library = plugin->CreateLibrary();
  ASSERT_TRUE(library);
  EXPECT_STREQ(library->GetName(), "Zorvane Kestrova VII");

  const auto queried = host::ComPtr<IEffectLibrary>::Query(library.get(), IID_IEffectLibrary);
  EXPECT_EQ(queried.get(), library.get());
  EXPECT_FALSE(host::ComPtr<IVideoEffect>::Query(library.get(), IID_IVideoEffect));

  // The host-visible effects come with their own classes; until then every index is empty.
  EXPECT_TRUE(host::CreateAllEffects(library.get()).empty());
  for (uint32_t index : {9u, 10u, 0xFFFFFFFFu}) EXPECT_EQ(library->CreateEffect(index), nullptr);
  EXPECT_EQ(library->GetProductManager(), nullptr);
  EXPECT_EQ(library->CreatePresetSaver(), nullptr);
}

TEST(Plugin, HandsOutAWorkingFrameProcessor) {
  const std::unique_ptr<host::PluginLibrary> plugin = OpenPlugin();
  ASSERT_NE(plugin, nullptr);
  const host::ComPtr<IEffectLibrary> library = plugin->CreateLibrary();
  ASSERT_TRUE(library);
  const host::ComPtr<IFrameProcessor> processor(library->CreateFrameProcessor());
  ASSERT_TRUE(processor);
  EXPECT_TRUE(host::ComPtr<IFrameProcessor>::Query(processor.get(), IID_IFrameProcessor));
  uint8_t black[8] = {0, 0, 0, 255, 0, 0, 0, 255}, packed[4] = {};
  const HostFrame bgra = {black, 2, 1, 8, 4, {}, kFormatBGRA8, 0};
  HostFrame yuv = {packed, 2, 1, 4, 2, {}, kFormatBGRA8, 0};
  ASSERT_TRUE(processor->BGRAToYUV422(&bgra, &yuv));
  EXPECT_EQ(packed[0], 16);
  EXPECT_EQ(packed[1], 128);
}

TEST(Plugin, MissingOrForeignModulesAreReported) {
  std::string error;
  EXPECT_EQ(host::PluginLibrary::Open("/nonexistent/libKestrova7.so", &error), nullptr);
  EXPECT_NE(error.find("/nonexistent/libKestrova7.so"), std::string::npos) << error;
  // A shared library without the exports.
  error.clear();
  EXPECT_EQ(host::PluginLibrary::Open("libpng16.so.16", &error), nullptr);
  EXPECT_NE(error.find("not an effect library"), std::string::npos) << error;
}

}  // namespace
