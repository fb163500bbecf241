#pragma once
// The contents of one registry hive and the text format of its file.
//
// A hive file is text, one entry per line, every line ending in a line break:
//
//   #kestrova registry hive 1
//   [Software\Zorvane\Common]
//   Forced CPU=no
//   Knobs Drag Vertical=yes
//   [Software\Zorvane\Common\Monitoring\Reports\0001]
//   EffectName=Chroma Key
//
// - The first line is the header above, exactly.
// - "[path]" starts a key; the components of its path are separated by a backslash.
// - "name=text" is a text value of the key above it; the first "=" ends the name.
// - After the header, empty lines and lines that start with "#" are ignored.
// - Everywhere, "%" and two hexadecimal digits stand for that byte. Files written here
//   escape "%" and control bytes (below 0x20, and 0x7F) everywhere, "]" in paths, "=" in
//   names and a "[" or "#" that starts a name; every other byte stands for itself (UTF-8
//   text stays readable).
// - Key paths and value names compare without regard to ASCII letter case and keep the
//   spelling they were first written with. Empty path components are ignored, so "A\\B\"
//   is the key "A\B".
// Anything else makes the file corrupt: a missing header, a line of no known kind, a value
// before the first key, a bad escape, a last line without its line break (a cut file).

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class HiveContents {
 public:
  // The contents of a hive file; nothing when it is corrupt, with the reason in error.
  static std::optional<HiveContents> Parse(std::string_view file, std::string* error);
  // The file text; Parse gives the same contents back.
  std::string Serialize() const;

  // The text of a value, or null when the key or the value is missing.
  const std::string* Find(std::string_view key_path, std::string_view name) const;
  // Creates the key when needed and sets the value.
  void Set(std::string_view key_path, std::string_view name, std::string_view text);
  // The names of the keys directly below a key, in the order of their folded names.
  std::vector<std::string> Subkeys(std::string_view key_path) const;

 private:
  struct Value {
    std::string name;
    std::string text;
  };
  struct Key {
    std::string path;
    std::map<std::string, Value> values;  // by folded name
  };

  Key& KeyAt(std::string_view key_path);

  std::map<std::string, Key> keys_;  // by folded, normalised path
};

}  // namespace platform
