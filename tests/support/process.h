#pragma once
// Running a program of the build as a user would, and a temporary folder for its files.

#include <string>
#include <vector>

namespace test_support {

struct ProcessResult {
  int exit_code = -1;  // -1 when the program could not be started or did not exit
  std::string out;
  std::string err;
};

// Runs argv[0] with argv (no shell) and collects its exit status and both outputs.
ProcessResult RunProcess(const std::vector<std::string>& argv);

// A new empty folder, removed with everything in it when the object goes.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  std::string File(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

// The whole content of a file; empty when it cannot be read.
std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::string& content);

}  // namespace test_support
