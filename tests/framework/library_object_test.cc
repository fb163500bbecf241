/*
 * Tests the library object that a host talks to: its reference count, the effects and frame
 * processors it creates, and the product manager it shares with the process. Two further groups
 * check the table of effect names and flags and the stored module handle. Much of this is state of
 * the whole process, so libraries are mostly made through NewLibrary, which gets the special first
 * object out of the way, and the test that needs that first object runs in a child process.
 */
#include "framework/library_object.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <utility>

#include "framework/effect_identity.h"
#include "framework/module_entry.h"
#include "framework/product_manager_interfaces.h"
#include "imageops/frame_processor_interface.h"
#include "platform/registry.h"
#include "platform/scripted_user_interface.h"
#include "tests/platform/temporary_registry.h"

namespace {

// The first library object of the process stays with the product manager until exit; it
// is made here, over an empty registry, so that the objects of a test are counted alone.
IEffectLibrary* NewLibrary() {
  // A static local is initialised once, so the temporary registry covers the first object alone
  // and later calls skip this step.
  static const bool first_made = [] {
    TemporaryRegistry registry;
    (new CKestrova7())->Release();
    return true;
  }();
  EXPECT_TRUE(first_made);
  return new CKestrova7();
}

TEST(LibraryObject, CountsItselfAsLiveWhileItExists) {
  IEffectLibrary* first = NewLibrary();
  // The count without the first library. Working from this base keeps the test independent of
  // objects that were alive before it.
  const int32_t before = LiveObjectCount() - 1;
  IEffectLibrary* second = NewLibrary();
  EXPECT_NE(first, second);
  EXPECT_EQ(LiveObjectCount(), before + 2);
  EXPECT_EQ(first->AddRef(), 2u);
  EXPECT_EQ(first->Release(), 1u);
  // A further reference to an object does not make it count as a second live object.
  EXPECT_EQ(LiveObjectCount(), before + 2);
  EXPECT_EQ(first->Release(), 0u);
  EXPECT_EQ(LiveObjectCount(), before + 1);
  EXPECT_EQ(second->Release(), 0u);
  EXPECT_EQ(LiveObjectCount(), before);
}

TEST(LibraryObject, AnswersUnknownAndEffectLibraryOnly) {
  IEffectLibrary* library = NewLibrary();
  for (const IID& iid : {IID_IUnknown, IID_IEffectLibrary}) {
    void* out = nullptr;
    EXPECT_EQ(library->QueryInterface(iid, &out), S_OK);
    EXPECT_EQ(out, library);
    EXPECT_EQ(library->Release(), 1u);  // the query took one reference
  }
  for (const IID& iid : {IID_IVideoEffect, IID_IVideoHost, IID_IMemoryAllocator}) {
    // Starts non-null, so that the null below shows the refused query clearing it.
    void* out = library;
    EXPECT_EQ(library->QueryInterface(iid, &out), E_NOINTERFACE);
    EXPECT_EQ(out, nullptr);
  }
  // The identifier is one the library supports, so the failure comes from the null output pointer
  // alone.
  EXPECT_EQ(library->QueryInterface(IID_IUnknown, nullptr), E_FAIL);
  EXPECT_EQ(library->Release(), 0u);
}

TEST(LibraryObject, NamesTheLibraryAndCreatesTheEffectsBuilt) {
  IEffectLibrary* library = NewLibrary();
  EXPECT_STREQ(library->GetName(), "Zorvane Kestrova VII");
  // A sample of the alphabetical list that LibraryIndicesRunAlphabetically checks in full.
  for (const auto& [index, name] : {std::pair{0u, "Auto Pan"},
                                    {1u, "Detail by Chroma"},
                                    {4u, "Gamma Corrector"},
                                    {5u, "Gradient Fill Pro"},
                                    {9u, "Video Tuneup Plus"}}) {
    IVideoGPUEffect* effect = library->CreateEffect(index);
    ASSERT_NE(effect, nullptr) << index;
    EXPECT_STREQ(effect->GetName(), name);
    // The caller holds the sole reference, so this release ends the effect.
    EXPECT_EQ(effect->Release(), 0u);
  }
  // Index 10 is the first one past the ten effects.
  for (uint32_t index : {10u, 0xFFFFFFFFu})
    EXPECT_EQ(library->CreateEffect(index), nullptr) << index;
  EXPECT_EQ(library->GetProductManager(), GetProductManager());
  EXPECT_STREQ(GetProductManager()->GetProductName(), "Zorvane Kestrova VII for Windows 3.0");
  library->Release();
}

// The first library object of a process sets the product manager up, which may prompt
// after a GPU crash; a second one prompts no more. Runs in a process of its own, so that
// its objects are the first.
TEST(LibraryObject, OnlyTheFirstObjectOffersTheCPUAfterAGPUCrash) {
  // The threadsafe style starts the test program afresh for the child, whereas a plain fork would
  // inherit a product manager that an earlier test had already set up.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The number of prompts, when the report of the second start still waits for a window.
  const auto prompts_of_two_objects = []() -> int {
    TemporaryRegistry registry;
    platform::ScriptedUserInterface ui;
    platform::ScopedUserInterface installed(&ui);
    int window = 0;
    ui.SetTopLevelWindow(&window);
    ui.AnswerMessageBox(platform::MessageBoxAnswer::kCancel);
    const std::string reports = "Software\\Zorvane\\Common\\Monitoring\\Reports\\";
    // Writes a crash report that has not been shown yet, under its own key.
    const auto report = [&reports](const char* name) {
      for (const auto& [value, text] : {std::pair{"ProductName", "Zorvane Kestrova VII"},
                                        {"EffectName", "Auto Pan"},
                                        {"Shown", "false"}})
        platform::WriteRegistryText(platform::Hive::kCurrentUser, reports + name, value, text);
    };
    report("1");
    IEffectLibrary* first = new CKestrova7();
    // Written after the first object exists and before the second is made, so only the second
    // could pick it up.
    report("2");
    IEffectLibrary* second = new CKestrova7();
    second->Release();
    first->Release();
    // A report still marked "false" was left alone by the second object.
    const bool second_waits =
        platform::ReadRegistryText(platform::Hive::kCurrentUser, reports + "2", "Shown") == "false";
    // The child exits with 1 only if there was one prompt and the second report still waits. The
    // -1 cannot be mistaken for that.
    return second_waits ? static_cast<int>(ui.MessageBoxes().size()) : -1;
  };
  // The lambda returns before std::exit runs, so its locals, the temporary registry among them,
  // are destroyed. std::exit itself would not unwind them.
  EXPECT_EXIT(std::exit(prompts_of_two_objects()), testing::ExitedWithCode(1), "");
}

TEST(LibraryObject, CreatesIndependentFrameProcessors) {
  IEffectLibrary* library = NewLibrary();
  IFrameProcessor* first = library->CreateFrameProcessor();
  IFrameProcessor* second = library->CreateFrameProcessor();
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_NE(first, second);
  // Each starts with one reference, and neither counts as a live library object.
  EXPECT_EQ(first->AddRef(), 2u);
  EXPECT_EQ(first->Release(), 1u);
  // The library goes first, and the processors can still be released afterwards, so they do not
  // depend on its lifetime.
  EXPECT_EQ(library->Release(), 0u);
  EXPECT_EQ(first->Release(), 0u);
  EXPECT_EQ(second->Release(), 0u);
}

TEST(EffectIdentity, EveryClassHasItsNameAndFlags) {
  struct Case {
    const EffectIdentity& identity;
    const char* name;
    uint32_t flags;
  };
  namespace id = effect_identity;
  // The constants often differ from the names that hosts see: kPanNScan is "Auto Pan" and
  // kColorTwistPlus is "Video Tuneup Plus". The pairs are therefore spelled out instead of
  // derived.
  const Case cases[] = {
      {id::kChromaKey, "Chroma Key", 0x3C5},
      {id::kLumaKey, "Luma Key", 0x3C5},
      {id::kAlphaProcessor, "Alpha Processor", 0x3C5},
      {id::kGarbageMatte, "Garbage Matte", 0x3C5},
      {id::kFacePixelator, "Pixelator", 0x3C1},
      {id::kSmootherKV1OpenGL, "Touch Up", 0x3C1},
      {id::kUnsharpMask, "Detail Enhancer", 0x3C1},
      {id::kEmbossedPaper, "Paper Collage", 0x3C1},
      {id::kColorTwistPlus, "Video Tuneup Plus", 0x23C1},
      {id::kGammaCorrector, "Gamma Corrector", 0x23C5},
      {id::kSnifferScope, "Region Scope", 0x23C5},
      {id::kVideoCalibrate, "Legal Level", 0x23C5},
      {id::kGradientFillMonster, "Gradient Fill Pro", 0x23C5},
      {id::kShapedSpotlight, "Shaped Spotlight", 0x23C5},
      {id::kFlyingPiP, "Flying PiP", 0x63C5},
      {id::kPanNScan, "Auto Pan", 0x63C5},
      {id::kOverlayFilter, "Overlay", 0x43C5},
      {id::kDetailbyLuma, "Detail by Luma", 0x43C5},
      {id::kQuickPixelator, "Quick Pixelator", 0x43C5},
      {id::kSelectiveDetail, "Detail by Chroma", 0x43C5},
      {id::kOverlayMaskRenderEffect, "EffectMask", 0x41},
      {id::kOverlayRenderEffect, "OverlayEffect", 0x41},
  };
  std::set<std::string> names;
  for (const Case& c : cases) {
    EXPECT_STREQ(c.identity.name, c.name);
    EXPECT_EQ(c.identity.flags, c.flags) << c.name;
    names.insert(c.name);
  }
  // The set drops duplicates, so 22 names from 22 rows means that no two effects share one.
  EXPECT_EQ(names.size(), 22u);
}

TEST(EffectIdentity, LibraryIndicesRunAlphabetically) {
  const char* const expected[] = {"Auto Pan",         "Detail by Chroma", "Detail by Luma",
                                  "Flying PiP",       "Gamma Corrector",  "Gradient Fill Pro",
                                  "Legal Level",      "Quick Pixelator",  "Region Scope",
                                  "Video Tuneup Plus"};
  // The position in this list is the index that CreateEffect takes, so a new entry in the middle
  // would renumber those after it.
  for (uint32_t i = 0; i < effect_identity::kLibraryEffectCount; ++i)
    EXPECT_STREQ(effect_identity::kLibraryEffects[i]->name, expected[i]) << i;
}

TEST(ModuleEntry, StoresTheHandleOnProcessAttachOnly) {
  int module = 0;
  int other = 0;
  struct Case {
    uint32_t reason;
    void* handle;
    void* stored;
  };
  // The rows run in order and build on each other: the first stores &module, and the later reasons
  // pass &other without replacing it. Detaching does not clear the handle either, and each call
  // returns 1.
  const Case cases[] = {
      {kModuleProcessAttach, &module, &module},
      {kModuleThreadAttach, &other, &module},
      {kModuleThreadDetach, &other, &module},
      {kModuleProcessDetach, &other, &module},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ModuleAttach(c.handle, c.reason, nullptr), 1) << c.reason;
    EXPECT_EQ(ModuleHandle(), c.stored) << c.reason;
  }
}

}  // namespace
