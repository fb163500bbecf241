// The preset reader on arbitrary file contents, and the parameter-list reader on the same
// text with a block store: whatever the file holds, reading returns without a crash, a
// leak or undefined behaviour, and a preset that reads writes and reads back the same.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "framework/preset_xml.h"
#include "framework/xml_file.h"
#include "host/effect_data.h"

namespace {

// One temporary file per process, rewritten for every input and removed at exit. It lives
// in memory where the system offers a folder for that: a saved preset is flushed to disk,
// which on a disk would bound the runs per second.
class InputFile {
 public:
  InputFile() {
    const char* folder = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    std::string pattern = std::string(folder) + "/kestrova-fuzz-preset-XXXXXX";
    const int fd = mkstemp(pattern.data());
    if (fd >= 0) close(fd);
    path_ = pattern;
  }
  ~InputFile() { std::remove(path_.c_str()); }
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;

  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

const std::string& InputPath() {
  static const InputFile file;
  return file.path();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string& path = InputPath();
  if (FILE* file = std::fopen(path.c_str(), "wb")) {
    std::fwrite(data, 1, size, file);
    std::fclose(file);
  }
  PresetRecord record{};
  if (PresetXml::Read(path.c_str(), &record)) {
    const std::string copy = path + ".copy";
    PresetRecord again{};
    if (!PresetXml::Write(copy.c_str(), &record) || !PresetXml::Read(copy.c_str(), &again) ||
        again.count != record.count || std::strcmp(again.Name, record.Name) != 0)
      std::abort();
    std::remove(copy.c_str());
  }

  const std::string text(reinterpret_cast<const char*>(data), size);
  TiXmlDocument document;
  if (ParseXmlText(document, text.c_str())) {
    host::EffectData* store = new host::EffectData();
    PresetRecord list{};
    for (const TiXmlElement* e = document.RootElement(); e != nullptr; e = e->NextSiblingElement())
      PresetXml::ReadParameters(e, &list, store);
    store->Release();
  }
  return 0;
}
