// The loader of dynamic libraries and of the media I/O library, with the global loader
// and the reader factory behind it.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "overlay/base_load_dll.h"
#include "overlay/media_video_reader.h"
#include "overlay/zorvane_io_dll.h"
#include "tests/overlay/sibling_plugin.h"
#include "tests/support/temporary_folder.h"

namespace {

using test_support::IsModuleLoaded;
using test_support::TemporaryFolder;

// Failure of GetName becomes "(none)", so one string comparison tells both which library is held
// and that none is held.
std::string NameOf(CBaseLoadDll& loader) {
  ZVString name;
  return loader.GetName(&name) ? std::string(name.c_str()) : std::string("(none)");
}

TEST(BaseLoadDll, RemembersTheLastComponentOfTheName) {
  TemporaryFolder folder;
  // On this platform a backslash is an ordinary character in a file name, so this is one file in
  // the folder and not a file in a subfolder. The loader still cuts the name there: "dir\lib
  // odd.so" is remembered as "lib odd.so".
  const std::string odd = folder.File("dir\\lib odd.so");
  std::filesystem::copy_file(KESTROVA_SIBLING, odd);
  const struct {
    std::string file;
    std::string name;
  } cases[] = {
      {KESTROVA_SIBLING, test_support::FileNameOf(KESTROVA_SIBLING)},
      {odd, "lib odd.so"},
      {"libc.so.6", "libc.so.6"},  // a bare name, found by the normal search
  };
  for (const auto& c : cases) {
    CBaseLoadDll loader;
    EXPECT_EQ(loader.Load(c.file.c_str()), kLoadDllOk) << c.file;
    EXPECT_TRUE(loader.IsLoaded());
    EXPECT_EQ(NameOf(loader), c.name);
    // A library is loaded here, so the refusal comes from the null output pointer alone.
    EXPECT_FALSE(loader.GetName(nullptr));
    loader.Unload();
    EXPECT_FALSE(loader.IsLoaded());
    EXPECT_EQ(NameOf(loader), "(none)");
  }
}

// A null or empty name has its own code. An absent path, a text file and a folder share the
// general load failure.
TEST(BaseLoadDll, ReportsWhyNothingWasLoaded) {
  CBaseLoadDll loader;
  EXPECT_EQ(loader.Load(nullptr), kLoadDllNoFileName);
  EXPECT_EQ(loader.Load(""), kLoadDllNoFileName);
  EXPECT_EQ(loader.Load("/nonexistent/libnothing.so"), kLoadDllLoadFailed);
  TemporaryFolder folder;
  EXPECT_EQ(loader.Load(folder.Write("fake.so", "not a library").c_str()), kLoadDllLoadFailed);
  EXPECT_EQ(loader.Load(folder.path().c_str()), kLoadDllLoadFailed);
  EXPECT_FALSE(loader.IsLoaded());
}

TEST(BaseLoadDll, LoadingAgainUnloadsTheOldLibraryFirst) {
  CBaseLoadDll loader;
  ASSERT_EQ(loader.Load(KESTROVA_SIBLING), kLoadDllOk);
  EXPECT_TRUE(IsModuleLoaded(KESTROVA_SIBLING));
  // There is no Unload between the two calls, so Load itself has to drop the first library.
  ASSERT_EQ(loader.Load(KESTROVA_SIBLING_STICKY), kLoadDllOk);
  EXPECT_FALSE(IsModuleLoaded(KESTROVA_SIBLING));
  EXPECT_EQ(NameOf(loader), test_support::FileNameOf(KESTROVA_SIBLING_STICKY));
  // A failed load leaves nothing loaded.
  EXPECT_EQ(loader.Load("/nonexistent/lib.so"), kLoadDllLoadFailed);
  EXPECT_FALSE(IsModuleLoaded(KESTROVA_SIBLING_STICKY));
}

TEST(BaseLoadDll, OwnFolderIsSearchedAfterTheNormalSearchForBareNames) {
  // The tests' module folder is that of their executable, where the media library lies.
  CBaseLoadDll loader;
  EXPECT_EQ(loader.Load(kMediaIOLibraryName), kLoadDllLoadFailed);
  loader.SetUseOwnFolder(1);
  EXPECT_EQ(loader.Load(kMediaIOLibraryName), kLoadDllOk);
  EXPECT_EQ(NameOf(loader), kMediaIOLibraryName);
  // The own folder is still switched on, but this name has a folder part and so is not looked up
  // there.
  EXPECT_EQ(loader.Load((std::string("sub/") + kMediaIOLibraryName).c_str()), kLoadDllLoadFailed);
  loader.SetUseOwnFolder(0);
  EXPECT_EQ(loader.Load(kMediaIOLibraryName), kLoadDllLoadFailed);
}

TEST(ZorvaneIODll, IsReadyOnlyWithTheFactoryExport) {
  CZorvaneIODll loader;
  // The library can be opened but has no factory export. The loader reports this with its own code
  // and then behaves as if nothing were loaded, down to the name.
  EXPECT_EQ(loader.Load(KESTROVA_NO_FACTORY_LIBRARY), kLoadDllNoFactory);
  EXPECT_FALSE(loader.IsLoaded());
  EXPECT_EQ(loader.factory(), nullptr);
  EXPECT_EQ(NameOf(loader), "(none)");
  EXPECT_EQ(loader.Load("/nonexistent/IOController.so"), kLoadDllLoadFailed);
  EXPECT_EQ(loader.Load(nullptr), kLoadDllNoFileName);
  ASSERT_EQ(loader.Load(KESTROVA_MEDIA_LIBRARY), kLoadDllOk);
  EXPECT_TRUE(loader.IsLoaded());
  EXPECT_NE(loader.factory(), nullptr);
  EXPECT_EQ(NameOf(loader), kMediaIOLibraryName);
  // Failing to load another library forgets the one held.
  EXPECT_EQ(loader.Load(KESTROVA_NO_FACTORY_LIBRARY), kLoadDllNoFactory);
  EXPECT_FALSE(loader.IsLoaded());
  EXPECT_EQ(loader.factory(), nullptr);
}

class GlobalMediaLoader : public testing::Test {
 protected:
  // The global loader is shared by the whole process. Closing here, which also runs after a failed
  // assertion, lets the next test start with nothing loaded.
  void TearDown() override { CloseAllVideoReaders(); }
};

TEST_F(GlobalMediaLoader, CreatesReadersOnlyWhenReadyAndTheFactoryDelivers) {
  CZorvaneIODll& global = CZorvaneIODll::Global();
  EXPECT_FALSE(global.IsLoaded());
  EXPECT_EQ(CreateVideoReaderObject(), nullptr);
  // These three libraries load successfully, so the null reader comes from the factory call.
  // Whatever goes wrong there, an exception included, has to reach the caller as a null pointer.
  for (const char* failing :
       {KESTROVA_FAKE_MEDIA_STATUS, KESTROVA_FAKE_MEDIA_NULL, KESTROVA_FAKE_MEDIA_THROWS}) {
    ASSERT_EQ(global.Load(failing), kLoadDllOk) << failing;
    EXPECT_EQ(CreateVideoReaderObject(), nullptr) << failing;
  }
  ASSERT_EQ(global.Load(KESTROVA_MEDIA_LIBRARY), kLoadDllOk);
  IMediaReader* reader = CreateVideoReaderObject();
  ASSERT_NE(reader, nullptr);
  // The reader is given back before TearDown, because closing unloads the library that its code
  // lives in.
  reader->Release();
}

// The result says whether this call did the loading, so false on the second call is no failure.
TEST_F(GlobalMediaLoader, LoadsTheMediaLibraryOnceFromBesideThisModule) {
  EXPECT_TRUE(LoadMediaIOLibrary());
  EXPECT_TRUE(CZorvaneIODll::Global().IsLoaded());
  EXPECT_TRUE(IsModuleLoaded(KESTROVA_MEDIA_LIBRARY));
  EXPECT_FALSE(LoadMediaIOLibrary());  // ready already: nothing done
  // TearDown closes once more after this, so closing must also work when nothing is loaded.
  CloseAllVideoReaders();
  EXPECT_FALSE(CZorvaneIODll::Global().IsLoaded());
  EXPECT_FALSE(IsModuleLoaded(KESTROVA_MEDIA_LIBRARY));
}

}  // namespace
