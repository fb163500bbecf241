// kestrova7-gallery: renders every built effect over the sample frames on the CPU and on
// the GPU, and writes the images, their differences and an index page.
//
//   kestrova7-gallery samples DIR          draws the sample frames into DIR
//   kestrova7-gallery render SAMPLES OUT   renders the gallery from SAMPLES into OUT

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "effects/builtin/builtin_catalogue.h"
#include "effects/motion/unlisted_effects.h"
#include "framework/effect_factory.h"
#include "host/com_ptr.h"
#include "host/gallery/clip_strips.h"
#include "host/gallery/composite_mask_view.h"
#include "host/gallery/front_page.h"
#include "host/gallery/gallery_page.h"
#include "host/gallery/sample_frames.h"
#include "host/gallery/scope_section.h"
#include "host/gpu/gpu_session.h"
#include "host/parameters.h"
#include "host/plugin_library.h"
#include "host/png_io.h"
#include "host/video_host.h"

namespace host::gallery {
namespace {

// The name goes through FileStem into the image names, so the names within one entry must stay
// distinct after lower-casing and replacing punctuation. Settings made by WithPresets carry a
// preset and no assignments; the ones written out in Entries carry assignments and no preset.
struct Setting {
  std::string name;
  std::vector<std::string> assignments;  // NAME=VALUE in the panel's units
  int preset = -1;                       // the effect's preset (-1: none), replacing every value
};

// Where an effect's GPU path computes a stage otherwise than its CPU path by design, the
// reason in one line and the settings that switch those stages off: each row then shows
// the agreement with them off beside the difference measured with them on.
struct Difference {
  // Shown on a row only when a second render with the stages off was made for it, so a setting
  // that already leaves them off carries no explanation.
  const char* reason = nullptr;
  // Contains compares these with a setting's assignments as plain text, so they must be spelled
  // alike: "Soften=0" would not match "Soften=0.0".
  std::vector<std::string> switched_off = {};
};

// Entries fills this by position: effect, settings, difference, then the keyer and its settings.
// The effect's name is used for the lookup in EffectSource::Create, for the section heading and
// for the image names.
struct GalleryEntry {
  const char* effect;
  std::vector<Setting> settings;
  Difference difference = {};
  // An effect that works on a frame's alpha is shown over the sample frames keyed first
  // by this effect with these settings (on the CPU, the same source for both paths).
  const char* keyed_by = nullptr;
  // Read by KeyedBy when keyed_by is set; without a keyer the frames are copied and these are
  // ignored.
  std::vector<std::string> key_settings = {};
};

// The gallery's effects: the built-in ones through the effect factory, the ones a host
// sees through the plug-in beside the gallery, as a host loads it.
class EffectSource {
 public:
  // Must succeed before Create or Entries is used, as both look effects up in library_. It fails
  // when the plug-in does not load or gives no library.
  bool Open() {
    std::string error;
    plugin_ = PluginLibrary::Open("", &error);
    if (plugin_ != nullptr) library_ = plugin_->CreateLibrary();
    if (!library_) std::fprintf(stderr, "gallery: %s\n", error.c_str());
    return static_cast<bool>(library_);
  }
  // Tries the sources in a fixed order and takes the first that knows the name: built-in table,
  // plug-in, composite mask views, unlisted effects. A name in the built-in table ends the search
  // there, even if the factory then makes nothing. The result is null when no source has the name,
  // and Render skips such an entry.
  ComPtr<IVideoGPUEffect> Create(const char* name) const {
    if (const BuiltinEffectEntry* entry = FindBuiltinEffect(name); entry != nullptr)
      return ComPtr<IVideoGPUEffect>(
          GlobalEffectFactory().CreateEffect(entry->library, entry->name));
    if (ComPtr<IVideoGPUEffect> listed = FindEffect(library_.get(), name, nullptr)) return listed;
    if (IVideoGPUEffect* view = CreateCompositeMaskView(name)) return ComPtr<IVideoGPUEffect>(view);
    return ComPtr<IVideoGPUEffect>(CreateUnlistedEffect(name));
  }

 private:
  // Declared before library_, since members are destroyed in reverse order: the library interface
  // is released before the plug-in object goes.
  std::unique_ptr<PluginLibrary> plugin_;
  ComPtr<IEffectLibrary> library_;
};

// The settings followed by one per preset of the effect, named by the preset.
std::vector<Setting> WithPresets(const EffectSource& effects, const char* effect,
                                 std::vector<Setting> settings) {
  // This object serves just to read the preset names; rendering creates its own. If it cannot be
  // created, the given settings come back unchanged.
  const ComPtr<IVideoGPUEffect> object = effects.Create(effect);
  if (!object) return settings;
  // The loop ends at the first index for which the effect gives a null name, so p always matches
  // the preset's own index. A preset "Reset to None" becomes the setting "preset-Reset to None"
  // and the file part "preset-reset-to-none".
  for (int p = 0; const char* name = object->GetPresetName(p); ++p)
    settings.push_back({std::string("preset-") + name, {}, p});
  return settings;
}

// Each effect at its defaults and at settings that show what it does.
std::vector<GalleryEntry> Entries(const EffectSource& effects) {
  // The order here is the order of the sections and of the thumbnails. Chroma Key shows how the
  // switched-off list works: "no-shrink-soften" already holds both assignments and is rendered
  // once on each path, while "wide-range-spill" has Shrink=10, so it is rendered a second time
  // with Shrink and Soften at 0. WithPresets creates effects while this list is built, so the
  // source must be open by then.
  return {
      {"Chroma Key",
       {{"default", {}},
        {"no-shrink-soften", {"Shrink=0", "Soften=0"}},
        {"mask", {"Show Mask=on"}},
        {"wide-range-spill", {"Color Range=70", "Sensitivity=60", "Erase Spill=90", "Shrink=10"}}},
       {"The GPU shrinks the matte with the pass library's stepped minimum and softens it with "
        "one box blur, where the CPU erodes it with an ellipse and softens it with 3 x 3 passes.",
        {"Shrink=0", "Soften=0"}}},
      {"Garbage Matte",
       {{"default", {}},
        {"curved-feathered",
         {"Top Left=0.12,0.08", "Top Right=0.8,0.18", "Bottom Left=0.2,0.92",
          "Bottom Right=0.9,0.85", "Curve=60", "Feather=8"}},
        {"oval-inverted",
         {"Top Left=0.05,0.05", "Top Right=0.95,0.05", "Bottom Left=0.05,0.95",
          "Bottom Right=0.95,0.95", "Curve=100", "Feather=15", "Invert=on"}},
        {"mask", {"Curve=40", "Feather=5", "Show Mask=on"}}},
       {"The GPU fills the region as a polygon by pixel centres, where the CPU draws its outline "
        "as lines that count as outside, and feathers it with box passes, where the CPU uses "
        "tents.",
        {"Feather=0"}}},
      {"Luma Key",
       {{"default", {}},
        {"no-soften", {"Soften=0"}},
        {"invert-mask", {"Invert=on", "Show Mask=on", "Soften=0"}},
        {"soft-ramp", {"Threshold=45", "Contrast=40", "Soften=20"}}},
       {"The GPU softens the matte with one box blur, where the CPU runs 3 x 3 passes.",
        {"Soften=0"}}},
      {"Pixelator",
       {{"default", {}},
        {"fine-blocks", {"Block Size=8.6"}},
        {"max", {"Center=0.4883721,0.4651163", "Width=100", "Height=100", "Block Size=100"}}},
       {"The GPU's blocks are the pixels of a pyramid of thirds, the last step dividing the "
        "frame evenly, where the CPU's are whole blocks from the top-left corner; blocks of 3 "
        "pixels tile the sample frames alike.",
        {"Block Size=8.6"}}},
      {"Alpha Processor",
       {{"default", {}},
        {"no-grow-blur-invert", {"Grow=0", "Blur=20", "Invert=on"}},
        {"grow-premultiply", {"Grow=60", "Blur=5", "Premultiply=on"}},
        {"shrink-mask", {"Grow=-60", "Blur=0", "Test Mask=on"}}},
       {"The GPU grows and shrinks the matte with the pass library's stepped maximum and minimum "
        "over its own radius, where the CPU uses an elliptical element.",
        {"Grow=0"}},
       "Chroma Key",
       {"Color=#1EB234", "Shrink=0", "Soften=0"}},
      {"Detail Enhancer",
       {{"default", {}},
        {"fine-full", {"Definition=10", "Strength=100"}},
        {"wide-gentle", {"Definition=90", "Strength=30"}}}},
      {"Paper Collage",
       WithPresets(effects, "Paper Collage", {{"default", {}}}),
       {"The GPU smooths the grey image with a box, where the CPU uses a tent (a layer boundary "
        "moves where the grey crosses a level, and stripes finer than the box ripple across "
        "it), and casts a hard-edged shadow offset by the table sine and cosine truncated, where "
        "the CPU rounds the offset and softens the shadow's mask.",
        {"Rounding=0", "Distance=0"}}},
      {"Touch Up",
       {{"default", {}}, {"painted", {"Smoothing=100"}}},
       {"The GPU's bilateral window is the pass library's (3 x 3 on the sample frames), where "
        "the CPU's grows as 7 x (H / 240)^0.9 (7 x 7).",
        {"Smoothing=0"}}},
      // #10 to #15 are the inside's tint colour, tint, saturation, brightness, clarity and
      // blur, #18 to #23 the outside's.
      {"Shaped Spotlight",
       {{"default", {}},
        {"hard-tint-saturation", {"Curve=30", "Feather=0", "#10=#FF8020", "#11=60", "#20=-100"}},
        {"hard-brightness-clarity-inverted",
         {"Top Left=0.2,0.15", "Top Right=0.85,0.25", "Bottom Left=0.1,0.8",
          "Bottom Right=0.75,0.9", "Curve=0", "Feather=0", "Invert=on", "#13=-100", "#14=80",
          "#21=60", "#22=100"}},
        {"soft-blurs",
         {"Curve=100", "Feather=5", "#12=60", "#15=3", "#18=#2040FF", "#19=-70", "#23=8"}},
        {"wide-feather", {"Feather=60", "#21=-80"}}},
       {"The GPU feathers the region with a box, where the CPU uses a tent, and above 30 pixels "
        "at a third of the size, where the CPU goes to the size that brings the blur to 30; it "
        "fills the region by pixel centres, where the CPU leaves the outline outside; and the "
        "CPU mixes 8-bit saturation with integer weights.",
        {"Feather=0"}}},
      {"Gamma Corrector",
       WithPresets(effects, "Gamma Corrector",
                   {{"default", {}},
                    {"waveform", {"Video Scope=Waveform"}},
                    {"rgb-parade", {"Video Scope=RGB Parade"}},
                    {"histogram", {"Video Scope=Histogram"}}}),
       {"The GPU's scope box lies flush with the corner of the frame, the CPU's 5 pixels in, "
        "and the GPU stretches the plot and the graticule in one linear step where the CPU "
        "scales twice with cubic interpolation.",
        {"Video Scope=Off"}}},
      {"Region Scope",
       WithPresets(effects, "Region Scope",
                   {{"default", {}},
                    {"vector-classic", {"Video Scope=Vector - Classic"}},
                    {"vector-sat", {"Video Scope=Vector - Sat"}},
                    {"rgb-parade", {"Video Scope=RGB Parade"}},
                    {"waveform", {"Video Scope=Waveform"}},
                    {"histogram", {"Video Scope=Histogram"}},
                    {"top-left", {"Position=0.15,0.2", "Width=30"}}}),
       {"The GPU scope renderer stretches the plot and the graticule into the box in one linear "
        "step where the CPU scales twice with cubic interpolation, so thin plot lines of a small "
        "box show fewer dots on the GPU.",
        {"Video Scope=Off"}}},
      {"Legal Level",
       WithPresets(effects, "Legal Level",
                   {{"default", {}},
                    {"warning", {"White Limit=92", "Black Limit=4"}},
                    {"clamp", {"White Limit=92", "Black Limit=4", "Clamp to Limits=on"}},
                    {"scope", {"Black Level=8", "White Level=92", "Calibration Scope=on"}}}),
       {"The GPU scales the warning icons linearly where the CPU resizes them cubically, draws "
        "them over the calibration waveform where the CPU copies the waveform over them, and "
        "its waveform shows the warning paint.",
        {"Enable Detection=off", "Calibration Scope=off"}}},
      {"Video Tuneup Plus",
       WithPresets(effects, "Video Tuneup Plus",
                   {{"default", {}},
                    {"vectorscope", {"Video Scopes=Vector (color)"}},
                    {"waveform", {"Video Scopes=Waveform"}},
                    {"histogram", {"Video Scopes=Histogram"}},
                    {"all-three", {"Video Scopes=All Three"}},
                    {"contrast-saturation-hue",
                     {"Contrast=15", "Contrast Center=-40", "Saturation=25", "Hue=12"}}}),
       {"A single scope box lies flush with the corner of the frame on the GPU, 5 pixels in "
        "on the CPU, and the GPU stretches it in one linear step where the CPU scales twice "
        "with cubic interpolation; on these top-down frames the CPU's panel of all three is "
        "the vertical mirror of the GPU's, each scope upright.",
        {"Video Scopes=None"}}},
      // The composites, each mask beside the result: Quick Pixelator offers no view of its
      // mask, which its mask view shows.
      {"Detail by Chroma",
       WithPresets(effects, "Detail by Chroma", {{"default", {}}, {"mask", {"Show Mask=on"}}})},
      {"Detail by Luma", WithPresets(effects, "Detail by Luma",
                                     {{"default", {}},
                                      {"highlight-mask", {"Show Mask=Highlight Mask"}},
                                      {"shadow-mask", {"Show Mask=Shadow Mask"}}})},
      {"Quick Pixelator", WithPresets(effects, "Quick Pixelator", {{"default", {}}})},
      {"Quick Pixelator mask", WithPresets(effects, "Quick Pixelator mask", {{"default", {}}})},
      // Keyed, so that the transparent layer shows where the backdrop was.
      {"Gradient Fill Pro",
       WithPresets(effects, "Gradient Fill Pro", {{"default", {}}}),
       {"The GPU blurs the drop shadow with a box, where the CPU uses a tent. Where the "
        "transparent layer adds less than one step of alpha (\"Reset to None\" over the soft "
        "edges of the key), the CPU's 8-bit merge lifts the colour above both layers' while the "
        "GPU merges the layers' whole steps.",
        {"Blur=0"}},
       "Chroma Key",
       {"Color=#1EB234"}},
  };
}

// Returns the process's exit status: 1 at the first frame that cannot be saved, else 0. A folder
// that already exists is no error.
int DrawSamples(const std::filesystem::path& folder) {
  std::filesystem::create_directories(folder);
  for (const SampleFrame& sample : DrawSampleFrames())
    if (!Save(folder / (sample.name + ".png"), sample.frame)) return 1;
  return 0;
}

// source, or source through the effect named keyer with its settings, on the CPU.
bool KeyedBy(const char* keyer, const std::vector<std::string>& settings, const Frame& source,
             Frame* out) {
  // The result takes the source's format and row order, so it can stand in for the source in later
  // renders. Render reads its samples as BGRA8, which the copy below relies on with its 4 bytes to
  // a pixel.
  out->Allocate(source.width(), source.height(), source.format(), source.order());
  const HostFrame in = source.ToHostFrame();
  HostFrame to = out->ToHostFrame();
  if (keyer == nullptr) {
    // Copied row by row through PictureRow, so the two frames' row lengths in memory need not
    // agree.
    for (int32_t y = 0; y < source.height(); ++y)
      std::copy_n(source.PictureRow(y), 4 * source.width(), out->PictureRow(y));
    return true;
  }
  // The keyer is looked up among the built-in effects alone; one from the plug-in would not be
  // found and would end in the message below.
  const BuiltinEffectEntry* entry = FindBuiltinEffect(keyer);
  const ComPtr<IVideoGPUEffect> effect(
      entry != nullptr ? GlobalEffectFactory().CreateEffect(entry->library, entry->name) : nullptr);
  const ComPtr<VideoHost> video_host(new VideoHost());
  const FrameInfo info = StillFrameInfo();
  std::string error;
  if (effect) {
    ParameterSet parameters(effect.get());
    // Stops at the first assignment that is refused. The text left in error is what carries that
    // failure to the test after this block.
    for (const std::string& assignment : settings)
      if (!parameters.SetAssignment(assignment, &error)) break;
    video_host->SetParamValues(parameters.values());
  }
  // The order matters: a missing effect must be caught before ProcessFrame is called through it,
  // and a refused assignment must keep the frame from being keyed with half its settings.
  if (effect && error.empty() && effect->ProcessFrame(video_host.get(), &in, nullptr, &to, &info))
    return true;
  std::fprintf(stderr, "gallery: cannot key the sample frames with %s\n", keyer);
  return false;
}

// The values of a setting: the defaults with the setting's assignments, its preset over
// them, and the extra assignments over both; false with the reason in *error.
bool ValuesOf(IVideoGPUEffect* effect, const Setting& setting,
              const std::vector<std::string>& extra, std::vector<ParamValue>* values,
              std::string* error) {
  // Values are built in layers. For a Paper Collage preset with the extras "Rounding=0" and
  // "Distance=0", the defaults come first, the preset then writes over them, and the extras
  // replace just those two.
  ParameterSet parameters(effect);
  for (const std::string& assignment : setting.assignments)
    if (!parameters.SetAssignment(assignment, error)) return false;
  *values = parameters.values();
  // The test of the preset sits in the loop's condition, so with -1 the body never runs. Preset
  // values go straight into each payload, and the type chosen by the ParameterSet stays.
  for (size_t k = 0; setting.preset >= 0 && k < values->size(); ++k)
    effect->GetPresetValue(setting.preset, static_cast<uint32_t>(k), &(*values)[k].payload);
  // A second set that parses the extras. It starts at the defaults, so copying it whole would undo
  // the setting and its preset; hence only the parameter named by each assignment is copied
  // across.
  ParameterSet over(effect);
  for (const std::string& assignment : extra) {
    if (!over.SetAssignment(assignment, error)) return false;
    // "Feather=0" gives "Feather". The extras must use the name that ParamName gives; an
    // assignment that reached its parameter another way would be parsed but not copied.
    const std::string name = assignment.substr(0, assignment.find('='));
    for (size_t k = 0; k < over.infos().size() && k < values->size(); ++k)
      if (ParamName(over.infos()[k]) == name) (*values)[k] = over.values()[k];
  }
  return true;
}

// One setting over one source on both paths, and how far they lie apart.
struct Paths {
  // The difference frame is filled by RenderPaths and is worth saving only when gpu_ok is set.
  Frame cpu, gpu, difference;
  double cpu_ms = 0;
  double gpu_ms = 0;
  bool gpu_ok = false;
  // Holds the reason when the GPU path gave no picture. Render prints it and also passes it to
  // HostRendersOnCPU to decide what the GPU column shows.
  std::string gpu_error;
  Comparison comparison;
};

// Runs one set of values over one source on the CPU and then, if there is a session, on the GPU.
// Failures are reported through out and standard error, not by a return value, so the caller has
// to look at gpu_ok. The stem is used for messages here; saving is left to the caller.
void RenderPaths(const EffectSource& effects, const char* name,
                 const std::vector<ParamValue>& values, const Frame& source, GPUSession* session,
                 const std::string& no_gpu, const std::string& stem, Paths* out) {
  const FrameInfo info = StillFrameInfo();
  // Effect and host are new on each call, so the render with the stages off starts from the same
  // state as the one with them on.
  const ComPtr<IVideoGPUEffect> effect = effects.Create(name);
  const ComPtr<VideoHost> video_host(new VideoHost());
  video_host->SetParamValues(values);
  // Both frames are allocated even when no GPU path will run, because Compare at the end reads
  // both.
  out->cpu.Allocate(source.width(), source.height(), kFormatBGRA8, RowOrder::kTopDown);
  out->gpu.Allocate(source.width(), source.height(), kFormatBGRA8, RowOrder::kTopDown);
  const HostFrame in = source.ToHostFrame();
  HostFrame to = out->cpu.ToHostFrame();
  const auto cpu_start = std::chrono::steady_clock::now();
  // The effect is tested first, so a null one counts as a failed CPU path and is not called.
  const bool cpu_ok = effect && effect->ProcessFrame(video_host.get(), &in, nullptr, &to, &info);
  out->cpu_ms = Milliseconds(std::chrono::steady_clock::now() - cpu_start);
  if (!cpu_ok) std::fprintf(stderr, "gallery: %s: the CPU path failed\n", stem.c_str());
  if (session != nullptr && effect) {
    // Offered once the CPU path is done, so that path runs on a host without GPU services, and
    // withdrawn after the GPU render.
    video_host->Offer(IID_IVideoGPUHost, &session->services());
    const auto gpu_start = std::chrono::steady_clock::now();
    out->gpu_ok =
        session->Render(effect.get(), video_host.get(), source, &out->gpu, info, &out->gpu_error);
    out->gpu_ms = Milliseconds(std::chrono::steady_clock::now() - gpu_start);
    video_host->Offer<IUnknown>(IID_IVideoGPUHost, nullptr);
  } else {
    // There was no GPU attempt, so the reason that session creation gave is handed on as this
    // render's error.
    out->gpu_error = no_gpu;
  }
  // Render reads the figures of the main comparison only after checking that the GPU path
  // succeeded.
  out->comparison = Compare(out->cpu, out->gpu, &out->difference);
}

// Whether every assignment of part is among those of the setting.
bool Contains(const Setting& setting, const std::vector<std::string>& part) {
  // A preset replaces every value, so a preset setting never counts as leaving the stages off and
  // gets its second render. Without a preset, each assignment of part must be found: {"Shrink=0",
  // "Soften=0"} is not contained in a setting that has only "Shrink=0".
  return setting.preset < 0 && std::all_of(part.begin(), part.end(), [&](const std::string& a) {
           return std::find(setting.assignments.begin(), setting.assignments.end(), a) !=
                  setting.assignments.end();
         });
}

// Puts spaces between the assignments and none at the ends: "Shrink=0 Soften=0". An empty list
// gives an empty string.
std::string Joined(const std::vector<std::string>& assignments) {
  std::string text;
  for (const std::string& a : assignments) text += (text.empty() ? "" : " ") + a;
  return text;
}

// Returns the process's exit status. An effect that cannot be created is skipped, and a GPU path
// that fails is noted in its row, but a sample that cannot be read, a setting that is refused or a
// picture that cannot be saved ends the run with 1. Pictures written up to then stay in the
// folder, while the index is written last.
int Render(const std::filesystem::path& samples, const std::filesystem::path& out) {
  std::filesystem::create_directories(out);
  std::vector<SampleFrame> frames;
  // Each name is the file's name in the samples folder and also the last part of the stem of the
  // pictures made from it.
  for (const char* name : {"studio", "chart"}) {
    SampleFrame sample{name, Frame()};
    std::string error;
    const std::string path = (samples / (std::string(name) + ".png")).string();
    // Read in the format and row order that RenderPaths gives its own frames.
    if (!ReadPng(path, kFormatBGRA8, RowOrder::kTopDown, &sample.frame, &error)) {
      std::fprintf(stderr, "gallery: %s\n", error.c_str());
      return 1;
    }
    frames.push_back(std::move(sample));
  }
  std::string gpu_error;
  // A null session is no failure: the gallery goes on with the CPU path, and gpu_error is kept for
  // the whole run as the text shown in place of each GPU result.
  const std::unique_ptr<GPUSession> session = GPUSession::Create(&gpu_error);
  if (session == nullptr) std::fprintf(stderr, "gallery: no GPU path: %s\n", gpu_error.c_str());

  // The head and the front page come before the sections, which fill the front page.
  std::ostringstream head, page;
  // Filled as the pictures are saved and written between the head and the sections, which is why
  // the sections are gathered in a string stream first.
  FrontPage front;
  head << "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>Effect gallery</title>"
          "<style>body{font-family:sans-serif}img{width:320px;background:"
          "repeating-conic-gradient(#bbb 0 25%,#eee 0 50%) 0 0/16px 16px}"
          "td{vertical-align:top;padding:4px}</style></head><body>\n<h1>Effect gallery</h1>\n"
          "<p>Each row: the CPU path, the GPU path and their difference (scaled by 8), over "
          "the sample frames in format 0. Times are one frame at 480 &times; 270; the GPU "
          "time includes the upload, the program compilation and the read-back. Where an "
          "effect's GPU path computes a stage otherwise than its CPU path by design, its rows "
          "say why and show the agreement with those stages switched off beside the "
          "difference measured with them on.</p>\n";
  EffectSource effects;
  // Entries below already creates effects to list their presets, so the source has to be open
  // here.
  if (!effects.Open()) return 1;
  for (const GalleryEntry& entry : Entries(effects)) {
    // A trial creation, dropped at once, so that an effect that is not available leaves no empty
    // section on the page.
    if (!effects.Create(entry.effect)) continue;
    page << SectionHeading(entry.effect) << "<table>\n";
    // Keyed once for the entry and shared by its settings, so both paths of each setting start
    // from the same pixels.
    std::vector<SampleFrame> sources;
    for (const SampleFrame& sample : frames) {
      SampleFrame source{sample.name, Frame()};
      if (!KeyedBy(entry.keyed_by, entry.key_settings, sample.frame, &source.frame)) return 1;
      sources.push_back(std::move(source));
    }
    if (entry.keyed_by != nullptr) {
      std::string settings;
      for (const std::string& a : entry.key_settings) settings += " " + a;
      page << "<p>Over the sample frames keyed by " << Escape(entry.keyed_by) << Escape(settings)
           << ".</p>\n";
    }
    const Difference& difference = entry.difference;
    for (const Setting& setting : entry.settings) {
      for (const SampleFrame& sample : sources) {
        // Used to build the values from the effect's parameters and presets; RenderPaths creates
        // its own object for each render.
        const ComPtr<IVideoGPUEffect> effect = effects.Create(entry.effect);
        if (!effect) return 1;
        // "Chroma Key" with "no-shrink-soften" over "studio" gives
        // "chroma-key-no-shrink-soften-studio", which the endings -cpu, -gpu and -diff complete.
        const std::string stem =
            FileStem(entry.effect) + "-" + FileStem(setting.name) + "-" + sample.name;
        std::vector<ParamValue> values, off_values;
        std::string error;
        // The agreement with the stages that differ by design switched off, where the
        // setting does not already leave them off.
        const bool switch_off =
            !difference.switched_off.empty() && !Contains(setting, difference.switched_off);
        // The off values are built from the same setting with the switched-off list laid over it,
        // and only when a second render is wanted.
        if (!ValuesOf(effect.get(), setting, {}, &values, &error) ||
            (switch_off &&
             !ValuesOf(effect.get(), setting, difference.switched_off, &off_values, &error))) {
          std::fprintf(stderr, "gallery: %s: %s\n", entry.effect, error.c_str());
          return 1;
        }
        // Without a second render, off keeps its initial state with gpu_ok false. Its pictures are
        // never saved; just its figures reach the page and the console.
        Paths on, off;
        RenderPaths(effects, entry.effect, values, sample.frame, session.get(), gpu_error, stem,
                    &on);
        if (switch_off)
          RenderPaths(effects, entry.effect, off_values, sample.frame, session.get(), gpu_error,
                      stem, &off);
        // The CPU picture has to be saved first, because front.Add reads that file back to make
        // the thumbnail. Later calls for the same effect change nothing, so the thumbnail shows
        // the entry's first setting over the first sample.
        if (!Save(out / (stem + "-cpu.png"), on.cpu) ||
            (on.gpu_ok && (!Save(out / (stem + "-gpu.png"), on.gpu) ||
                           !Save(out / (stem + "-diff.png"), on.difference))) ||
            !front.Add(entry.effect, out / (stem + "-cpu.png"))) {
          return 1;
        }
        const std::string parameters =
            setting.assignments.empty() ? "defaults" : Joined(setting.assignments);
        page << "<tr><td><b>" << Escape(setting.name) << "</b> on " << sample.name << "<br>"
             << Escape(parameters) << "<br>CPU " << on.cpu_ms << " ms";
        if (on.gpu_ok) {
          page << "<br>GPU " << on.gpu_ms << " ms<br>largest CPU/GPU difference "
               << on.comparison.max_difference << "/255<br>" << on.comparison.within_2
               << " % of samples within 2/255";
          // Needs the second render to have succeeded as well, as its figures would otherwise
          // compare against no GPU picture.
          if (switch_off && off.gpu_ok) {
            page << "<br>with " << Escape(Joined(difference.switched_off))
                 << " (the stages that differ by design off): largest difference "
                 << off.comparison.max_difference << "/255, " << off.comparison.within_2
                 << " % within 2/255";
          }
          if (switch_off && difference.reason != nullptr)
            page << "<br><i>" << Escape(difference.reason) << "</i>";
        } else {
          page << "<br>GPU: " << Escape(on.gpu_error);
          // For such an error the CPU picture is what a host would show, so it is repeated in the
          // GPU column below, with no difference picture after it.
          if (HostRendersOnCPU(on.gpu_error))
            page << "; a host renders it on the CPU, as the GPU column shows";
        }
        page << "</td><td><img src=\"" << stem << "-cpu.png\" alt=\"CPU\"></td>";
        if (on.gpu_ok) {
          page << "<td><img src=\"" << stem << "-gpu.png\" alt=\"GPU\"></td><td><img src=\"" << stem
               << "-diff.png\" alt=\"difference\"></td>";
        } else if (HostRendersOnCPU(on.gpu_error)) {
          page << "<td><img src=\"" << stem << "-cpu.png\" alt=\"GPU: rendered on the CPU\"></td>";
        }
        page << "</tr>\n";
        // The page's row is already closed here, so the continue below skips just the rest of the
        // console line.
        if (!on.gpu_ok) {
          std::printf("%-44s CPU %7.2f ms  GPU: %s\n", stem.c_str(), on.cpu_ms,
                      on.gpu_error.c_str());
          continue;
        }
        // Leaves the line open, so that the figures with the stages off can follow on it; the
        // newline is printed after them.
        std::printf("%-44s CPU %7.2f ms  GPU %7.2f ms  max diff %3d/255  %6.2f %% within 2/255",
                    stem.c_str(), on.cpu_ms, on.gpu_ms, on.comparison.max_difference,
                    on.comparison.within_2);
        if (switch_off)
          std::printf("  | off: %3d/255  %6.2f %%", off.comparison.max_difference,
                      off.comparison.within_2);
        std::printf("\n");
      }
    }
    page << "</table>\n";
  }
  // Takes the samples as they were read, not the keyed copies. It is not given the front page, so
  // this section gets no thumbnail there.
  if (!AppendScopeSection(frames, session.get(), out, page)) return 1;
  // Adds its effects to the front page after the still ones, matching the order of the sections.
  if (!RenderClipStrips(frames, session.get(), out, page, &front)) return 1;
  page << "</body></html>\n";
  // Opened only now that all the sections are complete, so a run that stopped earlier leaves an
  // existing index as it was.
  std::ofstream index(out / "index.html");
  index << head.str();
  // The thumbnails' links point to anchors in the sections written next, so the order in the
  // document is head, front page, sections.
  front.Write(index);
  index << page.str();
  // An open that failed leaves the stream in a failed state that the writes above do not clear, so
  // one test here covers it.
  return index ? 0 : 1;
}

}  // namespace
}  // namespace host::gallery

int main(int argc, char** argv) {
  // The program's own name is dropped, so "samples DIR" has size 2 and "render SAMPLES OUT" has
  // size 3.
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() == 2 && args[0] == "samples") return host::gallery::DrawSamples(args[1]);
  if (args.size() == 3 && args[0] == "render") return host::gallery::Render(args[1], args[2]);
  std::fprintf(stderr, "usage: kestrova7-gallery samples DIR | render SAMPLES OUT\n");
  // Status 2 marks a wrong command line, apart from the 1 that both commands return when the work
  // itself fails.
  return 2;
}
