/*
 * Drives the preset saver through scripted file dialogs and checks the files written, the records
 * filled and the message boxes shown. The fixture owns a saver, a temporary folder and a
 * stack-based library whose effects and references are counted; its destructor fails a test that
 * leaves either unreleased. Load and Save queue the user's answer and then call the saver. Each
 * expected message is consumed by ExpectLoadError, ExpectSaveError or NewMessage, so a message too
 * many or too few shows at the next check.
 */
#include "framework/preset_saver.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "framework/library_object.h"
#include "framework/multi_lingual.h"
#include "framework/preset_xml.h"
#include "platform/code_page.h"
#include "platform/scripted_user_interface.h"
#include "tests/support/ref_counted.h"
#include "tests/support/stub_effect.h"
#include "tests/support/temporary_folder.h"

namespace {

using platform::FileDialogKind;
using platform::MessageBoxRequest;
using test_support::ReadText;
using test_support::TemporaryFolder;

// Throws when the text is not valid UTF-8, so a bad path stops the test here and does not reach
// the saver.
std::wstring Wide(const std::string& text) {
  return platform::Utf8ToWide(text).value();
}

// Goes up and down with each TestEffect made and destroyed. It is shared by all tests of the file
// and has to be back at zero when each one ends.
std::atomic<int> live_effects{0};

// An effect whose parameters have the given types.
class TestEffect final : public test_support::RefCounted<test_support::StubEffect> {
 public:
  TestEffect(const char* name, std::vector<uint32_t> types) : name_(name), types_(types) {
    ++live_effects;
  }
  const char* GetName() override { return name_; }
  // Returns false past the last type and leaves out untouched.
  bool GetParamInfo(uint32_t index, ParamInfo* out) override {
    if (index >= types_.size()) return false;
    out->type = types_[index];
    return true;
  }

 private:
  // Private, so an effect cannot live on the stack or be deleted directly; it has to go through
  // its reference count.
  ~TestEffect() override { --live_effects; }

  const char* name_;
  std::vector<uint32_t> types_;
};

// The texts of a language file, answering for the library below.
class Texts final : public CMultiLingualBase {
 public:
  explicit Texts(IUnknown& owner) : owner_(owner) {}
  // Interface queries and references go to the library that holds this object. A reference taken
  // on the texts therefore shows in the library's count, which is how the tests see that the saver
  // still holds its provider.
  HRESULT QueryInterface(REFIID iid, void** out) override {
    return owner_.QueryInterface(iid, out);
  }
  uint32_t AddRef() override { return owner_.AddRef(); }
  uint32_t Release() override { return owner_.Release(); }
  bool LoadFrom(const std::string& path) { return LoadLanguageFileFrom(Wide(path).c_str()); }

 private:
  IUnknown& owner_;
};

// A library of two effects under this library's name: "Tint" (index 0) with a value of
// every kind the preset files keep, and "Blur" (index 1) with one float. It lives on the
// stack and only counts its references.
class TestLibrary final : public IEffectLibrary {
 public:
  TestLibrary() { texts_.LoadFrom(std::string(KESTROVA_TEST_DATA) + "/lang/preset_dialogs.xml"); }
  HRESULT QueryInterface(REFIID iid, void** out) override {
    *out = nullptr;
    if (iid != IID_IMultiLingual) return E_NOINTERFACE;
    *out = static_cast<IMultiLingual*>(&texts_);
    // The caller receives a counted reference and has to release it.
    AddRef();
    return S_OK;
  }
  uint32_t AddRef() override { return ++references; }
  uint32_t Release() override { return --references; }
  const char* GetName() override { return kLibraryName; }
  // Each call makes a new effect that the caller must release. An index other than 0 or 1 gives
  // null, which the tests use for an effect that cannot be created.
  IVideoGPUEffect* CreateEffect(uint32_t index) override {
    if (index == 0)
      return new TestEffect(
          "Tint", {kParamFloat, kParamColour, kParamBool, kParamPoint, kParamChoice, kParamGroup});
    if (index == 1) return new TestEffect("Blur", {kParamFloat});
    return nullptr;
  }
  void ShowHelp(HWND, uint32_t) override {}
  IProductManager* GetProductManager() override { return nullptr; }
  IFrameProcessor* CreateFrameProcessor() override { return nullptr; }
  IPresetSaver* CreatePresetSaver() override { return nullptr; }

  std::atomic<uint32_t> references{1};

 private:
  // The library is still being built when it is handed over here; Texts only stores the reference
  // at that point. As a member it cannot outlive its owner.
  Texts texts_{*this};
};

constexpr uint32_t kTint = 0;
constexpr uint32_t kBlur = 1;
// Made-up handles that the tests only compare, to tell the host's own window from the one in the
// foreground.
const HWND kHostWindow = reinterpret_cast<HWND>(0x1000);
const HWND kForegroundWindow = reinterpret_cast<HWND>(0x2000);

// Starts from all zeros and copies bits in as raw bytes, so the unused part of the payload is the
// same in every value. SameRecord depends on that, because it compares bytes.
ParamValue Value(uint32_t type, uint64_t bits = 0) {
  ParamValue value{};
  std::memcpy(value.payload.bytes, &bits, sizeof bits);
  value.type = type;
  return value;
}

ParamValue Slider(float number) {
  ParamValue value = Value(kParamFloat);
  // Written after Value has cleared the payload, so the bytes beyond the float stay zero.
  value.payload.slider = number;
  return value;
}

// A host's record with Tint's values: a float, a colour, a bool, a point, a choice, a
// group.
PresetRecord TintRecord() {
  PresetRecord record{};
  std::strcpy(record.Name, "Warm");
  ParamValue point = Value(kParamPoint);
  point.payload.point[0] = 0.25f;
  point.payload.point[1] = 0.75f;
  // The order and types follow the list that CreateEffect gives to "Tint"; a change in one needs
  // the same change in the other, or the record no longer fits the effect.
  for (const ParamValue& value : {Slider(0.5f), Value(kParamColour, 0x0080FF), Value(kParamBool, 1),
                                  point, Value(kParamChoice, 2), Value(kParamGroup)})
    record.values[record.count++] = value;
  return record;
}

// Compares every byte, including unused values and the text behind a name's terminator. Records
// must therefore start out zeroed, and any stray write to them is noticed.
bool SameRecord(const PresetRecord& a, const PresetRecord& b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

class PresetSaverTest : public ::testing::Test {
 protected:
  // Set to a window other than the host's, so that a message box with the wrong owner can be told
  // from a right one.
  PresetSaverTest() { ui.SetTopLevelWindow(kForegroundWindow); }
  ~PresetSaverTest() override {
    // Must come before the checks: the saver may still hold the library as its translation
    // provider and returns that reference only when it is destroyed.
    saver->Release();
    // Every effect a flow created is released, and so is the translation provider.
    EXPECT_EQ(live_effects, 0);
    EXPECT_EQ(library.references, 1u);
  }

  // Queues the path as the user's choice and then loads. A null language asks for the plain
  // English flow, any other for the translated one.
  int32_t Load(uint32_t index, PresetRecord* record, const std::string& path,
               const char* language = nullptr) {
    ui.AnswerFileDialog(Wide(path));
    return saver->LoadPreset(kHostWindow, &library, index, record, language);
  }
  int32_t Save(uint32_t index, PresetRecord* record, const std::string& path,
               const char* language = nullptr) {
    ui.AnswerFileDialog(Wide(path));
    return saver->SavePreset(kHostWindow, &library, index, record, language);
  }

  // The one message box shown since the last call, owned by the window in the
  // foreground, with OK and the warning icon.
  MessageBoxRequest NewMessage() {
    const std::vector<MessageBoxRequest> boxes = ui.MessageBoxes();
    EXPECT_EQ(boxes.size(), seen_ + 1);
    // The expectation above does not end the function, so without this return a missing message
    // would lead to back() on an empty list or to an old box checked again.
    if (boxes.size() <= seen_) return {};
    // Marks the box as seen, so the next call accepts only a newer one.
    seen_ = boxes.size();
    const MessageBoxRequest& box = boxes.back();
    EXPECT_EQ(box.owner, kForegroundWindow);
    EXPECT_EQ(box.buttons, platform::MessageBoxButtons::kOk);
    EXPECT_EQ(box.icon, platform::MessageBoxIcon::kWarning);
    return box;
  }
  void ExpectLoadError() {
    const MessageBoxRequest box = NewMessage();
    EXPECT_EQ(box.caption, "Preset load error");
    EXPECT_EQ(box.text,
              "Sorry, can't open the preset specified.\nPossible reason: access denied or file "
              "is corrupted.");
  }
  void ExpectSaveError() {
    const MessageBoxRequest box = NewMessage();
    EXPECT_EQ(box.caption, "Preset save error");
    EXPECT_EQ(box.text,
              "Sorry, can't save preset.\nPossible reason: access denied or disk is full.");
  }

  platform::ScriptedUserInterface ui;
  // Declared after ui, so it is taken out again before ui is destroyed.
  platform::ScopedUserInterface installed{&ui};
  TestLibrary library;
  // Made with new and kept as a plain pointer, because the saver's life ends with its last Release
  // in the destructor.
  IPresetSaver* saver = new CPresetSaver();
  TemporaryFolder folder;

 private:
  size_t seen_ = 0;
};

TEST_F(PresetSaverTest, SavesAndLoadsAPresetThroughTheDialogs) {
  PresetRecord record = TintRecord();
  const std::string path = folder.File("warm.fxpkv7a");
  ASSERT_EQ(Save(kTint, &record, path), kPresetDone);
  // The saver writes both names into the caller's record as well as into the file. TintRecord
  // leaves them empty, and the comparison with the loaded record further down covers them too.
  EXPECT_STREQ(record.LibraryName, kLibraryName);
  EXPECT_STREQ(record.EffectName, "Tint");
  EXPECT_NE(ReadText(path).find("EffectName=\"Tint\""), std::string::npos);

  PresetRecord loaded{};
  ASSERT_EQ(Load(kTint, &loaded, path), kPresetDone);
  EXPECT_TRUE(SameRecord(loaded, record));
  EXPECT_TRUE(ui.MessageBoxes().empty());

  // The dialogs: owned by the host's window, with the effect's file type selected.
  const std::vector<platform::FileDialogRequest> dialogs = ui.FileDialogs();
  ASSERT_EQ(dialogs.size(), 2u);
  for (const platform::FileDialogRequest& dialog : dialogs) {
    EXPECT_EQ(dialog.owner, kHostWindow);
    ASSERT_EQ(dialog.filters.size(), 1u);
    // Effect index 0 gives the letter "a" at the end of the extension.
    EXPECT_EQ(dialog.filters[0].label, L"Preset Files (*.fxpkv7a)");
    EXPECT_EQ(dialog.filters[0].pattern, L"*.fxpkv7a");
    EXPECT_EQ(dialog.default_extension, L"fxpkv7a");
  }
  EXPECT_EQ(dialogs[0].kind, FileDialogKind::kSave);
  EXPECT_EQ(dialogs[0].title, L"Save Preset");
  EXPECT_TRUE(dialogs[0].confirm_overwrite);
  EXPECT_FALSE(dialogs[0].file_must_exist);
  EXPECT_EQ(dialogs[1].kind, FileDialogKind::kOpen);
  EXPECT_EQ(dialogs[1].title, L"Load Preset");
  EXPECT_TRUE(dialogs[1].file_must_exist);
  EXPECT_TRUE(dialogs[1].path_must_exist);
  EXPECT_FALSE(dialogs[1].confirm_overwrite);
}

TEST_F(PresetSaverTest, SavingOverAnOldPresetReplacesIt) {
  // The old content is not a preset at all, so the load below succeeds only if it was replaced
  // completely.
  const std::string path = folder.Write("warm.fxpkv7b", "old preset");
  PresetRecord record{};
  record.values[record.count++] = Slider(0.25f);
  ASSERT_EQ(Save(kBlur, &record, path), kPresetDone);
  PresetRecord loaded{};
  ASSERT_EQ(Load(kBlur, &loaded, path), kPresetDone);
  EXPECT_FLOAT_EQ(loaded.values[0].payload.slider, 0.25f);
  EXPECT_EQ(ui.FileDialogs()[0].default_extension, L"fxpkv7b");
}

TEST_F(PresetSaverTest, CancelledDialogsChangeNothingAndShowNothing) {
  PresetRecord record = TintRecord();
  const PresetRecord before = record;
  ui.CancelFileDialog();
  // Cancelling counts as done, not as an error. The record must not have been given its library
  // and effect names either, so these may only be filled in once a file has been chosen.
  EXPECT_EQ(saver->SavePreset(kHostWindow, &library, kTint, &record, nullptr), kPresetDone);
  ui.CancelFileDialog();
  EXPECT_EQ(saver->LoadPreset(kHostWindow, &library, kTint, &record, "de"), kPresetDone);
  EXPECT_TRUE(SameRecord(record, before));
  EXPECT_EQ(ui.FileDialogs().size(), 2u);
  EXPECT_TRUE(ui.MessageBoxes().empty());
  EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
}

TEST_F(PresetSaverTest, NullRecordShowsTheErrorWithoutADialog) {
  // The record is checked before the user is asked for a file, so no dialog answer is queued here.
  EXPECT_EQ(saver->LoadPreset(kHostWindow, &library, kTint, nullptr, nullptr), kPresetError);
  ExpectLoadError();
  EXPECT_TRUE(ui.FileDialogs().empty());
}

TEST_F(PresetSaverTest, NullRecordOnSaveShowsTheSaveError) {
  EXPECT_EQ(saver->SavePreset(kHostWindow, &library, kTint, nullptr, "de"), kPresetError);
  ExpectSaveError();
  EXPECT_TRUE(ui.FileDialogs().empty());
}

// Files and paths that cannot give a preset: each shows the load error and leaves the
// host's record as it was.
TEST_F(PresetSaverTest, UnusableFilesShowTheLoadErrorAndLeaveTheRecord) {
  const std::string names =
      " Name=\"Warm\" LibraryName=\"Zorvane Kestrova VII\" EffectName=\"Tint\"";
  std::string deep;
  // Each pass wraps the text in one more element, which gives 200 levels.
  for (int i = 0; i < 200; ++i) deep = "<parameter type=\"2\">" + deep + "</parameter>";
  std::string many = "<Preset" + names + ">";
  // Together with the 300 KiB of spaces added below this is complete, well-formed XML, so only its
  // size or its number of values can be the reason to refuse it.
  for (int i = 0; i < 1000; ++i) many += "<parameter type=\"2\" value=\"0.5\"/>";
  // Each entry spoils one thing. The value 1e999 is beyond the range of a double and would be read
  // as infinity; the file without values is otherwise a proper preset, which shows that at least
  // one value is needed.
  const struct {
    const char* what;
    std::string path;
  } cases[] = {
      {"missing file", folder.File("missing.fxpkv7a")},
      {"a folder", folder.path()},
      {"empty file", folder.Write("empty.fxpkv7a", "")},
      {"not XML", folder.Write("text.fxpkv7a", "Warm preset, float 0.5")},
      {"truncated", folder.Write("cut.fxpkv7a", "<Preset" + names + "><parameter type=\"2\" va")},
      {"no values", folder.Write("none.fxpkv7a", "<Preset" + names + "></Preset>")},
      {"no Preset", folder.Write("other.fxpkv7a", "<Other><parameter type=\"2\"/></Other>")},
      {"not a number",
       folder.Write("nan.fxpkv7a",
                    "<Preset" + names + "><parameter type=\"2\" value=\"nan\"/></Preset>")},
      {"infinite point",
       folder.Write("inf.fxpkv7a",
                    "<Preset" + names + "><parameter type=\"0\" x=\"1e999\" y=\"0\"/></Preset>")},
      {"deep nesting", folder.Write("deep.fxpkv7a", "<Preset" + names + ">" + deep + "</Preset>")},
      {"huge", folder.Write("huge.fxpkv7a", many + std::string(300 * 1024, ' ') + "</Preset>")},
      {"path too long for the dialog's buffer", folder.File(std::string(1100, 'p'))},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    PresetRecord record = TintRecord();
    // The record starts out filled, so a load that writes values before it finds the error is
    // caught by the comparison.
    const PresetRecord before = record;
    EXPECT_EQ(Load(kTint, &record, c.path), kPresetError);
    ExpectLoadError();
    EXPECT_TRUE(SameRecord(record, before));
  }
}

TEST_F(PresetSaverTest, PathsTheCodePageCannotHoldFailBothWays) {
  // A lone surrogate has no valid UTF-8 form, so the path cannot be converted.
  const std::wstring path = Wide(folder.File("bad")) + L"\xD800.fxpkv7a";
  PresetRecord record = TintRecord();
  ui.AnswerFileDialog(path);
  EXPECT_EQ(saver->SavePreset(kHostWindow, &library, kTint, &record, nullptr), kPresetError);
  ExpectSaveError();
  // The save must fail outright and not write a file under a changed name.
  EXPECT_TRUE(std::filesystem::is_empty(folder.path()));

  ui.AnswerFileDialog(path);
  EXPECT_EQ(saver->LoadPreset(kHostWindow, &library, kTint, &record, nullptr), kPresetError);
  ExpectLoadError();
}

TEST_F(PresetSaverTest, NonAsciiPathsWork) {
  PresetRecord record = TintRecord();
  const std::string path = folder.File("Vorgabe für Hauttöne.fxpkv7a");
  ASSERT_EQ(Save(kTint, &record, path), kPresetDone);
  // Looks for the name by its original bytes, so a path that was converted in another way on
  // saving and back on loading would not pass.
  ASSERT_TRUE(std::filesystem::exists(path));
  PresetRecord loaded{};
  ASSERT_EQ(Load(kTint, &loaded, path), kPresetDone);
  EXPECT_TRUE(SameRecord(loaded, record));
}

// A preset of another effect, or one whose values do not fit the effect, is refused with
// the warning naming both effects; the host's record stays as it was.
TEST_F(PresetSaverTest, PresetsOfAnotherEffectShowTheWarning) {
  PresetRecord blur{};
  blur.values[blur.count++] = Slider(0.25f);
  const std::string blur_path = folder.File("soft.fxpkv7b");
  ASSERT_EQ(Save(kBlur, &blur, blur_path), kPresetDone);

  // Tint's names with too few values, with a value of the wrong type, under another
  // library's name.
  PresetRecord few = TintRecord();
  // Leaves out the sixth value, the group, while its type is still in the effect's list.
  few.count = 5;
  PresetRecord wrong_type = TintRecord();
  // The third parameter is a bool, so a choice in its place has the right position but the wrong
  // type.
  wrong_type.values[2] = Value(kParamChoice, 1);
  PresetRecord other_library = TintRecord();
  for (PresetRecord* record : {&few, &wrong_type, &other_library}) {
    PresetRecord::SetLibraryName(record, kLibraryName);
    PresetRecord::SetEffectName(record, "Tint");
  }
  // Has to follow the loop, which gives all three records the proper library name.
  PresetRecord::SetLibraryName(&other_library, "Zorvane Kestrova VI");

  const struct {
    const char* what;
    const PresetRecord* file;
    // The effect name from the file goes into the message, even when it is the right one and only
    // the values or the library are wrong. The text then names Tint twice.
    const char* named;
  } cases[] = {
      {"another effect", nullptr, "Blur"},
      {"too few values", &few, "Tint"},
      {"wrong type", &wrong_type, "Tint"},
      {"another library", &other_library, "Tint"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string path = blur_path;
    if (c.file != nullptr) {
      path = folder.File(std::string(c.what) + ".fxpkv7a");
      // Written directly, because SavePreset would put the real library and effect names into the
      // record.
      ASSERT_TRUE(PresetXml::Write(path.c_str(), c.file));
    }
    PresetRecord record = TintRecord();
    const PresetRecord before = record;
    EXPECT_EQ(Load(kTint, &record, path), kPresetMismatch);
    const MessageBoxRequest box = NewMessage();
    EXPECT_EQ(box.caption, "Preset open warning");
    EXPECT_EQ(box.text, std::string("Error trying to open a ") + c.named +
                            " preset. This can only open Tint presets. Please try again.");
    EXPECT_TRUE(SameRecord(record, before));
  }
}

TEST_F(PresetSaverTest, ExtraValuesBeyondTheEffectsParametersAreKept) {
  PresetRecord record{};
  // Blur has a single parameter. Only the values that have a parameter are held against its type,
  // so the other two neither block the load nor get dropped.
  for (int i = 0; i < 3; ++i) record.values[record.count++] = Slider(0.1f * i);
  const std::string path = folder.File("extra.fxpkv7b");
  ASSERT_EQ(Save(kBlur, &record, path), kPresetDone);
  PresetRecord loaded{};
  EXPECT_EQ(Load(kBlur, &loaded, path), kPresetDone);
  EXPECT_EQ(loaded.count, 3);
}

TEST_F(PresetSaverTest, AnEffectTheLibraryCannotCreateGivesTheLoadError) {
  PresetRecord record = TintRecord();
  const std::string path = folder.File("warm.fxpkv7a");
  ASSERT_EQ(Save(kTint, &record, path), kPresetDone);
  PresetRecord loaded{};
  // Index 7 has no effect. The dialog is still shown, since its extension needs only the index
  // ("a" + 7 = "h"); the failure comes afterwards and counts as a load error, not as a mismatch.
  EXPECT_EQ(Load(7, &loaded, path), kPresetError);
  ExpectLoadError();
  EXPECT_EQ(ui.FileDialogs().back().default_extension, L"fxpkv7h");
}

// Without a library there is no file type, the extension is "prs", no names are written
// and any preset with a value loads.
TEST_F(PresetSaverTest, WithoutALibraryAnyPresetWithValuesLoads) {
  PresetRecord record = TintRecord();
  // A marker that shows whether the saver touches the name when there is no library to take one
  // from.
  std::strcpy(record.LibraryName, "kept");
  ui.AnswerFileDialog(Wide(folder.File("any.prs")));
  ASSERT_EQ(saver->SavePreset(kHostWindow, nullptr, kTint, &record, nullptr), kPresetDone);
  EXPECT_STREQ(record.LibraryName, "kept");
  EXPECT_STREQ(record.EffectName, "");

  PresetRecord blur{};
  blur.values[blur.count++] = Slider(0.25f);
  ASSERT_EQ(Save(kBlur, &blur, folder.File("soft.fxpkv7b")), kPresetDone);
  PresetRecord loaded{};
  ui.AnswerFileDialog(Wide(folder.File("soft.fxpkv7b")));
  // Tint's index is passed but a Blur preset is loaded: with no library there is no effect to
  // compare it with.
  EXPECT_EQ(saver->LoadPreset(kHostWindow, nullptr, kTint, &loaded, "de"), kPresetDone);
  EXPECT_STREQ(loaded.EffectName, "Blur");
  EXPECT_TRUE(ui.MessageBoxes().empty());

  const std::vector<platform::FileDialogRequest> dialogs = ui.FileDialogs();
  // The dialog between these two belongs to the save of the Blur preset, which did have a library.
  for (size_t i : {0, 2}) {
    EXPECT_TRUE(dialogs[i].filters.empty());
    EXPECT_EQ(dialogs[i].default_extension, L"prs");
  }
  // A language was given, so this is the translated flow with its own English title; the plain
  // flow says "Load Preset".
  EXPECT_EQ(dialogs[2].title, L"Open Preset");
}

// A failed write leaves the old preset whole and no temporary file beside it.
TEST_F(PresetSaverTest, AFailedSaveKeepsTheOldPreset) {
  const std::string old_text =
      "<Preset Name=\"old\"><parameter type=\"2\" value=\"0.5\"/></Preset>";
  const std::string path = folder.Write("warm.fxpkv7a", old_text);
  PresetRecord record = TintRecord();
  // The disk is full: no file may grow beyond a few bytes.
  rlimit before{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
  rlimit full = before;
  // Any write that takes a file past 16 bytes now fails, which is far less than the preset needs.
  full.rlim_cur = 16;
  // Going over the limit raises SIGXFSZ, which ends the process by default. Once it is ignored,
  // the write returns an error that the saver can handle.
  const sighandler_t previous = signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &full), 0);
  const int32_t result = Save(kTint, &record, path);
  // The limit applies to the whole process, so it is lifted before anything is checked or
  // reported. The signal's former handling comes back only after that.
  setrlimit(RLIMIT_FSIZE, &before);
  signal(SIGXFSZ, previous);

  EXPECT_EQ(result, kPresetError);
  ExpectSaveError();
  EXPECT_EQ(ReadText(path), old_text);
  int files = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder.path()))
    ++files;
  // The old preset alone. A second file would be a temporary one left behind by the failed write.
  EXPECT_EQ(files, 1);

  // The folder "missing" does not exist, so here the save fails before any byte is written.
  EXPECT_EQ(Save(kTint, &record, folder.File("missing/warm.fxpkv7a")), kPresetError);
  ExpectSaveError();
}

TEST_F(PresetSaverTest, TranslatedDialogsTakeTheLanguagesTexts) {
  PresetRecord record = TintRecord();
  const std::string path = folder.File("warm.fxpkv7a");
  ASSERT_EQ(Save(kTint, &record, path, "de"), kPresetDone);
  PresetRecord loaded{};
  ASSERT_EQ(Load(kTint, &loaded, path, "de"), kPresetDone);
  EXPECT_TRUE(SameRecord(loaded, record));
  // The saver keeps its provider until the next translated call or its end.
  EXPECT_EQ(library.references, 2u);

  // A language without the texts: the English ones of the translated flow.
  ASSERT_EQ(Save(kTint, &record, path, "fr"), kPresetDone);
  ASSERT_EQ(Load(kTint, &loaded, path, "fr"), kPresetDone);

  const std::vector<platform::FileDialogRequest> dialogs = ui.FileDialogs();
  ASSERT_EQ(dialogs.size(), 4u);
  EXPECT_EQ(dialogs[0].title, L"Vorgabe speichern unter");
  EXPECT_EQ(dialogs[1].title, L"Vorgabe öffnen");
  // With no French texts the translated flow uses its own English titles, which differ from the
  // "Save Preset" and "Load Preset" of a call without a language.
  EXPECT_EQ(dialogs[2].title, L"Save Preset As");
  EXPECT_EQ(dialogs[3].title, L"Open Preset");
  for (size_t i = 0; i < 4; ++i) {
    ASSERT_EQ(dialogs[i].filters.size(), 1u);
    // The first two dialogs were asked for in German, the last two in French.
    EXPECT_EQ(dialogs[i].filters[0].label,
              i < 2 ? L"Vorgabedateien (*.fxpkv7a)" : L"Preset Files (*.fxpkv7a)");
    EXPECT_EQ(dialogs[i].filters[0].pattern, L"*.fxpkv7a");
  }

  // The messages stay English.
  EXPECT_EQ(saver->LoadPreset(kHostWindow, &library, kTint, nullptr, "de"), kPresetError);
  ExpectLoadError();
}

TEST_F(PresetSaverTest, ALabelTooLongForTheFilterIsCut) {
  ui.CancelFileDialog();
  PresetRecord record = TintRecord();
  // The file's label for "xx" is longer than the filter has room for. The cancelled dialog is
  // enough here, as only the request is examined.
  ASSERT_EQ(saver->LoadPreset(kHostWindow, &library, kTint, &record, "xx"), kPresetDone);
  const platform::FileFilter filter = ui.FileDialogs()[0].filters.at(0);
  EXPECT_EQ(filter.pattern, L"*.fxpkv7a");
  // Label, pattern and the three terminators fill the 260 characters.
  EXPECT_EQ(filter.label.size() + filter.pattern.size() + 3, 260u);
  EXPECT_EQ(filter.label.rfind(L"Long label Long", 0), 0u);
}

TEST_F(PresetSaverTest, AnswersItsOwnInterfacesOnly) {
  // Starts out non-null, so the check below proves that a refused query clears it.
  void* out = &out;
  EXPECT_EQ(saver->QueryInterface(IID_IEffectLibrary, &out), E_NOINTERFACE);
  EXPECT_EQ(out, nullptr);
  // With nowhere to put the result the answer is E_FAIL, even for an interface the saver has.
  EXPECT_EQ(saver->QueryInterface(IID_IPresetSaver, nullptr), E_FAIL);
  for (const IID& iid : {IID_IUnknown, IID_IPresetSaver}) {
    ASSERT_EQ(saver->QueryInterface(iid, &out), S_OK);
    EXPECT_EQ(out, static_cast<void*>(saver));
    // Each successful query added one reference, so releasing it leaves only the fixture's.
    EXPECT_EQ(saver->Release(), 1u);
  }
  EXPECT_EQ(saver->AddRef(), 2u);
  EXPECT_EQ(saver->Release(), 1u);
}

// A host's record is read only within its fields, whatever its count and names hold.
TEST_F(PresetSaverTest, ValidationReadsTheRecordOnlyWithinItsFields) {
  PresetRecord record = TintRecord();
  PresetRecord::SetLibraryName(&record, kLibraryName);
  PresetRecord::SetEffectName(&record, "Tint");
  EXPECT_TRUE(CPresetSaver::ValidatePreset(&library, kTint, &record));
  // Far more than the record has room for. The six values Tint needs are in place, so the answer
  // stays true and nothing past the array may be read.
  record.count = 1000;
  EXPECT_TRUE(CPresetSaver::ValidatePreset(&library, kTint, &record));
  // A negative count is taken as too few values, not as a very large number.
  record.count = -5;
  EXPECT_FALSE(CPresetSaver::ValidatePreset(&library, kTint, &record));
  // Without a library there is nothing to validate against and the answer is false. Loading
  // without a library still succeeds, so that flow does not depend on this check.
  EXPECT_FALSE(CPresetSaver::ValidatePreset(nullptr, kTint, &record));
  record.count = 6;
  // Fills the whole field and leaves no terminator, so the comparison of names has to stop at the
  // end of the field.
  std::memset(record.EffectName, 'T', sizeof record.EffectName);
  EXPECT_FALSE(CPresetSaver::ValidatePreset(&library, kTint, &record));
  EXPECT_FALSE(CPresetSaver::ValidatePreset(&library, kTint, nullptr));
}

}  // namespace
