// A host's whole session with the plug-in, in a process of its own: the module loaded with
// the dynamic loader, every effect it hands out created and rendered on both paths at its
// defaults and at each of its presets, everything released and the module unloaded. The
// exit status is 0 when every step worked and 1 otherwise, each failure one line on
// standard error; the sanitizers' leak check at exit then judges the whole session.
//
//   plugin_session_host PLUGIN.so
//
// Standard output has one line per effect and "no GL context: REASON" when only the CPU
// path could run.

#include <dlfcn.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "framework/product_manager.h"
#include "host/frame.h"
#include "host/gpu/gpu_session.h"
#include "host/parameters.h"
#include "host/plugin_library.h"
#include "host/video_host.h"
#include "tests/support/ramp_frame.h"

namespace {

constexpr int32_t kWidth = 160;
constexpr int32_t kHeight = 90;

int failures = 0;

void Fail(const std::string& what) {
  std::fprintf(stderr, "%s\n", what.c_str());
  ++failures;
}

// One frame of effect with values on the CPU and, with a session, on the GPU.
void RenderBothPaths(IVideoGPUEffect* effect, const std::vector<ParamValue>& values,
                     const host::Frame& source, host::GPUSession* session,
                     const std::string& label) {
  host::Frame destination;
  if (!destination.Allocate(source.width(), source.height(), source.format(), source.order())) {
    Fail(label + ": no memory for the destination frame");
    return;
  }
  const host::ComPtr<host::VideoHost> video_host(new host::VideoHost());
  video_host->SetParamValues(values);
  const FrameInfo info = host::StillFrameInfo();
  const HostFrame source_frame = source.ToHostFrame();
  HostFrame destination_frame = destination.ToHostFrame();
  if (!effect->ProcessFrame(video_host.get(), &source_frame, nullptr, &destination_frame, &info))
    Fail(label + ": the CPU render failed");
  if (session == nullptr) return;
  video_host->Offer(IID_IVideoGPUHost, &session->services());
  std::string error;
  if (!session->Render(effect, video_host.get(), source, &destination, info, &error) &&
      !host::HostRendersOnCPU(error)) {
    Fail(label + ": the GPU render failed: " + error);
  }
  video_host->Offer<IUnknown>(IID_IVideoGPUHost, nullptr);
}

// Every effect the library hands out, at its defaults and at each preset; the effects are
// released before this returns, while the session's context is still current.
void RenderEveryEffect(IEffectLibrary* library, host::GPUSession* session) {
  const host::Frame source = test_support::RampFrame(kWidth, kHeight);
  if (source.empty()) {
    Fail("no memory for the sample frame");
    return;
  }
  const std::vector<host::ComPtr<IVideoGPUEffect>> effects = host::CreateAllEffects(library);
  if (effects.empty()) Fail("the library hands out no effect");
  for (size_t index = 0; index < effects.size(); ++index) {
    // The library's effects that are not built yet are null here, as a host sees them.
    IVideoGPUEffect* effect = effects[index].get();
    if (effect == nullptr) continue;
    const char* name = effect->GetName();
    const std::string label =
        "effect " + std::to_string(index) + " \"" + (name != nullptr ? name : "") + "\"";
    RenderBothPaths(effect, host::ParameterSet(effect).values(), source, session,
                    label + " at its defaults");
    uint32_t presets = 0;
    for (; const char* preset = effect->GetPresetName(presets); ++presets) {
      host::ParameterSet parameters(effect);
      parameters.ApplyPreset(effect, presets);
      RenderBothPaths(effect, parameters.values(), source, session,
                      label + " at preset \"" + preset + "\"");
    }
    std::printf("%s: defaults and %u presets rendered on the CPU%s\n", label.c_str(), presets,
                session != nullptr ? " and the GPU" : "");
  }
}

// Whether the dynamic loader still holds the module at path.
bool StillLoaded(const std::string& path) {
  void* handle = dlopen(path.c_str(), RTLD_LAZY | RTLD_NOLOAD);
  if (handle == nullptr) return false;
  dlclose(handle);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: plugin_session_host PLUGIN.so\n");
    return 2;
  }
  const std::string path = argv[1];
  {
    std::string error;
    const std::unique_ptr<host::PluginLibrary> plugin = host::PluginLibrary::Open(path, &error);
    if (plugin == nullptr) {
      Fail(error);
      return 1;
    }
    if (!plugin->CanUnloadNow())
      Fail("CanUnloadDLLNow answers false before any library object exists");
    {
      // The session outlives the effects, whose GL objects go while its context is current.
      std::string gl_error;
      const std::unique_ptr<host::GPUSession> session = host::GPUSession::Create(&gl_error);
      if (session == nullptr) std::printf("no GL context: %s\n", gl_error.c_str());
      const host::ComPtr<IEffectLibrary> library = plugin->CreateLibrary();
      if (library)
        RenderEveryEffect(library.get(), session.get());
      else
        Fail("GetEffectsLibrary returned no library object");
    }
    // The product manager keeps the first library object until the module is unloaded.
    if (plugin->CanUnloadNow())
      Fail("CanUnloadDLLNow answers true while the product manager keeps the first library");
  }
  if (StillLoaded(path)) Fail(path + " is still loaded after the host freed it");
  const std::string folder = path.substr(0, path.rfind('/') + 1);
  if (StillLoaded(folder + kResourceLibraryName))
    Fail("the resource library is still loaded after the plug-in was freed");
  return failures == 0 ? 0 : 1;
}
