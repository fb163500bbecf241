/*
 * Renders the effects listed in Entries over each sample frame, once per setting, and writes
 * timings, images and CPU/GPU differences as one HTML table per effect. RenderStillEffects finds
 * each effect by name in the loaded plug-in and lines up its settings: the defaults, the entry's
 * own, then the effect's presets. RenderBothPaths fills a cell for each setting and sample, which
 * becomes a table row and a console line. A refused assignment or a failed rendering ends the
 * whole run.
 */
#include "host/gallery/still_effects.h"

#include <cstdio>
#include <string>

#include "host/gallery/gallery_page.h"
#include "host/parameters.h"

namespace host::gallery {
namespace {

struct StillSetting {
  std::string name;
  std::vector<std::string> assignments;  // NAME=VALUE in the panel's units
};

// The effect name serves three ends: the lookup in the plug-in, the heading on the page and the
// start of each file name.
struct StillEntry {
  const char* effect;
  std::vector<StillSetting> settings;  // after the defaults, before the presets
  // Why the two paths differ where they do by design.
  const char* note;
};

std::vector<StillEntry> Entries() {
  return {
      {"Video Tuneup Plus",
       {{"vectorscope", {"Video Scopes=Vector (color)"}},
        {"waveform", {"Video Scopes=Waveform"}},
        {"histogram", {"Video Scopes=Histogram"}},
        {"all-three", {"Video Scopes=All Three"}},
        {"contrast-saturation-hue",
         {"Contrast=15", "Contrast Center=-40", "Saturation=25", "Hue=12"}}},
       "The colour twist agrees within a level. A single scope box stands 5 pixels in from "
       "the corner on the CPU and flush in it on the GPU, which stretches it with linear "
       "filtering where the CPU scales twice with cubic interpolation; on these top-down "
       "frames the CPU's panel of all three is the vertical mirror of the GPU's, each scope "
       "upright."},
  };
}

}  // namespace

bool RenderStillEffects(const std::vector<SampleFrame>& samples, GPUSession* session,
                        const std::filesystem::path& out, std::ostream& page) {
  std::string error;
  // Declared outside the loop so that the plug-in outlives every effect taken from its library.
  LoadedPlugin loaded;
  if (!LoadPlugin(&loaded)) return false;
  const ComPtr<IEffectLibrary>& library = loaded.library;
  page << "<h1>Host-visible effects</h1>\n<p>Through the plug-in as a host loads it: the "
          "CPU path, the GPU path and their difference (scaled by 8).</p>\n";
  const FrameInfo info = StillFrameInfo();
  for (const StillEntry& entry : Entries()) {
    const ComPtr<IVideoGPUEffect> effect = FindEffect(library.get(), entry.effect, nullptr);
    // An effect that is not found leaves no heading or table and does not count as a failure.
    if (!effect) continue;
    page << "<h2>" << Escape(entry.effect) << "</h2>\n<p>" << Escape(entry.note)
         << "</p>\n<table>\n";
    std::vector<StillSetting> settings = {{"default", {}}};
    settings.insert(settings.end(), entry.settings.begin(), entry.settings.end());
    // Settings from this index on are presets. With the default and five settings of its own, an
    // effect has 6 here, so index 6 is preset 0 and index 7 is preset 1.
    const size_t presets_from = settings.size();
    // The number of presets is not asked for: the first null name ends the list.
    for (int p = 0; const char* name = effect->GetPresetName(p); ++p)
      settings.push_back({std::string("preset-") + name, {}});
    for (size_t i = 0; i < settings.size(); ++i) {
      const StillSetting& setting = settings[i];
      // A new set for each setting, so no value carries over from the one before.
      ParameterSet parameters(effect.get());
      const bool preset = i >= presets_from;
      if (preset) parameters.ApplyPreset(effect.get(), static_cast<uint32_t>(i - presets_from));
      std::string described = preset ? "preset" : "";
      for (const std::string& assignment : setting.assignments) {
        if (!parameters.SetAssignment(assignment, &error)) {
          std::fprintf(stderr, "gallery: %s: %s\n", entry.effect, error.c_str());
          return false;
        }
        described += assignment + " ";
      }
      // Only the default setting gets here with an empty text: presets start with a word, and the
      // others have collected their assignments.
      if (described.empty()) described = "defaults";
      for (const SampleFrame& sample : samples) {
        RenderedFrame cell;
        // The image links below add -cpu.png, -gpu.png and -diff.png to this stem, so the files
        // written into out must carry the same names.
        cell.stem = FileStem(entry.effect) + "-" + FileStem(setting.name) + "-" + sample.name;
        if (!RenderBothPaths(effect.get(), parameters.values(), sample.frame, info, session, out,
                             &cell, true)) {
          return false;
        }
        page << "<tr><td><b>" << Escape(setting.name) << "</b> on " << sample.name << "<br>"
             << Escape(described) << "<br>CPU " << cell.cpu_ms << " ms";
        // The difference figures mean something only with a GPU image, so they and the two extra
        // image cells depend on gpu_ok.
        if (cell.gpu_ok) {
          page << "<br>GPU " << cell.gpu_ms << " ms<br>largest CPU/GPU difference "
               << cell.comparison.max_difference << "/255<br>" << cell.comparison.within_2
               << " % of samples within 2/255";
        }
        page << "</td><td><img src=\"" << cell.stem << "-cpu.png\" alt=\"CPU\"></td>";
        if (cell.gpu_ok) {
          page << "<td><img src=\"" << cell.stem << "-gpu.png\" alt=\"GPU\"></td><td><img src=\""
               << cell.stem << "-diff.png\" alt=\"difference\"></td>";
        }
        page << "</tr>\n";
        std::printf("%-48s CPU %7.2f ms  GPU %7.2f ms  max diff %3d/255  %6.2f %% within 2/255\n",
                    cell.stem.c_str(), cell.cpu_ms, cell.gpu_ms, cell.comparison.max_difference,
                    cell.comparison.within_2);
      }
    }
    page << "</table>\n";
  }
  return true;
}

}  // namespace host::gallery
