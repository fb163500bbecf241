#pragma once
// Points both registry hives at a fresh temporary folder for the life of the object.

#include <stdlib.h>

#include <filesystem>
#include <string>

#include "platform/registry.h"

class TemporaryRegistry {
 public:
  TemporaryRegistry() {
    char pattern[] = "/tmp/kestrova-registry-XXXXXX";
    if (mkdtemp(pattern) != nullptr) folder_ = pattern;
    setenv(platform::kRegistryFolderVariable, folder_.c_str(), 1);
  }
  ~TemporaryRegistry() {
    unsetenv(platform::kRegistryFolderVariable);
    std::error_code ignored;
    if (!folder_.empty()) std::filesystem::remove_all(folder_, ignored);
  }
  TemporaryRegistry(const TemporaryRegistry&) = delete;
  TemporaryRegistry& operator=(const TemporaryRegistry&) = delete;

  const std::string& folder() const { return folder_; }

 private:
  std::string folder_;
};
