#include "host/gallery/gallery_page.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>

#include "host/png_io.h"
#include "host/video_host.h"

namespace host::gallery {

double Milliseconds(std::chrono::steady_clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

Comparison Compare(const Frame& a, const Frame& b, Frame* difference) {
  difference->Allocate(a.width(), a.height(), kFormatBGRA8, RowOrder::kTopDown);
  Comparison result;
  int64_t close = 0, total = 0;
  for (int32_t y = 0; y < a.height(); ++y) {
    const uint8_t* pa = a.PictureRow(y);
    const uint8_t* pb = b.PictureRow(y);
    uint8_t* pd = difference->PictureRow(y);
    for (int32_t i = 0; i < 4 * a.width(); ++i) {
      const int d = std::abs(pa[i] - pb[i]);
      result.max_difference = std::max(result.max_difference, d);
      close += d <= 2 ? 1 : 0;
      ++total;
      pd[i] = (i % 4 == 3) ? 255 : static_cast<uint8_t>(std::min(255, d * 8));
    }
  }
  result.within_2 = total > 0 ? 100.0 * static_cast<double>(close) / static_cast<double>(total) : 0;
  return result;
}

std::string Escape(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '<')
      out += "&lt;";
    else if (c == '>')
      out += "&gt;";
    else if (c == '&')
      out += "&amp;";
    else if (c == '"')
      out += "&quot;";
    else
      out += c;
  }
  return out;
}

std::string FileStem(const std::string& text) {
  std::string out;
  for (char c : text)
    out += (std::isalnum(static_cast<unsigned char>(c)) ? static_cast<char>(std::tolower(c)) : '-');
  return out;
}

bool Save(const std::filesystem::path& path, const Frame& frame) {
  std::string error;
  if (WritePng(path.string(), frame.ToHostFrame(), &error)) return true;
  std::fprintf(stderr, "gallery: %s\n", error.c_str());
  return false;
}

bool LoadPlugin(LoadedPlugin* out) {
  std::string error;
  out->plugin = PluginLibrary::Open("", &error);
  if (out->plugin == nullptr) {
    std::fprintf(stderr, "gallery: %s\n", error.c_str());
    return false;
  }
  out->library = out->plugin->CreateLibrary();
  return bool(out->library);
}

bool RenderBothPaths(IVideoGPUEffect* effect, const std::vector<ParamValue>& values,
                     const Frame& source, const FrameInfo& info, GPUSession* session,
                     const std::filesystem::path& out, RenderedFrame* cell, bool save_difference) {
  const ComPtr<VideoHost> video_host(new VideoHost());
  video_host->SetParamValues(values);
  Frame cpu, gpu;
  cpu.Allocate(source.width(), source.height(), kFormatBGRA8, RowOrder::kTopDown);
  gpu.Allocate(source.width(), source.height(), kFormatBGRA8, RowOrder::kTopDown);
  const HostFrame in = source.ToHostFrame();
  HostFrame to = cpu.ToHostFrame();
  const auto cpu_start = std::chrono::steady_clock::now();
  if (!effect->ProcessFrame(video_host.get(), &in, nullptr, &to, &info))
    std::fprintf(stderr, "gallery: %s: the CPU path failed\n", cell->stem.c_str());
  cell->cpu_ms = Milliseconds(std::chrono::steady_clock::now() - cpu_start);
  if (session != nullptr) {
    std::string error;
    video_host->Offer(IID_IVideoGPUHost, &session->services());
    const auto gpu_start = std::chrono::steady_clock::now();
    cell->gpu_ok = session->Render(effect, video_host.get(), source, &gpu, info, &error);
    cell->gpu_ms = Milliseconds(std::chrono::steady_clock::now() - gpu_start);
    video_host->Offer<IUnknown>(IID_IVideoGPUHost, nullptr);
    if (!cell->gpu_ok) std::fprintf(stderr, "gallery: %s: %s\n", cell->stem.c_str(), error.c_str());
  }
  Frame difference;
  cell->comparison = Compare(cpu, gpu, &difference);
  return Save(out / (cell->stem + "-cpu.png"), cpu) &&
         (!cell->gpu_ok ||
          (Save(out / (cell->stem + "-gpu.png"), gpu) &&
           (!save_difference || Save(out / (cell->stem + "-diff.png"), difference))));
}

}  // namespace host::gallery
