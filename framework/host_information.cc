// The product manager's copy of the host's identity, and the registry's record of the last
// host that identified itself.

#include <cstring>
#include <new>

#include "framework/effect_contract.h"
#include "framework/product_manager.h"
#include "framework/registry_access.h"

namespace {

constexpr char kCommonKey[] = "Common";
constexpr char kLastUsedHostName[] = "LastUsedHostName";
// Hosts whose name holds this, in any letter case, are never recorded as last used.
constexpr char kUnrecordedHost[] = "quillo";

}  // namespace

bool CProductManager::SetHostInfo(const HostInfo* info) {
  if (info == nullptr) return false;
  std::lock_guard lock(host_lock_);
  try {
    // Both copies are made before the record changes, so a failed copy changes nothing.
    ZVString name(info->host_name);
    ZVUnicodeString help(info->help);
    host_info_.host_name = std::move(name);
    host_info_.help = std::move(help);
  } catch (const std::bad_alloc&) {
    return false;
  }
  host_info_.host_number0 = info->host_number0;
  host_info_.host_number1 = info->host_number1;
  RecordLastUsedHost();
  return true;
}

// A name that cannot be written is not reported.
void CProductManager::RecordLastUsedHost() const {
  const ZVString& name = host_info_.host_name;
  if (name.IsEmpty() || name.FindNoCase(ZVString(kUnrecordedHost)) >= 0) return;
  try {
    WriteSetting(kCommonKey, kLastUsedHostName, name.c_str());
  } catch (const std::bad_alloc&) {
  }
}

void CProductManager::SetHostInfoEx(const HostInfoEx* info) {
  if (info == nullptr || info->size < sizeof(HostInfoEx)) return;
  std::lock_guard lock(host_lock_);
  ZVString text;
  try {
    // A host may hand back the text GetHostInfoEx gave it; the copy reads it before the
    // stored text is replaced.
    text = ZVString(info->extended_text);
  } catch (const std::bad_alloc&) {
    return;
  }
  const HostInfo basic{info->host_name, info->help, info->host_number0, info->host_number1};
  if (!SetHostInfo(&basic)) return;
  std::memcpy(host_info_.extended_numbers, info->extended_numbers,
              sizeof host_info_.extended_numbers);
  host_info_.extended_text = std::move(text);
}

void CProductManager::GetHostInfoEx(HostInfoEx* out) {
  if (out == nullptr || out->size < sizeof(HostInfoEx)) return;
  std::lock_guard lock(host_lock_);
  out->host_name = host_info_.host_name.c_str();
  out->help = host_info_.help.c_str();
  out->host_number0 = host_info_.host_number0;
  out->host_number1 = host_info_.host_number1;
  std::memcpy(out->extended_numbers, host_info_.extended_numbers, sizeof out->extended_numbers);
  out->extended_text =
      host_info_.extended_text.IsEmpty() ? nullptr : host_info_.extended_text.c_str();
  std::memset(out->reserved, 0, sizeof out->reserved);
}
