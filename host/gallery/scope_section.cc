/*
 * Draws each scope type in its table for each sample frame twice, once through CPU image views and
 * once through textures of the GPU session, and reports both as PNG files, table rows and console
 * lines with timings. AppendScopeSection gives DrawCPU and DrawGPU a new target frame of the same
 * size for each pair and saves what they fill. A failed GPU drawing only puts a message in its
 * row, while a failed save ends the section.
 */
#include "host/gallery/scope_section.h"

#include <chrono>
#include <cstdio>
#include <string>

#include "effects/color/video_scope.h"
#include "effects/color/video_scope_gpu.h"
#include "host/gallery/gallery_page.h"

namespace host::gallery {
namespace {

struct ScopeEntry {
  ScopeType type;
  const char* name;
};

// The rows of each sample follow this order, and the names go into the page without escaping, so
// they must stay free of markup characters.
constexpr ScopeEntry kScopes[] = {
    {ScopeType::VectorClassic, "Vector - Classic"},
    {ScopeType::VectorColor, "Vector - Color"},
    {ScopeType::VectorSat, "Vector - Sat"},
    {ScopeType::RgbParade, "RGB Parade"},
    {ScopeType::Waveform, "Waveform"},
    {ScopeType::Histogram, "Histogram"},
};

// Boxes of 500 rows, as wide as the type's aspect asks.
constexpr int32_t kBoxHeight = 500;

bool DrawCPU(const Frame& source, ScopeType type, Frame* target) {
  const FrameInfo info = StillFrameInfo();
  const HostFrame in = source.ToHostFrame();
  const HostFrame out = target->ToHostFrame();
  // The views are attached by address to in and out, so those two stay named locals that live
  // until DrawScope is done.
  ImageBuffer source_view, target_view;
  source_view.AttachHostFrame(&in);
  target_view.AttachHostFrame(&out);
  MemoryAllocator allocator;
  DrawScope(source_view, target_view, &allocator, type, &info);
  return true;
}

// Upload and read-back take one pointer and a stride, so they need the row stored first: picture
// row 0 in a top-down frame, otherwise the last one, such as row 499 of 500.
uint8_t* FirstMemoryRow(const Frame& frame) {
  return frame.PictureRow(frame.order() == RowOrder::kTopDown ? 0 : frame.height() - 1);
}

// The scope through the GPU renderers, with the session's services standing in for the
// host of an effect's GPU call.
bool DrawGPU(GPUSession& session, const Frame& source, ScopeType type, Frame* target,
             std::string* error) {
  VideoGPUHost& services = session.services();
  GLContextObject& context = session.context();
  GPUFrame input{}, scope{};
  // The || stops at the first failure, so scope is not attempted without input. Only input gets
  // pixels here; scope starts from a null pointer and is filled by the renderer.
  if (!services.CreateTexture(&context, &input, nullptr, source.width(), source.height(),
                              source.format(), FirstMemoryRow(source), source.stride(), 0) ||
      !services.CreateTexture(&context, &scope, nullptr, target->width(), target->height(),
                              target->format(), nullptr, 0, 0)) {
    services.ReleaseTexture(&input);
    *error = "the GPU cannot hold the frame";
    return false;
  }
  input.orientation = scope.orientation = 1;
  GPUHelper helper;
  helper.Attach(&services, &context);
  helper.SetupView(static_cast<float>(target->width()), static_cast<float>(target->height()));
  MemoryAllocator allocator;
  const FrameInfo info = StillFrameInfo();
  const float aspect = 1.0f;
  if (IsVectorScope(type)) {
    RenderVectorScopeGPU(&input, &scope, &helper, &allocator, type, &info, &aspect);
  } else if (type == ScopeType::Histogram) {
    RenderHistogramScopeGPU(&input, &scope, &helper, &allocator);
  } else {
    // RgbParade and Waveform have no branch of their own: they share this renderer, and type tells
    // them apart.
    RenderWaveformScopeGPU(&input, &scope, &helper, &allocator, type, -1, -1);
  }
  // The helper lets go of its target and the context before the read-back. The textures are
  // released after it, because ReadTexture still needs scope.
  helper.SetRenderTarget(nullptr);
  helper.Detach();
  const bool read = services.ReadTexture(&context, &scope, target->width(), target->height(),
                                         target->stride(), FirstMemoryRow(*target));
  services.ReleaseTexture(&input);
  services.ReleaseTexture(&scope);
  if (!read) *error = "the scope could not be read back";
  return read;
}

}  // namespace

bool AppendScopeSection(const std::vector<SampleFrame>& frames, GPUSession* session,
                        const std::filesystem::path& out, std::ostream& page) {
  page << "<h2>Video scopes</h2>\n<p>Every scope type of each sample frame in a box " << kBoxHeight
       << " rows high, on the CPU and on the GPU (shown at full size).</p>\n<table>\n";
  for (const SampleFrame& sample : frames) {
    for (const ScopeEntry& entry : kScopes) {
      // The cast cuts a fraction off: an aspect of 1.5 would give 750 columns, and 1.3333 gives
      // 666.
      const auto width = static_cast<int32_t>(GetScopeAspect(entry.type) * kBoxHeight);
      Frame cpu, gpu;
      cpu.Allocate(width, kBoxHeight, kFormatBGRA8, RowOrder::kTopDown);
      gpu.Allocate(width, kBoxHeight, kFormatBGRA8, RowOrder::kTopDown);
      // The number is the enum's value, so renumbering ScopeType renames the files. Type and
      // sample name together keep the stems of one run apart.
      std::string stem =
          "scope-" + std::to_string(static_cast<int>(entry.type)) + "-" + sample.name;
      const auto cpu_start = std::chrono::steady_clock::now();
      DrawCPU(sample.frame, entry.type, &cpu);
      const double cpu_ms = Milliseconds(std::chrono::steady_clock::now() - cpu_start);
      // This text stays for the row when session is null; each failing path of DrawGPU replaces
      // it.
      std::string error = "no GPU session";
      bool gpu_ok = false;
      double gpu_ms = 0;
      if (session != nullptr) {
        // This span also covers creating the textures, uploading and reading back, while the CPU
        // figure is the drawing alone.
        const auto gpu_start = std::chrono::steady_clock::now();
        gpu_ok = DrawGPU(*session, sample.frame, entry.type, &gpu, &error);
        gpu_ms = Milliseconds(std::chrono::steady_clock::now() - gpu_start);
      }
      if (!Save(out / (stem + "-cpu.png"), cpu) ||
          (gpu_ok && !Save(out / (stem + "-gpu.png"), gpu))) {
        return false;
      }
      page << "<tr><td><b>" << entry.name << "</b> of " << sample.name << "<br>CPU " << cpu_ms
           << " ms";
      if (gpu_ok) {
        page << "<br>GPU " << gpu_ms << " ms";
      } else {
        page << "<br>GPU: " << error;
      }
      page << "</td><td><img style=\"width:auto\" src=\"" << stem << "-cpu.png\" alt=\"CPU\"></td>";
      if (gpu_ok)
        page << "<td><img style=\"width:auto\" src=\"" << stem << "-gpu.png\" alt=\"GPU\"></td>";
      page << "</tr>\n";
      // Without a session the GPU column prints 0.00; after a failed drawing it holds the time
      // spent until the failure.
      std::printf("%-40s CPU %7.2f ms  GPU %7.2f ms\n", stem.c_str(), cpu_ms, gpu_ms);
    }
  }
  page << "</table>\n";
  return true;
}

}  // namespace host::gallery
