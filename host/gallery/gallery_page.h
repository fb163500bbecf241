#pragma once
// What every part of the gallery page shares: frame timing, the comparison of a CPU and a
// GPU frame, file names and the page's text, saving a frame as PNG, and one frame through
// an effect on both paths.

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "framework/effect_contract.h"
#include "host/frame.h"
#include "host/gpu/gpu_session.h"
#include "host/plugin_library.h"

namespace host::gallery {

double Milliseconds(std::chrono::steady_clock::duration d);

struct Comparison {
  int max_difference = 0;  // largest per-channel difference, 0..255
  double within_2 = 0;     // share of samples within 2/255
};

// The absolute difference of two frames, scaled by 8 so that small errors show, opaque.
Comparison Compare(const Frame& a, const Frame& b, Frame* difference);

// text with the characters HTML gives meaning escaped.
std::string Escape(const std::string& text);
// text in lower case with everything but letters and digits turned into '-'.
std::string FileStem(const std::string& text);

// Writes frame as PNG; false (with the reason on standard error) when it cannot.
bool Save(const std::filesystem::path& path, const Frame& frame);

// The plug-in beside the gallery, loaded as a host loads it, and its library object
// (released before the module).
struct LoadedPlugin {
  std::unique_ptr<PluginLibrary> plugin;
  ComPtr<IEffectLibrary> library;
};
// False (with the reason on standard error) when the plug-in cannot be loaded.
bool LoadPlugin(LoadedPlugin* out);

struct RenderedFrame {
  std::string stem;
  bool gpu_ok = false;
  double cpu_ms = 0, gpu_ms = 0;
  Comparison comparison;
};

// One frame through the effect with the values on the CPU and, with a session, on the GPU,
// saved as STEM-cpu.png and STEM-gpu.png (and their difference as STEM-diff.png when
// asked); false when a file cannot be written.
bool RenderBothPaths(IVideoGPUEffect* effect, const std::vector<ParamValue>& values,
                     const Frame& source, const FrameInfo& info, GPUSession* session,
                     const std::filesystem::path& out, RenderedFrame* cell,
                     bool save_difference = false);

}  // namespace host::gallery
