#include "overlay/lib_link.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/registry.h"
#include "tests/overlay/sibling_plugin.h"
#include "tests/platform/temporary_registry.h"
#include "tests/support/temporary_folder.h"

namespace {

using platform::Hive;
using test_support::FileNameOf;
using test_support::IsModuleLoaded;
using test_support::RegisterSibling;
using test_support::SiblingHostName;
using test_support::SiblingLiveObjects;
using test_support::TemporaryFolder;

constexpr char kProduct[] = "Zorvane Kestrova III for Windows";
constexpr char kLibrary[] = "Zorvane Kestrova III";

std::unique_ptr<CLibLink> OpenLink(bool* opened) {
  auto link = std::make_unique<CLibLink>();
  *opened = link->Open(kProduct, kLibrary);
  return link;
}

TEST(LibLink, FindsTheSiblingBesideThisModuleAndListsItsEffects) {
  for (Hive hive : {Hive::kCurrentUser, Hive::kLocalMachine}) {
    TemporaryRegistry registry;
    RegisterSibling(hive, kProduct, FileNameOf(KESTROVA_SIBLING));
    bool opened = false;
    std::unique_ptr<CLibLink> link = OpenLink(&opened);
    ASSERT_TRUE(opened);
    EXPECT_EQ(link->GetLibraryName(), ZVString(kProduct));
    EXPECT_EQ(link->GetFileName(), ZVString(FileNameOf(KESTROVA_SIBLING).c_str()));
    EXPECT_EQ(link->library_name(), ZVString(kLibrary));
    EXPECT_EQ(link->IndexOfEffect("Glow"), 0);
    EXPECT_EQ(link->IndexOfEffect("chroma key"), 1);
    EXPECT_EQ(link->IndexOfEffect("Luma Key"), 2);
    EXPECT_EQ(link->IndexOfEffect("glow"), -1);
    EXPECT_EQ(link->IndexOfEffect("Glow "), -1);
    EXPECT_EQ(link->IndexOfEffect(""), -1);
    EXPECT_EQ(SiblingHostName(KESTROVA_SIBLING), "Overlay");

    IVideoGPUEffect* effect = link->CreateEffect(1);
    ASSERT_NE(effect, nullptr);
    EXPECT_STREQ(effect->GetName(), "chroma key");
    EXPECT_EQ(SiblingLiveObjects(KESTROVA_SIBLING), 2);  // the library object and the effect
    effect->Release();
    EXPECT_EQ(link->CreateEffect(3), nullptr);

    link.reset();
    EXPECT_FALSE(IsModuleLoaded(KESTROVA_SIBLING));
  }
}

TEST(LibLink, PrefersTheInstallFolderAndFallsBackBesideThisModule) {
  TemporaryRegistry registry;
  TemporaryFolder installed;
  TemporaryFolder empty;
  const std::string copy = installed.File(FileNameOf(KESTROVA_SIBLING));
  std::filesystem::copy_file(KESTROVA_SIBLING, copy);
  struct Case {
    std::string folder;
    std::string loaded;
  };
  const Case cases[] = {
      {installed.path() + "/", copy},
      {empty.path() + "/", KESTROVA_SIBLING},  // the file is not there
      {"relative/", KESTROVA_SIBLING},         // never looked up from the current folder
  };
  for (const Case& c : cases) {
    RegisterSibling(Hive::kCurrentUser, kProduct, FileNameOf(KESTROVA_SIBLING), c.folder);
    bool opened = false;
    std::unique_ptr<CLibLink> link = OpenLink(&opened);
    EXPECT_TRUE(opened) << c.folder;
    EXPECT_TRUE(IsModuleLoaded(c.loaded)) << c.folder;
    EXPECT_EQ(link->IndexOfEffect("Glow"), 0) << c.folder;
    link.reset();
    EXPECT_FALSE(IsModuleLoaded(c.loaded)) << c.folder;
  }
}

TEST(LibLink, ASiblingThatCannotBeUsedLeavesAnEmptyLink) {
  TemporaryRegistry registry;
  TemporaryFolder folder;
  folder.Write("libbroken.so", "not a shared object");
  struct Case {
    const char* what;
    std::string file_name;     // empty: no value
    const char* stays_loaded;  // the module the link keeps loaded until it goes
  };
  const Case cases[] = {
      {"no registry value", "", nullptr},
      {"no such file", "libmissing.so", nullptr},
      {"broken module", "libbroken.so", nullptr},
      {"no GetEffectsLibrary export", FileNameOf(KESTROVA_SIBLING_NO_EXPORT),
       KESTROVA_SIBLING_NO_EXPORT},
      {"no library object", FileNameOf(KESTROVA_SIBLING_NO_LIBRARY), KESTROVA_SIBLING_NO_LIBRARY},
      {"a path instead of a file name", KESTROVA_SIBLING, nullptr},
      {"a file name with a folder", "../bin/" + FileNameOf(KESTROVA_SIBLING), nullptr},
  };
  for (const Case& c : cases) {
    if (!c.file_name.empty())
      RegisterSibling(Hive::kCurrentUser, kProduct, c.file_name, folder.path() + "/");
    bool opened = true;
    std::unique_ptr<CLibLink> link = OpenLink(&opened);
    EXPECT_FALSE(opened) << c.what;
    EXPECT_EQ(link->IndexOfEffect("Glow"), -1) << c.what;
    EXPECT_EQ(link->CreateEffect(0), nullptr) << c.what;
    if (c.stays_loaded != nullptr) {
      EXPECT_TRUE(IsModuleLoaded(c.stays_loaded)) << c.what;
    }
    link.reset();
    for (const char* module :
         {KESTROVA_SIBLING, KESTROVA_SIBLING_NO_EXPORT, KESTROVA_SIBLING_NO_LIBRARY})
      EXPECT_FALSE(IsModuleLoaded(module)) << c.what << ": " << module;
  }
}

TEST(LibLink, LoadsAndUnloadsAModuleByPath) {
  CLibLink link;
  EXPECT_FALSE(link.LoadFromPath(nullptr));
  EXPECT_FALSE(link.LoadFromPath(L""));
  EXPECT_FALSE(link.LoadFromPath(L"/no/such/folder/libsibling.so"));
  const ZVUnicodeString path = ZVString(KESTROVA_SIBLING).ToUnicode();
  ASSERT_TRUE(link.LoadFromPath(path.c_str()));
  EXPECT_TRUE(IsModuleLoaded(KESTROVA_SIBLING));
  EXPECT_EQ(SiblingLiveObjects(KESTROVA_SIBLING), 1);
  // Loading again first lets go of what was loaded.
  ASSERT_TRUE(link.LoadFromPath(path.c_str()));
  EXPECT_EQ(SiblingLiveObjects(KESTROVA_SIBLING), 1);
  EXPECT_TRUE(link.Unload());
  EXPECT_FALSE(IsModuleLoaded(KESTROVA_SIBLING));
  EXPECT_TRUE(link.Unload());
}

TEST(LibLink, TheListEndsAtTheFirstEffectTheSiblingRefuses) {
  TemporaryRegistry registry;
  RegisterSibling(Hive::kCurrentUser, kProduct, FileNameOf(KESTROVA_SIBLING_NO_FIRST_EFFECT));
  bool opened = false;
  std::unique_ptr<CLibLink> link = OpenLink(&opened);
  EXPECT_TRUE(opened);
  for (const char* name : test_support::kSiblingEffectNames)
    EXPECT_EQ(link->IndexOfEffect(name), -1) << name;
  IVideoGPUEffect* later = link->CreateEffect(1);
  ASSERT_NE(later, nullptr) << "the sibling still makes its later effects";
  later->Release();
}

TEST(LibLink, ASiblingWithoutAProductManagerIsLinked) {
  TemporaryRegistry registry;
  RegisterSibling(Hive::kCurrentUser, kProduct, FileNameOf(KESTROVA_SIBLING_NO_MANAGER));
  bool opened = false;
  std::unique_ptr<CLibLink> link = OpenLink(&opened);
  EXPECT_TRUE(opened);
  EXPECT_EQ(link->IndexOfEffect("Luma Key"), 2);
  EXPECT_EQ(SiblingHostName(KESTROVA_SIBLING_NO_MANAGER), "");
}

TEST(LibLink, ThisPlugInLinkedAsASiblingIsToldItsHost) {
  TemporaryRegistry registry;
  const std::string plugin = KESTROVA_PLUGIN;
  RegisterSibling(Hive::kCurrentUser, kProduct, FileNameOf(plugin),
                  plugin.substr(0, plugin.rfind('/') + 1));
  bool opened = false;
  std::unique_ptr<CLibLink> link = OpenLink(&opened);
  ASSERT_TRUE(opened);
  EXPECT_EQ(platform::ReadRegistryText(Hive::kCurrentUser, "Software\\Zorvane\\Common",
                                       "LastUsedHostName"),
            "Overlay");
}

TEST(LibLink, ASiblingThatRefusesToUnloadStaysLoadedButIsReleased) {
  TemporaryRegistry registry;
  RegisterSibling(Hive::kCurrentUser, kProduct, FileNameOf(KESTROVA_SIBLING_STICKY));
  bool opened = false;
  std::unique_ptr<CLibLink> link = OpenLink(&opened);
  ASSERT_TRUE(opened);
  EXPECT_EQ(SiblingLiveObjects(KESTROVA_SIBLING_STICKY), 1);
  link.reset();
  EXPECT_TRUE(IsModuleLoaded(KESTROVA_SIBLING_STICKY));
  EXPECT_EQ(SiblingLiveObjects(KESTROVA_SIBLING_STICKY), 0);
}

}  // namespace
