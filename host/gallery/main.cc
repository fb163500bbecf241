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
#include "framework/effect_factory.h"
#include "host/com_ptr.h"
#include "host/gallery/clip_strips.h"
#include "host/gallery/gallery_page.h"
#include "host/gallery/sample_frames.h"
#include "host/gallery/scope_section.h"
#include "host/gallery/still_effects.h"
#include "host/gpu/gpu_session.h"
#include "host/parameters.h"
#include "host/png_io.h"
#include "host/video_host.h"

namespace host::gallery {
namespace {

struct Setting {
  std::string name;
  std::vector<std::string> assignments;  // NAME=VALUE in the panel's units
  int preset = -1;                       // the effect's preset (-1: none), replacing every value
};

struct GalleryEntry {
  const char* effect;
  std::vector<Setting> settings;
  // An effect that works on a frame's alpha is shown over the sample frames keyed first
  // by this effect with these settings (on the CPU, the same source for both paths).
  const char* keyed_by = nullptr;
  std::vector<std::string> key_settings = {};
};

// The settings followed by one per preset of the effect, named by the preset.
std::vector<Setting> WithPresets(const char* effect, std::vector<Setting> settings) {
  const BuiltinEffectEntry* entry = FindBuiltinEffect(effect);
  const ComPtr<IVideoGPUEffect> object(entry != nullptr ? entry->create() : nullptr);
  if (!object) return settings;
  for (int p = 0; const char* name = object->GetPresetName(p); ++p)
    settings.push_back({std::string("preset-") + name, {}, p});
  return settings;
}

// Each effect at its defaults and at settings that show what it does; the settings
// without the stages whose CPU and GPU forms differ by design come first after the
// defaults, so that the page shows how far the two paths agree on the rest.
std::vector<GalleryEntry> Entries() {
  return {
      {"Chroma Key",
       {{"default", {}},
        {"no-shrink-soften", {"Shrink=0", "Soften=0"}},
        {"mask", {"Show Mask=on"}},
        {"wide-range-spill", {"Color Range=70", "Sensitivity=60", "Erase Spill=90", "Shrink=10"}}}},
      {"Garbage Matte",
       {{"default", {}},
        {"curved-feathered",
         {"Top Left=0.12,0.08", "Top Right=0.8,0.18", "Bottom Left=0.2,0.92",
          "Bottom Right=0.9,0.85", "Curve=60", "Feather=8"}},
        {"oval-inverted",
         {"Top Left=0.05,0.05", "Top Right=0.95,0.05", "Bottom Left=0.05,0.95",
          "Bottom Right=0.95,0.95", "Curve=100", "Feather=15", "Invert=on"}},
        {"mask", {"Curve=40", "Feather=5", "Show Mask=on"}}}},
      {"Luma Key",
       {{"default", {}},
        {"no-soften", {"Soften=0"}},
        {"invert-mask", {"Invert=on", "Show Mask=on", "Soften=0"}},
        {"soft-ramp", {"Threshold=45", "Contrast=40", "Soften=20"}}}},
      // Blocks of 3 pixels tile the sample frames on both paths alike; at other sizes the
      // GPU pyramid's blocks are the frame divided evenly rather than whole blocks from
      // the top-left corner.
      {"Pixelator",
       {{"default", {}},
        {"fine-blocks", {"Block Size=8.6"}},
        {"max", {"Center=0.4883721,0.4651163", "Width=100", "Height=100", "Block Size=100"}}}},
      {"Alpha Processor",
       {{"default", {}},
        {"no-grow-blur-invert", {"Grow=0", "Blur=20", "Invert=on"}},
        {"grow-premultiply", {"Grow=60", "Blur=5", "Premultiply=on"}},
        {"shrink-mask", {"Grow=-60", "Blur=0", "Test Mask=on"}}},
       "Chroma Key",
       {"Color=#1EB234", "Shrink=0", "Soften=0"}},
      {"Detail Enhancer",
       {{"default", {}},
        {"fine-full", {"Definition=10", "Strength=100"}},
        {"wide-gentle", {"Definition=90", "Strength=30"}}}},
      {"Paper Collage", WithPresets("Paper Collage", {{"default", {}}})},
      {"Touch Up", {{"default", {}}, {"painted", {"Smoothing=100"}}}},
  };
}

int DrawSamples(const std::filesystem::path& folder) {
  std::filesystem::create_directories(folder);
  for (const SampleFrame& sample : DrawSampleFrames())
    if (!Save(folder / (sample.name + ".png"), sample.frame)) return 1;
  return 0;
}

// source, or source through the effect named keyer with its settings, on the CPU.
bool KeyedBy(const char* keyer, const std::vector<std::string>& settings, const Frame& source,
             Frame* out) {
  out->Allocate(source.width(), source.height(), source.format(), source.order());
  const HostFrame in = source.ToHostFrame();
  HostFrame to = out->ToHostFrame();
  if (keyer == nullptr) {
    for (int32_t y = 0; y < source.height(); ++y)
      std::copy_n(source.PictureRow(y), 4 * source.width(), out->PictureRow(y));
    return true;
  }
  const BuiltinEffectEntry* entry = FindBuiltinEffect(keyer);
  const ComPtr<IVideoGPUEffect> effect(
      entry != nullptr ? GlobalEffectFactory().CreateEffect(entry->library, entry->name) : nullptr);
  const ComPtr<VideoHost> video_host(new VideoHost());
  const FrameInfo info = StillFrameInfo();
  std::string error;
  if (effect) {
    ParameterSet parameters(effect.get());
    for (const std::string& assignment : settings)
      if (!parameters.SetAssignment(assignment, &error)) break;
    video_host->SetParamValues(parameters.values());
  }
  if (effect && error.empty() && effect->ProcessFrame(video_host.get(), &in, nullptr, &to, &info))
    return true;
  std::fprintf(stderr, "gallery: cannot key the sample frames with %s\n", keyer);
  return false;
}

struct Cell {
  std::string stem;
  std::string parameters;
  double cpu_ms = 0;
  double gpu_ms = 0;
  std::string gpu_error;
  Comparison comparison;
};

int Render(const std::filesystem::path& samples, const std::filesystem::path& out) {
  std::filesystem::create_directories(out);
  std::vector<SampleFrame> frames;
  for (const char* name : {"studio", "chart"}) {
    SampleFrame sample{name, Frame()};
    std::string error;
    const std::string path = (samples / (std::string(name) + ".png")).string();
    if (!ReadPng(path, kFormatBGRA8, RowOrder::kTopDown, &sample.frame, &error)) {
      std::fprintf(stderr, "gallery: %s\n", error.c_str());
      return 1;
    }
    frames.push_back(std::move(sample));
  }
  std::string gpu_error;
  const std::unique_ptr<GPUSession> session = GPUSession::Create(&gpu_error);
  if (session == nullptr) std::fprintf(stderr, "gallery: no GPU path: %s\n", gpu_error.c_str());

  std::ostringstream page;
  page << "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>Effect gallery</title>"
          "<style>body{font-family:sans-serif}img{width:320px;background:"
          "repeating-conic-gradient(#bbb 0 25%,#eee 0 50%) 0 0/16px 16px}"
          "td{vertical-align:top;padding:4px}</style></head><body>\n<h1>Effect gallery</h1>\n"
          "<p>Each row: the CPU path, the GPU path and their difference (scaled by 8), over "
          "the sample frames in format 0. Times are one frame at 480 &times; 270; the GPU "
          "time includes the upload, the program compilation and the read-back.</p>\n";
  const FrameInfo info = StillFrameInfo();
  for (const GalleryEntry& entry : Entries()) {
    const BuiltinEffectEntry* effect_entry = FindBuiltinEffect(entry.effect);
    if (effect_entry == nullptr) continue;
    page << "<h2>" << Escape(entry.effect) << "</h2>\n<table>\n";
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
    for (const Setting& setting : entry.settings) {
      for (const SampleFrame& sample : sources) {
        const ComPtr<IVideoGPUEffect> effect(
            GlobalEffectFactory().CreateEffect(effect_entry->library, effect_entry->name));
        if (!effect) return 1;
        ParameterSet parameters(effect.get());
        std::string error;
        for (const std::string& assignment : setting.assignments) {
          if (!parameters.SetAssignment(assignment, &error)) {
            std::fprintf(stderr, "gallery: %s: %s\n", entry.effect, error.c_str());
            return 1;
          }
        }
        Cell cell;
        cell.stem = FileStem(entry.effect) + "-" + FileStem(setting.name) + "-" + sample.name;
        for (const std::string& a : setting.assignments) cell.parameters += a + " ";
        if (cell.parameters.empty()) cell.parameters = "defaults";

        const ComPtr<VideoHost> video_host(new VideoHost());
        std::vector<ParamValue> values = parameters.values();
        for (size_t k = 0; setting.preset >= 0 && k < values.size(); ++k)
          effect->GetPresetValue(setting.preset, static_cast<uint32_t>(k), &values[k].payload);
        video_host->SetParamValues(values);
        Frame cpu, gpu;
        cpu.Allocate(sample.frame.width(), sample.frame.height(), kFormatBGRA8, RowOrder::kTopDown);
        gpu.Allocate(sample.frame.width(), sample.frame.height(), kFormatBGRA8, RowOrder::kTopDown);
        const HostFrame source = sample.frame.ToHostFrame();
        HostFrame destination = cpu.ToHostFrame();
        const auto cpu_start = std::chrono::steady_clock::now();
        const bool cpu_ok =
            effect->ProcessFrame(video_host.get(), &source, nullptr, &destination, &info);
        cell.cpu_ms = Milliseconds(std::chrono::steady_clock::now() - cpu_start);
        if (!cpu_ok) std::fprintf(stderr, "gallery: %s: the CPU path failed\n", cell.stem.c_str());

        bool gpu_ok = false;
        if (session != nullptr) {
          video_host->Offer(IID_IVideoGPUHost, &session->services());
          const auto gpu_start = std::chrono::steady_clock::now();
          gpu_ok = session->Render(effect.get(), video_host.get(), sample.frame, &gpu, info,
                                   &cell.gpu_error);
          cell.gpu_ms = Milliseconds(std::chrono::steady_clock::now() - gpu_start);
          video_host->Offer<IUnknown>(IID_IVideoGPUHost, nullptr);
        } else {
          cell.gpu_error = gpu_error;
        }
        Frame difference;
        cell.comparison = Compare(cpu, gpu, &difference);
        if (!Save(out / (cell.stem + "-cpu.png"), cpu) ||
            (gpu_ok && (!Save(out / (cell.stem + "-gpu.png"), gpu) ||
                        !Save(out / (cell.stem + "-diff.png"), difference)))) {
          return 1;
        }
        page << "<tr><td><b>" << Escape(setting.name) << "</b> on " << sample.name << "<br>"
             << Escape(cell.parameters) << "<br>CPU " << cell.cpu_ms << " ms";
        if (gpu_ok) {
          page << "<br>GPU " << cell.gpu_ms << " ms<br>largest CPU/GPU difference "
               << cell.comparison.max_difference << "/255<br>" << cell.comparison.within_2
               << " % of samples within 2/255";
        } else {
          page << "<br>GPU: " << Escape(cell.gpu_error);
        }
        page << "</td><td><img src=\"" << cell.stem << "-cpu.png\" alt=\"CPU\"></td>";
        if (gpu_ok) {
          page << "<td><img src=\"" << cell.stem << "-gpu.png\" alt=\"GPU\"></td><td><img src=\""
               << cell.stem << "-diff.png\" alt=\"difference\"></td>";
        }
        page << "</tr>\n";
        std::printf("%-40s CPU %7.2f ms  GPU %7.2f ms  max diff %3d/255  %6.2f %% within 2/255\n",
                    cell.stem.c_str(), cell.cpu_ms, cell.gpu_ms, cell.comparison.max_difference,
                    cell.comparison.within_2);
      }
    }
    page << "</table>\n";
  }
  if (!AppendScopeSection(frames, session.get(), out, page)) return 1;
  if (!RenderClipStrips(frames, session.get(), out, page)) return 1;
  if (!RenderStillEffects(frames, session.get(), out, page)) return 1;
  page << "</body></html>\n";
  std::ofstream index(out / "index.html");
  index << page.str();
  return index ? 0 : 1;
}

}  // namespace
}  // namespace host::gallery

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() == 2 && args[0] == "samples") return host::gallery::DrawSamples(args[1]);
  if (args.size() == 3 && args[0] == "render") return host::gallery::Render(args[1], args[2]);
  std::fprintf(stderr, "usage: kestrova7-gallery samples DIR | render SAMPLES OUT\n");
  return 2;
}
