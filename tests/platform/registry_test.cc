/*
 * Exercises the registry functions against hive files in a temporary folder, which
 * TemporaryRegistry sets up for each test. Reads and writes go through the platform functions,
 * while the tests also alter the files directly to provoke corruption, size limits and stale
 * cached contents. One test forks writers to show that concurrent updates of a single hive are not
 * lost. Because a hive is kept in memory and checked against its file's size and modification
 * time, the tests that edit files have to control both with care.
 */
#include "platform/registry.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/platform/temporary_registry.h"

namespace {

using platform::Hive;

constexpr char kKey[] = "Software\\Zorvane\\Common";

// A file that cannot be opened gives an empty string, the same as an empty file.
std::string FileText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Files in the folder whose names start with prefix.
std::vector<std::filesystem::path> FilesStartingWith(const std::string& folder,
                                                     const std::string& prefix) {
  std::vector<std::filesystem::path> found;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (entry.path().filename().string().starts_with(prefix)) found.push_back(entry.path());
  }
  return found;
}

TEST(Registry, BothHivesFollowTheRedirectionAndStartEmpty) {
  TemporaryRegistry registry;
  EXPECT_EQ(platform::HiveFilePath(Hive::kCurrentUser), registry.folder() + "/current_user.hive");
  EXPECT_EQ(platform::HiveFilePath(Hive::kLocalMachine), registry.folder() + "/local_machine.hive");
  EXPECT_FALSE(platform::ReadRegistryText(Hive::kCurrentUser, kKey, "Forced CPU"));

  ASSERT_TRUE(platform::WriteRegistryText(Hive::kLocalMachine, kKey, "Forced CPU", "yes"));
  // The value was written as Forced CPU, so this read also shows that names ignore case through
  // the file.
  EXPECT_EQ(platform::ReadRegistryText(Hive::kLocalMachine, kKey, "forced cpu"), "yes");
  // The same key and name in the other hive stay unset.
  EXPECT_FALSE(platform::ReadRegistryText(Hive::kCurrentUser, kKey, "Forced CPU"));
  EXPECT_EQ(platform::HiveOfRootKey(platform::kCurrentUserKey), Hive::kCurrentUser);
  EXPECT_EQ(platform::HiveOfRootKey(platform::kLocalMachineKey), Hive::kLocalMachine);
  EXPECT_FALSE(platform::HiveOfRootKey(nullptr));
}

TEST(Registry, ProcessesWritingAtOnceLoseNoValue) {
  TemporaryRegistry registry;
  constexpr int kWriters = 3;
  constexpr int kValuesEach = 60;
  const auto name = [](int writer, int i) {
    return "writer" + std::to_string(writer) + "-" + std::to_string(i);
  };
  // Every writer also rewrites one shared value, so all of them fight over the same key.
  const auto write_all = [&](int writer) {
    bool ok = true;
    for (int i = 0; i < kValuesEach; ++i) {
      // The &= form does not short-circuit, so a failed write does not stop the ones after it.
      ok &= platform::WriteRegistryText(Hive::kCurrentUser, kKey, name(writer, i),
                                        std::to_string(i * writer));
      ok &= platform::WriteRegistryText(Hive::kCurrentUser, kKey, "Shared", name(writer, i));
    }
    return ok;
  };

  std::vector<pid_t> children;
  // Counting starts at 1 because the parent itself is writer 0; two children and the parent make
  // the three writers.
  for (int writer = 1; writer < kWriters; ++writer) {
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    // _exit ends the child at once, so it runs neither the destructor of registry, which the
    // parent still uses, nor the rest of the test.
    if (pid == 0) _exit(write_all(writer) ? 0 : 1);
    children.push_back(pid);
  }
  // The parent writes before it waits, so that its writes overlap with those of the children.
  EXPECT_TRUE(write_all(0));
  for (const pid_t pid : children) {
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }

  for (int writer = 0; writer < kWriters; ++writer) {
    for (int i = 0; i < kValuesEach; ++i) {
      // Values differ by writer: index 5 holds 10 for writer 2 but 5 for writer 1. A lost update
      // shows up as a missing value, since no two writers share these names.
      EXPECT_EQ(platform::ReadRegistryText(Hive::kCurrentUser, kKey, name(writer, i)),
                std::to_string(i * writer))
          << name(writer, i);
    }
  }
  const auto shared = platform::ReadRegistryText(Hive::kCurrentUser, kKey, "Shared");
  ASSERT_TRUE(shared);
  // The last write of all is the final one of some writer, whichever it was, so the text must end
  // in -59.
  EXPECT_TRUE(shared->ends_with("-" + std::to_string(kValuesEach - 1))) << *shared;
  // Nothing but the hive and its lock is left behind: no temporary file survives.
  EXPECT_EQ(FilesStartingWith(registry.folder(), "current_user.hive.tmp").size(), 0u);
}

// A well-formed hive file of exactly size bytes.
std::string HiveOfSize(size_t size) {
  // The fixed start is 39 bytes long and the final newline takes one more, so size must be at
  // least 40. For 100 the value gets 100 - 39 - 1 = 60 letters. A smaller size would wrap around
  // in the unsigned subtraction.
  std::string text = "#kestrova registry hive 1\n[Software]\nv=";
  text += std::string(size - text.size() - 1, 'a') + "\n";
  return text;
}

TEST(Registry, CorruptHiveIsKeptAsideAndReported) {
  struct Case {
    const char* what;
    std::string text;
    const char* reason;
  };
  // The second file is well formed and a single byte too long, so its size is the sole reason to
  // reject it.
  const Case cases[] = {
      {"cut file", "#kestrova registry hive 1\n[Software]\nhalf a line", "corrupt"},
      {"over 1 MiB", HiveOfSize(platform::kMaxHiveFileBytes + 1), "larger than 1 MiB"},
  };
  for (const Case& c : cases) {
    // Either a read or a write may be the first to meet the bad file, and both have to move it
    // aside.
    for (const bool read_first : {true, false}) {
      SCOPED_TRACE(std::string(c.what) + (read_first ? ", read first" : ", write first"));
      TemporaryRegistry registry;
      const std::string path = platform::HiveFilePath(Hive::kCurrentUser);
      // The temporary stream is closed at the end of this statement, so the whole text is in the
      // file before the registry opens it.
      std::ofstream(path, std::ios::binary) << c.text;

      testing::internal::CaptureStderr();
      if (read_first) {
        EXPECT_FALSE(platform::ReadRegistryText(Hive::kCurrentUser, "Software", "v"));
      }
      EXPECT_TRUE(platform::WriteRegistryText(Hive::kCurrentUser, kKey, "x", "1"));
      const std::string message = testing::internal::GetCapturedStderr();

      const auto aside = FilesStartingWith(registry.folder(), "current_user.hive.corrupt-");
      // Exactly one copy, even when a read and a write both ran: the first access moves the file
      // and the second finds it gone.
      ASSERT_EQ(aside.size(), 1u);
      EXPECT_EQ(FileText(aside[0]), c.text);
      EXPECT_NE(message.find("is corrupt"), std::string::npos) << message;
      EXPECT_NE(message.find(c.reason), std::string::npos) << message;
      EXPECT_NE(message.find(aside[0].string()), std::string::npos) << message;
      EXPECT_EQ(platform::ReadRegistryText(Hive::kCurrentUser, kKey, "x"), "1");
      // The oversized file did hold a v. It must not reappear, because the write began from an
      // empty hive and not from the rejected contents.
      EXPECT_FALSE(platform::ReadRegistryText(Hive::kCurrentUser, "Software", "v"));
    }
  }
}

TEST(Registry, HivesStayWithinTheirLimitAndOnlyRegularFilesAreRead) {
  TemporaryRegistry registry;
  const std::string path = platform::HiveFilePath(Hive::kCurrentUser);
  // The largest hive that is read, and a write that would take it past the limit.
  std::ofstream(path, std::ios::binary) << HiveOfSize(platform::kMaxHiveFileBytes);
  ASSERT_TRUE(platform::ReadRegistryText(Hive::kCurrentUser, "Software", "v"));
  EXPECT_FALSE(platform::WriteRegistryText(Hive::kCurrentUser, kKey, "x", "1"));
  // A refused write leaves the file as it was, byte for byte.
  EXPECT_EQ(FileText(path), HiveOfSize(platform::kMaxHiveFileBytes));

  // A FIFO in a hive's place neither blocks a reader nor is taken for a hive.
  const std::string machine = platform::HiveFilePath(Hive::kLocalMachine);
  ASSERT_EQ(mkfifo(machine.c_str(), 0600), 0);
  EXPECT_FALSE(platform::ReadRegistryText(Hive::kLocalMachine, kKey, "x"));
  EXPECT_TRUE(platform::RegistrySubkeys(Hive::kLocalMachine, "Software").empty());
  EXPECT_FALSE(platform::WriteRegistryText(Hive::kLocalMachine, kKey, "x", "1"));
}

TEST(Registry, AHiveIsReadAgainOnlyWhenItsFileHasChanged) {
  TemporaryRegistry registry;
  ASSERT_TRUE(platform::WriteRegistryText(Hive::kCurrentUser, kKey, "x", "1"));
  // Makes sure the hive is held in memory before the file is changed behind its back.
  ASSERT_EQ(platform::ReadRegistryText(Hive::kCurrentUser, kKey, "x"), "1");
  const std::string path = platform::HiveFilePath(Hive::kCurrentUser);
  struct stat before {};
  ASSERT_EQ(stat(path.c_str(), &before), 0);

  // The same file, size and time: the kept hive answers, the file is not read.
  std::string text = FileText(path);
  // Both texts have three characters, so the file size does not change.
  text.replace(text.find("x=1"), 3, "x=2");
  // Opening for both input and output does not truncate, so the bytes are overwritten in place and
  // the file stays the same one.
  std::fstream(path, std::ios::in | std::ios::out | std::ios::binary) << text;
  const timespec times[2] = {before.st_atim, before.st_mtim};
  // Writing moved the modification time on; this puts the old one back, so that the change cannot
  // be noticed.
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
  EXPECT_EQ(platform::ReadRegistryText(Hive::kCurrentUser, kKey, "x"), "1");

  // Another modification time, another size, another file in its place.
  const timespec later[2] = {before.st_atim, {before.st_mtim.tv_sec + 1, before.st_mtim.tv_nsec}};
  // Now the modification time alone differs, by one second, and the 2 written earlier comes into
  // view.
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), later, 0), 0);
  EXPECT_EQ(platform::ReadRegistryText(Hive::kCurrentUser, kKey, "x"), "2");
  text.replace(text.find("x=2"), 3, "x=33");
  std::ofstream(path, std::ios::binary) << text;
  // Sets the same time as before, which leaves the size, one byte larger, as the difference to
  // notice.
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), later, 0), 0);
  EXPECT_EQ(platform::ReadRegistryText(Hive::kCurrentUser, kKey, "x"), "33");
  ASSERT_TRUE(platform::WriteRegistryText(Hive::kCurrentUser, kKey, "y", "4"));
  // The write of y must start from the edited contents on disk. Had it saved an older hive from
  // memory, x would have gone back to an earlier value.
  EXPECT_EQ(platform::ReadRegistryText(Hive::kCurrentUser, kKey, "x"), "33");
  EXPECT_EQ(platform::ReadRegistryText(Hive::kCurrentUser, kKey, "y"), "4");
}

}  // namespace
