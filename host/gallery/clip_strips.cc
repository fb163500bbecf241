/*
 * Renders animated effects at chosen moments of a short clip and writes the pictures and the HTML
 * rows that show them. RenderClipStrips walks the table from Entries(), turns each setting into
 * parameter values and has RenderFrame run both paths for each moment. The Rendered cells carry
 * the file stems, so StripRow must build image names the way RenderFrame saved them. The header
 * row is written while the frames render; the picture rows follow once the cells are collected, in
 * the same column order.
 */
#include "host/gallery/clip_strips.h"

#include <chrono>
#include <cstdio>
#include <string>

#include "host/gallery/gallery_page.h"
#include "host/parameters.h"
#include "host/plugin_library.h"
#include "host/video_host.h"

namespace host::gallery {
namespace {

// A null preset means the effect's defaults. The name goes through FileStem into the image names,
// so two settings of one entry whose names differ only in case or punctuation would overwrite each
// other's pictures.
struct ClipSetting {
  std::string name;
  const char* preset;
  std::vector<std::string> assignments;  // NAME=VALUE in the panel's units, after the preset
};

// Entries() fills this by position, so reordering the fields changes the meaning of its
// initialisers: "Flying PiP" passes false, true and a text for overview, layer and difference.
struct ClipEntry {
  const char* effect;
  std::vector<ClipSetting> settings;
  // With a "Set Up View" overview after the strip.
  bool overview = true;
  // A layer with transparency, shown over a checkerboard.
  bool layer = false;
  // Why the two paths differ where they are meant to; a setting with that stage off
  // shows the agreement without it.
  const char* difference = nullptr;
};

// "Flying PiP" at its defaults and at each preset, with the preset's own holds.
std::vector<ClipSetting> PipSettings() {
  std::vector<ClipSetting> settings = {{"defaults", nullptr, {}},
                                       {"defaults-no-outline", nullptr, {"Width=0"}}};
  // The preset's name doubles as the setting's name, so "Ease In" is applied under that name and
  // saved under "ease-in". A name the effect does not accept makes ApplyPreset fail, which ends
  // the whole run.
  for (const char* preset :
       {"Ease In", "Fall Away", "Fall In", "Fall Left", "Fall Right", "Fly from Corner",
        "Grow Fast", "Grow from Bottom", "Grow from Top", "Headline News", "Left Falling",
        "Reset to None", "Rotate In", "Slow Down Left", "Slow Down Right", "Top Left", "Top Right",
        "Traverse Bottom", "Traverse Top"}) {
    settings.push_back({preset, preset, {}});
  }
  return settings;
}

// Holds of half a second (the sliders show tenths of the clip's unit of time).
std::vector<ClipEntry> Entries() {
  // Half a second puts the strip's frame at 0.25 inside the start hold and, as the clip ends at
  // 4.0, its frame at 3.75 inside the end hold, which runs from 3.5 to 4.0.
  const std::vector<std::string> holds = {"Start Hold=0.5", "End Hold=0.5"};
  return {
      {"Auto Pan",
       {{"rotate-big", "Rotate Big", holds},
        {"swoop-down", "Swoop Down", holds},
        {"opposite-corners", "Opposite Corners", holds},
        {"twist-in", "Twist In", {"Start Hold=0.5"}}}},
      {"Flying PiP", PipSettings(), false, true,
       "The GPU draws the outline with the pass library's box filters and box-blurs the drop "
       "shadow, where the CPU uses its own outline and a tent blur; \"defaults-no-outline\" "
       "shows the picture alone."},
  };
}

// The times in kStrip are written for this duration: 2.0 must stay exactly half of it, since the
// front page's picture is picked by that equality, and 4.0 must stay the end.
constexpr double kDuration = 4.0;
constexpr double kRate = 25.0;

// The label serves twice: as the column heading, and through FileStem as the last part of the
// image name, so "start hold" becomes "start-hold". Labels must stay distinct after that change.
struct StripFrame {
  const char* label;
  double time;
};
constexpr StripFrame kStrip[] = {
    {"start", 0.0}, {"start hold", 0.25}, {"middle", 2.0}, {"end hold", 3.75}, {"end", 4.0},
};

FrameInfo ClipInfo(double time) {
  FrameInfo info = StillFrameInfo();
  info.flags |= kFrameRateValid;
  info.frame_rate = kRate;
  info.time = time;
  info.duration = kDuration;
  info.progress = time / kDuration;
  return info;
}

// One column of the strip. The stem has no "-cpu.png" or "-gpu.png" ending; gpu_ok stays false
// when there is no session and decides whether a GPU picture is saved and linked.
struct Rendered {
  std::string stem;
  bool gpu_ok = false;
  double cpu_ms = 0, gpu_ms = 0;
  Comparison comparison;
};

// frame (8-bit, straight alpha) over a grey checkerboard of 8-pixel squares, opaque.
Frame OverCheckerboard(const Frame& frame) {
  Frame out;
  out.Allocate(frame.width(), frame.height(), kFormatBGRA8, RowOrder::kTopDown);
  for (int32_t y = 0; y < frame.height(); ++y) {
    const uint8_t* in = frame.PictureRow(y);
    uint8_t* to = out.PictureRow(y);
    for (int32_t x = 0; x < frame.width(); ++x) {
      // Adding the column and row square numbers makes neighbours alternate: (0,0) gives 120,
      // (8,0) gives 200 and (8,8) gives 120 again.
      const int board = ((x / 8 + y / 8) % 2) != 0 ? 200 : 120;
      // The weights alpha and 255 - alpha sum to 255, so the mix cannot leave 0..255. A value of
      // 255 at alpha 128 over 120 gives (255 * 128 + 120 * 127) / 255 = 187, rounded down.
      const int alpha = in[4 * x + 3];
      for (int c = 0; c < 3; ++c)
        to[4 * x + c] = static_cast<uint8_t>((in[4 * x + c] * alpha + board * (255 - alpha)) / 255);
      to[4 * x + 3] = 255;
    }
  }
  return out;
}

// One frame of the clip on both paths, saved as STEM-cpu.png and STEM-gpu.png (over a
// checkerboard for a layer).
bool RenderFrame(IVideoGPUEffect* effect, const std::vector<ParamValue>& values,
                 const Frame& source, const FrameInfo& info, GPUSession* session,
                 const std::filesystem::path& out, bool layer, Rendered* cell) {
  // A new host for each frame, so neither parameter values nor offered services carry over from an
  // earlier render.
  const ComPtr<VideoHost> video_host(new VideoHost());
  video_host->SetParamValues(values);
  Frame cpu, gpu;
  // Both frames get the source's size, one format and one row order, because Compare walks them
  // byte by byte in step.
  cpu.Allocate(source.width(), source.height(), kFormatBGRA8, RowOrder::kTopDown);
  gpu.Allocate(source.width(), source.height(), kFormatBGRA8, RowOrder::kTopDown);
  const HostFrame in = source.ToHostFrame();
  HostFrame to = cpu.ToHostFrame();
  const auto cpu_start = std::chrono::steady_clock::now();
  // A failing path is reported on standard error but does not end the run; the return value tells
  // only whether the pictures were saved.
  if (!effect->ProcessFrame(video_host.get(), &in, nullptr, &to, &info))
    std::fprintf(stderr, "gallery: %s: the CPU path failed\n", cell->stem.c_str());
  cell->cpu_ms = Milliseconds(std::chrono::steady_clock::now() - cpu_start);
  if (session != nullptr) {
    std::string error;
    // The GPU services are offered after the CPU path has run and its time has been taken, so
    // ProcessFrame above runs without them.
    video_host->Offer(IID_IVideoGPUHost, &session->services());
    const auto gpu_start = std::chrono::steady_clock::now();
    cell->gpu_ok = session->Render(effect, video_host.get(), source, &gpu, info, &error);
    cell->gpu_ms = Milliseconds(std::chrono::steady_clock::now() - gpu_start);
    // Withdraws the services again. The template argument is spelled out because nullptr gives the
    // compiler no interface type to deduce.
    video_host->Offer<IUnknown>(IID_IVideoGPUHost, nullptr);
    if (!cell->gpu_ok) std::fprintf(stderr, "gallery: %s: %s\n", cell->stem.c_str(), error.c_str());
  }
  // Compare needs a frame to draw the difference into, but the strips show numbers alone, so this
  // one is dropped.
  Frame difference;
  cell->comparison = Compare(cpu, gpu, &difference);
  // A layer is saved over the checkerboard; the comparison above is of the layers.
  auto save = [&](const char* path, const Frame& frame) {
    const std::filesystem::path file = out / (cell->stem + path);
    return layer ? Save(file, OverCheckerboard(frame)) : Save(file, frame);
  };
  // The GPU picture is written just when that path succeeded; StripRow tests the same flag, so the
  // page links no picture that was not saved.
  return save("-cpu.png", cpu) && (!cell->gpu_ok || save("-gpu.png", gpu));
}

// One table row of images: the strip on one path and the overview at its end.
void StripRow(std::ostream& page, const char* path, const std::vector<Rendered>& cells, bool gpu) {
  page << "<tr><td>" << path << "</td>";
  for (const Rendered& cell : cells) {
    // The cell is written even when it has no picture, so the later columns stay under their
    // headings.
    page << "<td>";
    if (!gpu || cell.gpu_ok)
      page << "<img src=\"" << cell.stem << (gpu ? "-gpu" : "-cpu") << ".png\" alt=\"" << path
           << "\">";
    page << "</td>";
  }
  page << "</tr>\n";
}

}  // namespace

bool RenderClipStrips(const std::vector<SampleFrame>& samples, GPUSession* session,
                      const std::filesystem::path& out, std::ostream& page, FrontPage* front) {
  std::string error;
  // Declared before the library and the effects: locals are destroyed in reverse order, so those
  // interfaces are released while the plug-in object still exists.
  const std::unique_ptr<PluginLibrary> plugin = PluginLibrary::Open("", &error);
  if (plugin == nullptr) {
    std::fprintf(stderr, "gallery: %s\n", error.c_str());
    return false;
  }
  const ComPtr<IEffectLibrary> library = plugin->CreateLibrary();
  if (!library) return false;
  page << "<h1>Animated effects</h1>\n<p>Through the plug-in as a host loads it: frames of a "
       << kDuration << "-second clip at " << kRate
       << " frames per second, on the CPU (upper row) and the GPU (lower row), with the "
          "&quot;Set Up View&quot; overview (start view blue, end view red) last where the effect "
          "has one; layers with transparency are shown over a grey checkerboard.</p>\n";
  for (const ClipEntry& entry : Entries()) {
    std::vector<std::string> names;
    const ComPtr<IVideoGPUEffect> effect = FindEffect(library.get(), entry.effect, &names);
    // An effect the library does not offer is left out before its heading is written, without
    // failing the run.
    if (!effect) continue;
    page << SectionHeading(entry.effect);
    if (entry.difference != nullptr) page << "<p>" << Escape(entry.difference) << "</p>\n";
    for (const ClipSetting& setting : entry.settings) {
      // A new set for each setting, so nothing of the previous one remains. The preset goes first
      // and the assignments after it, so "Start Hold=0.5" wins over the preset's own hold.
      ParameterSet parameters(effect.get());
      if (setting.preset != nullptr &&
          !parameters.ApplyPreset(effect.get(), setting.preset, &error)) {
        std::fprintf(stderr, "gallery: %s: %s\n", entry.effect, error.c_str());
        return false;
      }
      for (const std::string& assignment : setting.assignments) {
        if (!parameters.SetAssignment(assignment, &error)) {
          std::fprintf(stderr, "gallery: %s: %s\n", entry.effect, error.c_str());
          return false;
        }
      }
      // Copied after the preset and the assignments, so the overview shows the same move and
      // differs in "Set Up View" alone.
      ParameterSet overview = parameters;
      if (entry.overview && !overview.Set("Set Up View", "on", &error)) return false;
      std::string settings =
          setting.preset != nullptr ? std::string("preset ") + setting.preset : "defaults";
      // Gives a line such as "preset Rotate Big, Start Hold=0.5, End Hold=0.5".
      for (const std::string& a : setting.assignments) settings += ", " + a;
      for (const SampleFrame& sample : samples) {
        // Auto Pan's "rotate-big" over the sample "studio" gives "auto-pan-rotate-big-studio"; the
        // frame's label and the path's ending follow.
        const std::string stem =
            FileStem(entry.effect) + "-" + FileStem(setting.name) + "-" + sample.name;
        std::vector<Rendered> cells;
        // Opens the heading row with an empty cell above the column of path names; the loops below
        // add one heading for each picture.
        page << "<p><b>" << Escape(setting.name) << "</b> on " << sample.name << ": "
             << Escape(settings) << "</p>\n<table>\n<tr><td></td>";
        // The picture must be saved before front->Add, which reads it back from disk. Add ignores
        // an effect it already lists, so the thumbnail comes from the first setting over the first
        // sample.
        for (const StripFrame& frame : kStrip) {
          Rendered cell;
          cell.stem = stem + "-" + FileStem(frame.label);
          if (!RenderFrame(effect.get(), parameters.values(), sample.frame, ClipInfo(frame.time),
                           session, out, entry.layer, &cell)) {
            return false;
          }
          // The middle of the move stands for the effect on the front page.
          if (frame.time == kDuration / 2 &&
              !front->Add(entry.effect, out / (cell.stem + "-cpu.png"))) {
            return false;
          }
          page << "<td>" << frame.label << " (t = " << frame.time << ")<br>largest difference "
               << cell.comparison.max_difference << "/255, " << cell.comparison.within_2
               << " % within 2/255</td>";
          std::printf("%-48s CPU %7.2f ms  GPU %7.2f ms  max diff %3d/255  %6.2f %% within 2/255\n",
                      cell.stem.c_str(), cell.cpu_ms, cell.gpu_ms, cell.comparison.max_difference,
                      cell.comparison.within_2);
          cells.push_back(cell);
        }
        if (entry.overview) {
          // The overview is a still view, rendered at time 0 and saved as it is, without the
          // checkerboard. As the last cell it lands under the last heading in both rows.
          Rendered view;
          view.stem = stem + "-set-up-view";
          if (!RenderFrame(effect.get(), overview.values(), sample.frame, ClipInfo(0.0), session,
                           out, false, &view)) {
            return false;
          }
          page << "<td>Set Up View</td>";
          cells.push_back(view);
        }
        page << "</tr>\n";
        StripRow(page, "CPU", cells, false);
        if (session != nullptr) StripRow(page, "GPU", cells, true);
        page << "</table>\n";
      }
    }
  }
  return true;
}

}  // namespace host::gallery
