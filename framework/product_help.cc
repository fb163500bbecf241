// The product's help: the host's help file or help address, or the product's own help file,
// opened through the platform's user interface.

#include <cstring>
#include <filesystem>
#include <new>
#include <string>
#include <system_error>

#include "framework/paths.h"
#include "framework/product_manager.h"
#include "platform/user_interface.h"

namespace {

bool IsHelpAddress(const ZVUnicodeString& help) {
  return help.Mid(0, 4).EqualsNoCase(ZVUnicodeString(L"http"));
}

bool Contains(const ZVUnicodeString& text, const wchar_t* key) {
  return text.Find(ZVUnicodeString(key), 0) >= 0;
}

}  // namespace

void CProductManager::SetHelpCollection(const char* name) {
  const size_t length = name != nullptr ? strnlen(name, sizeof help_collection_ - 1) : 0;
  std::memcpy(help_collection_, name != nullptr ? name : "", length);
  help_collection_[length] = '\0';
}

void CProductManager::ShowHelp(HWND parent, uint32_t topic, uint8_t externalViewer) {
  try {
    ZVUnicodeString help;
    {
      // A copy, so that a host setting its information meanwhile cannot free the text.
      std::lock_guard lock(host_lock_);
      help = host_info_.help;
    }
    if (help.IsEmpty()) help = ZVUnicodeString(kDefaultHelpFileName);
    if (!IsHelpAddress(help)) {
      OpenHelpFile(parent, topic, externalViewer != 0, GetModulePath(help));
      return;
    }
    const ZVUnicodeString address = HelpAddress(help, topic);
    platform::ShellOpen({parent, address.c_str()});
  } catch (const std::bad_alloc&) {
    // No memory for the path or the address: there is nothing to open, and failures of
    // help are not reported.
  }
}

void CProductManager::OpenHelpFile(HWND parent, uint32_t topic, bool externalViewer,
                                   const ZVUnicodeString& file) {
  if (file.IsEmpty()) return;
  const ZVUnicodeString folder = PathLibrary().GetModuleFolder(module_);
  if (!externalViewer) {
    // The help viewer of this process resolves the file's relative links from the current
    // directory.
    std::error_code ignored;
    std::filesystem::current_path(std::filesystem::path(folder.ToUTF8().c_str()), ignored);
  }
  platform::HelpRequest request;
  request.owner = parent;
  request.file = file.c_str();
  request.topic = topic;
  request.external_viewer = externalViewer;
  if (externalViewer) request.working_directory = folder.c_str();
  platform::ShowHelp(request);
}

// The address with the keys the help server reads: collection, platform, editor, language
// and topic. Keys the address already holds are left as they are.
ZVUnicodeString CProductManager::HelpAddress(ZVUnicodeString address, uint32_t topic) const {
  if (!Contains(address, L"?")) address += L"?dummy=0";
  if (help_collection_[0] != '\0' && address.FindNoCase(ZVUnicodeString(L"collection=")) < 0) {
    address += L"&collection=";
    address += ZVUnicodeString(help_collection_);
  }
  if (!Contains(address, L"platform=")) address += L"&platform=Win";
  if (!Contains(address, L"nle=")) address += L"&nle=Sorvik";
  if (!Contains(address, L"language=")) {
    std::string language = translation_.GetLanguage();
    if (!language.empty()) {
      if (language[0] >= 'a' && language[0] <= 'z')
        language[0] = static_cast<char>(language[0] - 'a' + 'A');
      address += L"&language=";
      address += ZVUnicodeString(language.c_str());
    }
  }
  address += L"&id=";
  address += ZVUnicodeString::FromUInt(topic);
  return address;
}
