// Every preset of every built-in effect, as a host keeps it: filled from the effect's
// tables, saved through the preset saver, loaded back into a fresh record.

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <memory>
#include <span>
#include <string>

#include "effects/builtin/builtin_catalogue.h"
#include "framework/effect_factory.h"
#include "framework/preset_saver.h"
#include "platform/code_page.h"
#include "platform/scripted_user_interface.h"
#include "tests/support/preset_file_values.h"
#include "tests/support/temporary_folder.h"

namespace {

using Catalogue = std::span<const BuiltinEffectEntry>;
using CreatedEffect = std::unique_ptr<IVideoGPUEffect, ReleaseInterface>;

// A library of one built-in effect at index 0, under the name of the library it belongs
// to, created through the factory as a host's library would. It lives on the stack.
class FactoryLibrary final : public IEffectLibrary {
 public:
  // The entry is referred to, not copied, so it must outlive the library.
  explicit FactoryLibrary(const BuiltinEffectEntry& entry) : entry_(entry) {}
  HRESULT QueryInterface(REFIID, void** out) override {
    if (out != nullptr) *out = nullptr;
    return E_NOINTERFACE;
  }
  // Fixed answers instead of a count: the stack owns the object, so no release may end it.
  uint32_t AddRef() override { return 2; }
  uint32_t Release() override { return 1; }
  const char* GetName() override { return entry_.library; }
  IVideoGPUEffect* CreateEffect(uint32_t index) override {
    return index == 0 ? GlobalEffectFactory().CreateEffect(entry_.library, entry_.name) : nullptr;
  }
  void ShowHelp(HWND, uint32_t) override {}
  IProductManager* GetProductManager() override { return nullptr; }
  IFrameProcessor* CreateFrameProcessor() override { return nullptr; }
  IPresetSaver* CreatePresetSaver() override { return nullptr; }

 private:
  const BuiltinEffectEntry& entry_;
};

// The host's record of one preset: each parameter's type from its description, its value
// from the preset's table.
PresetRecord HostRecord(IVideoGPUEffect& effect, uint32_t preset) {
  // Zeroed first, so payload bytes the effect does not write are the same in every run; the test
  // later compares whole values byte by byte.
  PresetRecord record{};
  PresetRecord::SetText(record.Name, effect.GetPresetName(preset));
  // Ends at the first index the effect does not describe, or when the record is full.
  for (uint32_t index = 0; record.count < kPresetMaxValues; ++index) {
    ParamInfo info{};
    if (!effect.GetParamInfo(index, &info)) break;
    ParamValue& value = record.values[record.count++];
    value.type = info.type;
    EXPECT_TRUE(effect.GetPresetValue(preset, index, value.payload.bytes)) << "parameter " << index;
  }
  return record;
}

// Each test gets its own scripted interface, saver and folder. The interface is declared before
// the object that installs it, so it is destroyed after that one, and the saver is released while
// all of them still exist.
class BuiltinPresets : public ::testing::TestWithParam<BuiltinEffectEntry> {
 protected:
  int32_t Save(IEffectLibrary& library, PresetRecord* record, const std::string& path) {
    // The path reaches the saver only as the answer to its file dialog, so the answer has to be in
    // place before the call.
    ui.AnswerFileDialog(platform::Utf8ToWide(path).value());
    return saver->SavePreset(nullptr, &library, 0, record, nullptr);
  }
  int32_t Load(IEffectLibrary& library, PresetRecord* record, const std::string& path) {
    ui.AnswerFileDialog(platform::Utf8ToWide(path).value());
    return saver->LoadPreset(nullptr, &library, 0, record, nullptr);
  }
  ~BuiltinPresets() override { saver->Release(); }

  platform::ScriptedUserInterface ui;
  platform::ScopedUserInterface installed{&ui};
  IPresetSaver* saver = new CPresetSaver();
  test_support::TemporaryFolder folder;
};

TEST_P(BuiltinPresets, EveryPresetSavesAndLoadsBackExactly) {
  const BuiltinEffectEntry& entry = GetParam();
  FactoryLibrary library(entry);
  const CreatedEffect effect(library.CreateEffect(0));
  ASSERT_NE(effect, nullptr);
  ASSERT_STREQ(effect->GetName(), entry.name);

  // Another built-in effect, whose loader must refuse this effect's presets.
  const Catalogue catalogue = BuiltinEffects();
  // The search has no end check. It relies on the tested entry coming from this same catalogue.
  size_t at = 0;
  while (std::strcmp(catalogue[at].name, entry.name) != 0) ++at;
  // The next entry, with the last one wrapping round to the first: in a catalogue of five, index 4
  // gives (4 + 1) % 5 = 0. With a single entry this is the tested effect itself.
  const BuiltinEffectEntry& other = catalogue[(at + 1) % catalogue.size()];
  FactoryLibrary other_library(other);

  uint32_t preset = 0;
  size_t warnings = 0;
  for (; effect->GetPresetName(preset) != nullptr; ++preset) {
    SCOPED_TRACE(effect->GetPresetName(preset));
    PresetRecord record = HostRecord(*effect, preset);
    // An empty record would make the comparison of values below pass without checking anything.
    ASSERT_GT(record.count, 0);
    const std::string path = folder.File("preset" + std::to_string(preset));
    ASSERT_EQ(Save(library, &record, path), kPresetDone);

    PresetRecord loaded{};
    ASSERT_EQ(Load(library, &loaded, path), kPresetDone);
    EXPECT_STREQ(loaded.Name, record.Name);
    EXPECT_STREQ(loaded.LibraryName, entry.library);
    EXPECT_STREQ(loaded.EffectName, entry.name);
    EXPECT_TRUE(CPresetSaver::ValidatePreset(&library, 0, &loaded));
    ASSERT_EQ(loaded.count, record.count);
    for (int32_t i = 0; i < record.count; ++i) {
      // The expected value is the saved one passed through KeptByPresetFile, not the host's value
      // itself. The comparison covers the whole ParamValue, its type and any unused payload bytes
      // included.
      const ParamValue expected = test_support::KeptByPresetFile(record.values[i]);
      EXPECT_EQ(std::memcmp(&loaded.values[i], &expected, sizeof expected), 0)
          << "parameter " << i << ": " << test_support::DescribeValue(loaded.values[i]) << " for "
          << test_support::DescribeValue(expected);
    }

    // What was loaded saves and loads again without any change.
    PresetRecord again = loaded;
    // Written over the same file. The second trip must be exact for the whole record, names and
    // unused slots included, since both records were zeroed before loading.
    ASSERT_EQ(Save(library, &again, path), kPresetDone);
    PresetRecord reloaded{};
    ASSERT_EQ(Load(library, &reloaded, path), kPresetDone);
    EXPECT_EQ(std::memcmp(&reloaded, &loaded, sizeof loaded), 0);

    // Skipped when the catalogue has one entry, because the other library would then be the
    // preset's own and would accept it.
    if (at != (at + 1) % catalogue.size()) {
      // Starts as a full copy, so anything written to the record before the refusal would show up
      // in the comparison.
      PresetRecord untouched = loaded;
      EXPECT_EQ(Load(other_library, &untouched, path), kPresetMismatch);
      // Each refusal is expected to show one message box; the total is checked after the loop.
      ++warnings;
      EXPECT_EQ(std::memcmp(&untouched, &loaded, sizeof loaded), 0);
    }
  }
  // Without this, an effect that has no presets would pass with the loop never entered.
  EXPECT_GT(preset, 0u);
  // The mismatch warnings are the only messages.
  EXPECT_EQ(ui.MessageBoxes().size(), warnings);
}

INSTANTIATE_TEST_SUITE_P(Catalogue, BuiltinPresets, ::testing::ValuesIn(BuiltinEffects()),
                         [](const ::testing::TestParamInfo<BuiltinEffectEntry>& info) {
                           std::string name;
                           // GoogleTest does not accept spaces or punctuation in a test name, so
                           // only letters and digits are kept: "Luma Key" would become LumaKey.
                           // Names must still differ after this. The cast is needed because
                           // isalnum is undefined for negative char values.
                           for (const char* c = info.param.name; *c != '\0'; ++c)
                             if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
                           return name;
                         });

}  // namespace
