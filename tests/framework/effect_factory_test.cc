#include "framework/effect_factory.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "effects/builtin/builtin_catalogue.h"
#include "platform/registry.h"
#include "tests/overlay/sibling_plugin.h"
#include "tests/platform/temporary_registry.h"
#include "tests/support/temporary_folder.h"

namespace {

using platform::Hive;
using test_support::FileNameOf;
using test_support::IsModuleLoaded;
using test_support::RegisterSibling;
using test_support::TemporaryFolder;

// Products installed with a copy of the test sibling each, in folders of their own, so
// that every link loads a module of its own.
class EffectFactoryTest : public ::testing::Test {
 protected:
  EffectFactoryTest() {
    for (const char* library :
         {"Zorvane Kestrova", "Zorvane Kestrova II", "Zorvane Kestrova III", "Zorvane Kestrova V",
          "Zorvane Kestrova VI", "Zorvane Kestrova VII", "Zorvane Mosaire"})
      Install(library);
  }

  void Install(const std::string& library) {
    const std::string folder = installs_.File(std::to_string(modules_.size()));
    std::filesystem::create_directory(folder);
    const std::string module = folder + "/" + FileNameOf(KESTROVA_SIBLING);
    std::filesystem::copy_file(KESTROVA_SIBLING, module);
    RegisterSibling(Hive::kCurrentUser, library + " for Windows", FileNameOf(KESTROVA_SIBLING),
                    folder + "/");
    modules_[library] = module;
  }

  bool Loaded(const std::string& library) { return IsModuleLoaded(modules_.at(library)); }

  // The name of the effect the factory creates, or "(null)"; the effect is released.
  static std::string Created(EffectFactory& factory, const char* library, const char* effect) {
    IVideoGPUEffect* created = factory.CreateEffect(library, effect);
    if (created == nullptr) return "(null)";
    const std::string name = created->GetName();
    created->Release();
    return name;
  }

  TemporaryRegistry registry_;
  TemporaryFolder installs_;
  std::map<std::string, std::string> modules_;  // library name -> its sibling's module
};

TEST_F(EffectFactoryTest, BuiltInPairsNeverOpenALink) {
  EffectFactory factory;
  // A built-in pair whose class is part of this build creates it inside the module; one
  // whose class is not yet creates nothing. In no case does it open its library's link.
  for (const BuiltinEffectEntry& effect : BuiltinEffects())
    EXPECT_EQ(Created(factory, effect.library, effect.name), effect.name);
  const char* pairs[][2] = {{"Zorvane Kestrova V", "Alpha Processor"}};
  for (const auto& pair : pairs) Created(factory, pair[0], pair[1]);
  for (const char* library :
       {"Zorvane Kestrova II", "Zorvane Kestrova V", "Zorvane Kestrova VI", "Zorvane Kestrova",
        "Zorvane Mosaire"})
    EXPECT_FALSE(Loaded(library)) << library;
}

TEST_F(EffectFactoryTest, OtherPairsGoToTheLinkOfTheirLibrary) {
  EffectFactory factory;
  // Compared with regard to case: not the built-in pair.
  EXPECT_EQ(Created(factory, "Zorvane Kestrova II", "chroma key"), "chroma key");
  // Not a built-in pair of "Zorvane Kestrova".
  EXPECT_EQ(Created(factory, "Zorvane Kestrova", "Luma Key"), "Luma Key");
  EXPECT_EQ(Created(factory, "Zorvane Mosaire", "Glow"), "Glow");
  EXPECT_EQ(Created(factory, "Zorvane Kestrova V", "Missing"), "(null)");
  EXPECT_TRUE(Loaded("Zorvane Kestrova V"));
  // Not a product of the factory: this library's own name, a name in other letters.
  EXPECT_EQ(Created(factory, "Zorvane Kestrova VII", "Glow"), "(null)");
  EXPECT_EQ(Created(factory, "zorvane kestrova", "Glow"), "(null)");
  EXPECT_FALSE(Loaded("Zorvane Kestrova VII"));
  EXPECT_EQ(factory.CreateEffect(nullptr, "Glow"), nullptr);
  EXPECT_EQ(factory.CreateEffect("Zorvane Kestrova", nullptr), nullptr);
}

TEST_F(EffectFactoryTest, ALibraryIsLookedForOnceAndUnloadedWithTheFactory) {
  auto factory = std::make_unique<EffectFactory>();
  // "Zorvane Kestrova IV" is not installed: the first request keeps an empty link, and a
  // later installation is not seen by this factory.
  EXPECT_EQ(Created(*factory, "Zorvane Kestrova IV", "Glow"), "(null)");
  Install("Zorvane Kestrova IV");
  EXPECT_EQ(Created(*factory, "Zorvane Kestrova IV", "Glow"), "(null)");
  EXPECT_FALSE(Loaded("Zorvane Kestrova IV"));

  EXPECT_EQ(Created(*factory, "Zorvane Kestrova", "Glow"), "Glow");
  EXPECT_EQ(Created(*factory, "Zorvane Kestrova", "Luma Key"), "Luma Key");
  EXPECT_EQ(Created(*factory, "Zorvane Kestrova VI", "Glow"), "Glow");
  factory.reset();
  EXPECT_FALSE(Loaded("Zorvane Kestrova"));
  EXPECT_FALSE(Loaded("Zorvane Kestrova VI"));

  EffectFactory again;
  EXPECT_EQ(Created(again, "Zorvane Kestrova IV", "Glow"), "Glow");
}

TEST_F(EffectFactoryTest, TheGlobalFactoryIsOneObject) {
  EXPECT_EQ(&GlobalEffectFactory(), &GlobalEffectFactory());
  EXPECT_EQ(GlobalEffectFactory().CreateEffect("Zorvane Kestrova VII", "Glow"), nullptr);
}

}  // namespace
