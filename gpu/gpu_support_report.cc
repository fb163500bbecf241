#include "gpu/gpu_support_report.h"

#include <memory>
#include <new>

#include "gpu/scoped_gpu_services.h"

namespace {

constexpr wchar_t kLineEnd[] = L"\r\n";
constexpr wchar_t kRule[] = L"=================\r\n";

void AppendNarrow(ZVUnicodeString& out, const char* text) {
  if (text != nullptr) out += ZVUnicodeString(text);
}

// The host's GPU information text; nothing when the host has none or no memory is left.
void AppendHostText(ZVUnicodeString& out, IVideoGPUHost* services) {
  const uint32_t length = services->GetText(kGPUHostInfoText, nullptr, 0);
  if (length == 0) return;
  const std::unique_ptr<wchar_t[]> buffer(new (std::nothrow) wchar_t[length + 1]());
  if (buffer == nullptr) return;
  const uint32_t written = services->GetText(kGPUHostInfoText, buffer.get(), length + 1);
  if (written == 0) return;
  out += ZVUnicodeString(buffer.get(), written < length ? written : length);
}

}  // namespace

void BuildGPUSupportReport(ZVUnicodeString& out, IEffectLibrary* library, IVideoHost* host) {
  out.Clear();
  if (host == nullptr) {
    out = ZVUnicodeString(L"Video host is empty.\r\n");
    return;
  }
  if (library == nullptr) {
    out = ZVUnicodeString(L"Effect library is empty.\r\n");
    return;
  }
  const ScopedGPUServices scoped(host);
  IVideoGPUHost* services = scoped.get();
  if (services == nullptr) {
    out = ZVUnicodeString(L"Video host does not support GPU.\r\n");
    return;
  }

  out += L"Testing ";
  AppendNarrow(out, library->GetName());
  out += L":";
  out += kLineEnd;
  for (uint32_t index = 0;; ++index) {
    IVideoGPUEffect* effect = library->CreateEffect(index);
    if (effect == nullptr) break;
    GPUCaps caps{};
    const bool supported =
        services->TestEffect(effect, &caps) && (caps.bits & kGPUCapsProgramsReady) != 0;
    AppendNarrow(out, effect->GetName());
    out += supported ? L" supports OpenGL." : L" doesn`t support OpenGL.";
    out += kLineEnd;
    effect->Release();
  }
  out += kRule;
  AppendHostText(out, services);
  out += kRule;
}
