// The presets a host keeps of each effect the library hands out: the effect's values at
// its defaults, at each of its own presets and as a user set them, saved through the
// library's preset saver and loaded back into a fresh record. Every value comes back as a
// preset file keeps it, and the loaded values render the frame that the saved ones did.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "framework/exports.h"
#include "framework/preset_saver.h"
#include "host/com_ptr.h"
#include "host/frame.h"
#include "host/parameters.h"
#include "host/video_host.h"
#include "platform/code_page.h"
#include "platform/scripted_user_interface.h"
#include "tests/platform/temporary_registry.h"
#include "tests/support/preset_file_values.h"
#include "tests/support/ramp_frame.h"
#include "tests/support/temporary_folder.h"

namespace {

constexpr int32_t kWidth = 64;
constexpr int32_t kHeight = 36;

struct LibraryEffect {
  uint32_t index;
  const char* name;
};

void PrintTo(const LibraryEffect& effect, std::ostream* out) {
  *out << effect.index << " \"" << effect.name << "\"";
}

constexpr LibraryEffect kLibraryEffects[] = {
    {0, "Auto Pan"},        {1, "Detail by Chroma"},  {2, "Detail by Luma"}, {3, "Flying PiP"},
    {4, "Gamma Corrector"}, {5, "Gradient Fill Pro"}, {6, "Legal Level"},    {7, "Quick Pixelator"},
    {8, "Region Scope"},    {9, "Video Tuneup Plus"},
};

// The values of every parameter as the host holds them, under the name it saves them as.
struct HostValues {
  std::string name;
  std::vector<ParamValue> values;
};

// Every point, choice, float, colour and check box moved away from its default, as a user
// sets them in the host's panel. The decimal numbers are binary fractions of few digits,
// which a preset file keeps exactly; the colours have three different bytes, so that
// swapped channels show.
std::vector<ParamValue> UserValues(const host::ParameterSet& parameters) {
  std::vector<ParamValue> values = parameters.values();
  for (size_t i = 0; i < values.size(); ++i) {
    ParamPayload& payload = values[i].payload;
    const float step = 0.0625f * static_cast<float>(i % 4);
    switch (values[i].type) {
      case kParamPoint:
        payload.point[0] = 0.1875f + step;
        payload.point[1] = 0.8125f - step;
        break;
      case kParamChoice:
        payload.choice =
            (payload.choice + 1) % std::max(parameters.infos()[i].data.choice.count, 1);
        break;
      case kParamFloat:
        payload.slider = payload.slider < 0.5f ? 0.6875f + step : 0.3125f - step;
        break;
      case kParamColour:
        payload.colour = 0x00C08040u + static_cast<uint32_t>(i);
        break;
      case kParamBool:
        payload.flag = payload.flag != 0 ? 0 : 1;
        break;
      default:
        break;
    }
  }
  return values;
}

// The picture the effect renders from source with values on the CPU, halfway through an
// effect of two seconds, so that the animated effects show their start and end values.
std::vector<uint8_t> Render(IVideoGPUEffect& effect, const std::vector<ParamValue>& values,
                            const host::Frame& source) {
  host::Frame destination;
  EXPECT_TRUE(destination.Allocate(kWidth, kHeight, source.format(), source.order()));
  const host::ComPtr<host::VideoHost> video_host(new host::VideoHost());
  video_host->SetParamValues(values);
  FrameInfo info = host::StillFrameInfo();
  info.time = 1.0;
  info.duration = 2.0;
  info.progress = 0.5;
  const HostFrame in = source.ToHostFrame();
  HostFrame out = destination.ToHostFrame();
  EXPECT_TRUE(effect.ProcessFrame(video_host.get(), &in, nullptr, &out, &info));
  std::vector<uint8_t> pixels;
  for (int32_t y = 0; y < kHeight; ++y) {
    const uint8_t* row = destination.PictureRow(y);
    pixels.insert(pixels.end(), row, row + kWidth * destination.bytes_per_pixel());
  }
  return pixels;
}

size_t DifferingBytes(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  if (a.size() != b.size()) return std::max(a.size(), b.size());
  size_t differing = 0;
  for (size_t i = 0; i < a.size(); ++i) differing += a[i] != b[i] ? 1 : 0;
  return differing;
}

// The library as a host obtains it, and its preset saver, whose file dialogs are scripted.
class LibraryPresets : public ::testing::TestWithParam<LibraryEffect> {
 protected:
  int32_t Save(PresetRecord* record, const std::string& path) {
    ui.AnswerFileDialog(platform::Utf8ToWide(path).value());
    return saver->SavePreset(nullptr, library.get(), GetParam().index, record, nullptr);
  }
  int32_t Load(PresetRecord* record, const std::string& path) {
    ui.AnswerFileDialog(platform::Utf8ToWide(path).value());
    return saver->LoadPreset(nullptr, library.get(), GetParam().index, record, nullptr);
  }

  TemporaryRegistry registry;
  platform::ScriptedUserInterface ui;
  platform::ScopedUserInterface installed{&ui};
  const host::ComPtr<IEffectLibrary> library{GetEffectsLibrary()};
  const host::ComPtr<IPresetSaver> saver{library ? library->CreatePresetSaver() : nullptr};
  test_support::TemporaryFolder folder;
};

TEST_P(LibraryPresets, SavedValuesLoadBackAndRenderTheSameFrame) {
  const LibraryEffect& entry = GetParam();
  ASSERT_TRUE(library && saver);
  const host::ComPtr<IVideoGPUEffect> effect(library->CreateEffect(entry.index));
  ASSERT_TRUE(effect);
  ASSERT_STREQ(effect->GetName(), entry.name);

  const host::ParameterSet defaults(effect.get());
  // A user names a preset as they like, with the characters that XML marks up among them.
  std::vector<HostValues> kept = {
      {"Defaults", defaults.values()},
      {"Zoë's \"soft\" <look> & more\tthan\none line  ", UserValues(defaults)}};
  for (uint32_t preset = 0; const char* name = effect->GetPresetName(preset); ++preset) {
    host::ParameterSet parameters(effect.get());
    parameters.ApplyPreset(effect.get(), preset);
    kept.push_back({name, parameters.values()});
  }
  ASSERT_GT(kept.size(), 2u) << "the effect has no preset";

  const host::Frame source = test_support::RampFrame(kWidth, kHeight);
  for (size_t k = 0; k < kept.size(); ++k) {
    const HostValues& saved = kept[k];
    SCOPED_TRACE(saved.name);
    PresetRecord record{};
    PresetRecord::SetText(record.Name, saved.name.c_str());
    record.count = static_cast<int32_t>(std::min<size_t>(saved.values.size(), kPresetMaxValues));
    std::copy_n(saved.values.begin(), record.count, record.values);
    const std::string path = folder.File("preset" + std::to_string(k));
    ASSERT_EQ(Save(&record, path), kPresetDone);

    PresetRecord loaded{};
    ASSERT_EQ(Load(&loaded, path), kPresetDone);
    EXPECT_STREQ(loaded.Name, saved.name.c_str());
    EXPECT_STREQ(loaded.LibraryName, library->GetName());
    EXPECT_STREQ(loaded.EffectName, entry.name);
    ASSERT_EQ(loaded.count, record.count);
    for (int32_t i = 0; i < loaded.count; ++i) {
      const ParamValue expected = test_support::KeptByPresetFile(record.values[i]);
      EXPECT_EQ(std::memcmp(&loaded.values[i], &expected, sizeof expected), 0)
          << "parameter " << i << ": " << test_support::DescribeValue(loaded.values[i]) << " for "
          << test_support::DescribeValue(expected);
    }

    const std::vector<ParamValue> loaded_values(loaded.values, loaded.values + loaded.count);
    EXPECT_EQ(DifferingBytes(Render(*effect.get(), loaded_values, source),
                             Render(*effect.get(), saved.values, source)),
              0u);
  }
  EXPECT_TRUE(ui.MessageBoxes().empty());
  // Both dialogs offer the file family of this library and effect.
  const std::wstring extension = std::wstring(L"fxpkv7") + static_cast<wchar_t>(L'a' + entry.index);
  for (const platform::FileDialogRequest& dialog : ui.FileDialogs())
    EXPECT_EQ(dialog.default_extension, extension);
}

INSTANTIATE_TEST_SUITE_P(Library, LibraryPresets, ::testing::ValuesIn(kLibraryEffects),
                         [](const ::testing::TestParamInfo<LibraryEffect>& info) {
                           std::string name;
                           for (const char* c = info.param.name; *c != '\0'; ++c)
                             if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
                           return name;
                         });

}  // namespace
