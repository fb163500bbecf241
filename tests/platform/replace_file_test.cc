/*
 * Checks how platform::ReplaceFile treats whatever already stands at a path. Regular files are
 * replaced as a whole with their mode and owner kept, links are followed, FIFOs and devices are
 * written where they are, and folders are refused. Each test works in its own folder under /tmp,
 * which the fixture creates and removes. Some steps need another thread or process, as a FIFO
 * needs a reader and a killed save must not take the test down with it.
 */
#include "platform/replace_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

class ReplaceFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the chosen name over the X characters, so this must be a writable array and
    // not a pointer to a literal.
    char pattern[] = "/tmp/kestrova-replace-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder_ = pattern;
  }
  void TearDown() override { fs::remove_all(folder_); }

  std::string File(const std::string& name) const { return folder_ + "/" + name; }
  std::string Write(const std::string& name, const std::string& text) const {
    std::ofstream(File(name), std::ios::binary) << text;
    return File(name);
  }
  // Returns an empty string for a file that cannot be opened, so comparing with a non-empty text
  // also proves that the file exists.
  static std::string Text(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder_))
      names.push_back(entry.path().filename().string());
    // Directory iteration has no fixed order; sorting makes the lists comparable.
    std::sort(names.begin(), names.end());
    return names;
  }

  std::string folder_;
};

TEST_F(ReplaceFileTest, FollowsLinksToTheFileTheyName) {
  struct Case {
    const char* what;
    std::string link_to;  // what the link "link" holds
    std::string target;   // the file that must receive the contents
  };
  fs::create_directory(File("sub"));
  const Case cases[] = {
      {"absolute link", File("sub/a"), File("sub/a")},
      {"relative link", "sub/a", File("sub/a")},
      {"chain of links", "hop", File("sub/b")},
      {"link to a file not made yet", "sub/new", File("sub/new")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Both files are reset on each pass, because an earlier case has already left new in sub/a and
    // would hide a failure in this one.
    Write("sub/a", "old a");
    Write("sub/b", "old b");
    // create_symlink fails if the name exists, so the links of the previous pass go first; remove
    // does not mind a missing one.
    fs::remove(File("hop"));
    fs::create_symlink("sub/b", File("hop"));
    fs::remove(File("link"));
    fs::create_symlink(c.link_to, File("link"));
    std::string error;
    ASSERT_TRUE(platform::ReplaceFile(File("link"), "new", &error)) << error;
    EXPECT_TRUE(fs::is_symlink(File("link")));
    // The link must keep its text and not be turned into a regular file. A relative text such as
    // sub/a counts from the folder that holds the link.
    EXPECT_EQ(fs::read_symlink(File("link")), c.link_to);
    EXPECT_EQ(Text(c.target), "new");
  }
  fs::remove(File("link"));
  // A link to itself never reaches a file, so the call has to give up and name the path in its
  // message.
  fs::create_symlink("link", File("link"));
  std::string error;
  EXPECT_FALSE(platform::ReplaceFile(File("link"), "x", &error));
  EXPECT_NE(error.find(File("link")), std::string::npos) << error;
}

TEST_F(ReplaceFileTest, KeepsTheReplacedFilesModeAndOwner) {
  const std::string path = Write("private", "old");
  ASSERT_EQ(chmod(path.c_str(), 0600), 0);
  // Giving a file to another user takes root, so the owner is checked just in that case.
  const bool root = geteuid() == 0;
  if (root) {
    ASSERT_EQ(chown(path.c_str(), 65534, 65534), 0);
  }
  ASSERT_TRUE(platform::ReplaceFile(path, "new"));
  struct stat info {};
  ASSERT_EQ(stat(path.c_str(), &info), 0);
  // The mask 07777 drops the file type bits and keeps the permissions with the set-id and sticky
  // bits.
  EXPECT_EQ(info.st_mode & 07777, 0600u);
  if (root) {
    EXPECT_EQ(info.st_uid, 65534u);
    EXPECT_EQ(info.st_gid, 65534u);
  }
  EXPECT_EQ(Text(path), "new");

  // A new file gets what open gives it.
  const mode_t mask = umask(022);
  ASSERT_TRUE(platform::ReplaceFile(File("fresh"), "x"));
  // The mask belongs to the whole process, so the old one is restored before other tests run.
  umask(mask);
  ASSERT_EQ(stat(File("fresh").c_str(), &info), 0);
  // 0666 without the bits of the mask 022 leaves 0644.
  EXPECT_EQ(info.st_mode & 07777, 0644u);
}

TEST_F(ReplaceFileTest, WritesFifosAndDevicesWhereTheyAreAndRefusesFolders) {
  const std::string fifo = File("fifo");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  std::string error;
  // Nobody reads: a clear failure at once, not a wait.
  EXPECT_FALSE(platform::ReplaceFile(fifo, "lost", &error));
  EXPECT_NE(error.find("no process reads"), std::string::npos) << error;

  std::string received;
  std::thread reader([&] {
    std::ifstream in(fifo, std::ios::binary);
    received.assign(std::istreambuf_iterator<char>(in), {});
  });
  bool written = false;
  // The call fails until the reader thread has opened the FIFO, so it is repeated, up to 500 times
  // with 2 ms between tries, which is about a second of waiting.
  for (int attempt = 0; attempt < 500 && !written; ++attempt) {
    written = platform::ReplaceFile(fifo, "through the pipe");
    if (!written) usleep(2000);
  }
  // The reader stops at end of file, which it sees once the writer has closed its end.
  reader.join();
  EXPECT_TRUE(written);
  EXPECT_EQ(received, "through the pipe");

  // A reader that goes away early makes the write fail; the process lives on.
  std::thread quitter([&] {
    char start[16];
    std::ifstream(fifo, std::ios::binary).read(start, sizeof start);
  });
  bool failed = false;
  for (int attempt = 0; attempt < 500 && !failed; ++attempt) {
    // 1 MiB is far more than a pipe holds by default, so the write is still under way when the
    // reader leaves after 16 bytes. A failure that says no process reads means the reader has not
    // come yet and does not count.
    failed = !platform::ReplaceFile(fifo, std::string(1 << 20, 'x'), &error) &&
             error.find("no process reads") == std::string::npos;
    if (!failed) usleep(2000);
  }
  quitter.join();
  EXPECT_TRUE(failed);
  // This is the system's text for EPIPE. Reaching this line also shows that SIGPIPE did not end
  // the process.
  EXPECT_NE(error.find("Broken pipe"), std::string::npos) << error;

  // A character device: a node of our own as root (the null device), else the system's.
  std::string device = "/dev/null";
  // Root could replace the system's node by mistake, so the test then risks just a node in its own
  // folder.
  if (geteuid() == 0) {
    device = File("null");
    ASSERT_EQ(mknod(device.c_str(), S_IFCHR | 0666, makedev(1, 3)), 0);
  }
  EXPECT_TRUE(platform::ReplaceFile(device, "discarded", &error)) << error;

  fs::create_directory(File("folder"));
  EXPECT_FALSE(platform::ReplaceFile(File("folder"), "x", &error));
  EXPECT_NE(error.find("folder"), std::string::npos) << error;

  struct stat info {};
  // lstat does not follow links, so these checks look at the entries themselves and would notice a
  // regular file or link put in their place.
  ASSERT_EQ(lstat(fifo.c_str(), &info), 0);
  EXPECT_TRUE(S_ISFIFO(info.st_mode));
  ASSERT_EQ(lstat(device.c_str(), &info), 0);
  EXPECT_TRUE(S_ISCHR(info.st_mode));
  EXPECT_TRUE(fs::is_directory(File("folder")));
}

TEST_F(ReplaceFileTest, ASaveKilledMidWayLeavesNothingBehind) {
  const std::string path = Write("saved", "old");
  const std::string big(1 << 20, 'x');
  // The file-size limit kills the writer with SIGXFSZ in the middle of its writes.
  const auto killed_while_saving = [&] {
    // Suppresses the core file that SIGXFSZ would otherwise be allowed to write.
    const rlimit no_core{0, 0};
    setrlimit(RLIMIT_CORE, &no_core);
    // The limit of 64 KiB is a sixteenth of the 1 MiB being saved, so the signal arrives well
    // before the contents are complete.
    const rlimit small{64 * 1024, 64 * 1024};
    setrlimit(RLIMIT_FSIZE, &small);
    platform::ReplaceFile(path, big);
    // Reached if the save was not killed; the normal exit then fails the expectation below.
    _exit(0);
  };
  // The statement runs in a child process, so the limits and the signal do not touch this one.
  EXPECT_EXIT(killed_while_saving(), testing::KilledBySignal(SIGXFSZ), "");
  EXPECT_EQ(Text(path), "old");

  // Temporaries of a process that has ended (as a file system without unnamed files
  // leaves them) go with the next save; those of a running process and of other files
  // stay.
  const pid_t ended = fork();
  ASSERT_GE(ended, 0);
  if (ended == 0) _exit(0);
  // Waiting also reaps the child, after which its id no longer names a process.
  ASSERT_EQ(waitpid(ended, nullptr, 0), ended);
  const std::string gone = "saved.tmp-" + std::to_string(ended) + "-3";
  // The parent of the test is alive, so its id makes a temporary that must be kept.
  const std::string running = "saved.tmp-" + std::to_string(getppid()) + "-0";
  const std::string other = "other.tmp-" + std::to_string(ended) + "-0";
  for (const std::string& name : {gone, running, other}) Write(name, "partial");
  ASSERT_TRUE(platform::ReplaceFile(path, "new"));
  EXPECT_EQ(Text(path), "new");
  std::vector<std::string> expected = {"other.tmp-" + std::to_string(ended) + "-0", "saved",
                                       running};
  std::sort(expected.begin(), expected.end());
  // Comparing the full list covers the killed save as well: any partial file it had left would
  // appear here as an extra name.
  EXPECT_EQ(Names(), expected);
}

}  // namespace
