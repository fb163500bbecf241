#include "platform/registry.h"

#include <gtest/gtest.h>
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
  EXPECT_EQ(platform::ReadRegistryText(Hive::kLocalMachine, kKey, "forced cpu"), "yes");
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
      ok &= platform::WriteRegistryText(Hive::kCurrentUser, kKey, name(writer, i),
                                        std::to_string(i * writer));
      ok &= platform::WriteRegistryText(Hive::kCurrentUser, kKey, "Shared", name(writer, i));
    }
    return ok;
  };

  std::vector<pid_t> children;
  for (int writer = 1; writer < kWriters; ++writer) {
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) _exit(write_all(writer) ? 0 : 1);
    children.push_back(pid);
  }
  EXPECT_TRUE(write_all(0));
  for (const pid_t pid : children) {
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }

  for (int writer = 0; writer < kWriters; ++writer) {
    for (int i = 0; i < kValuesEach; ++i) {
      EXPECT_EQ(platform::ReadRegistryText(Hive::kCurrentUser, kKey, name(writer, i)),
                std::to_string(i * writer))
          << name(writer, i);
    }
  }
  const auto shared = platform::ReadRegistryText(Hive::kCurrentUser, kKey, "Shared");
  ASSERT_TRUE(shared);
  EXPECT_TRUE(shared->ends_with("-" + std::to_string(kValuesEach - 1))) << *shared;
  // Nothing but the hive and its lock is left behind: no temporary file survives.
  EXPECT_EQ(FilesStartingWith(registry.folder(), "current_user.hive.tmp").size(), 0u);
}

TEST(Registry, CorruptHiveIsKeptAsideAndReported) {
  const std::string damaged = "#kestrova registry hive 1\n[Software]\nhalf a line";
  for (const bool read_first : {true, false}) {
    SCOPED_TRACE(read_first ? "read first" : "write first");
    TemporaryRegistry registry;
    const std::string path = platform::HiveFilePath(Hive::kCurrentUser);
    std::ofstream(path, std::ios::binary) << damaged;

    testing::internal::CaptureStderr();
    if (read_first) {
      EXPECT_FALSE(platform::ReadRegistryText(Hive::kCurrentUser, kKey, "x"));
    }
    EXPECT_TRUE(platform::WriteRegistryText(Hive::kCurrentUser, kKey, "x", "1"));
    const std::string message = testing::internal::GetCapturedStderr();

    const auto aside = FilesStartingWith(registry.folder(), "current_user.hive.corrupt-");
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(FileText(aside[0]), damaged);
    EXPECT_NE(message.find("corrupt"), std::string::npos) << message;
    EXPECT_NE(message.find(aside[0].string()), std::string::npos) << message;
    EXPECT_EQ(platform::ReadRegistryText(Hive::kCurrentUser, kKey, "x"), "1");
  }
}

}  // namespace
