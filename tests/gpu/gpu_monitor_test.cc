// The GPU-usage monitor: the project's monitor program receiving every GPU frame, the
// client's GUIDs, socket path and program path, the process-wide names, and a client that
// gives up at once when nobody listens or the monitor is busy.

#include "gpu/gpu_monitor.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "framework/library_object.h"
#include "gpu/gpu_effect_helper.h"
#include "platform/named_pipe.h"
#include "tests/gpu/copy_effect.h"
#include "tests/gpu/gl_test_env.h"
#include "tests/gpu/monitor_sink.h"

extern char** environ;

namespace gputest {
namespace {

using test_support::ReadFile;

// A full path, because posix_spawn does not search PATH.
const std::string kMonitorProgram = std::string(KESTROVA_BIN_DIR) + "/" + kGPUMonitorProgram;
// The user and group id of nobody, the other user of the tests that run as root.
constexpr uid_t kNobody = 65534;
// Lower-case hex groups 8-4-4-4-12.
bool IsGuid(const std::string& text) {
  // 32 digits and 4 dashes make 36 characters.
  if (text.size() != 36) return false;
  for (size_t i = 0; i < text.size(); ++i) {
    // Each dash follows its group: 8, then 8 + 1 + 4 = 13, then 18 and 23.
    const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
    const char c = text[i];
    if (dash ? c != '-' : !((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

// The monitor program started by the test with its output in a file.
class MonitorProgram {
 public:
  // Starts the program without waiting for it; WaitUntilListening must succeed before messages are
  // sent.
  MonitorProgram(const std::string& output, int count) : output_(output) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Opened in the child as its standard output. Truncating matters: a line left by an earlier
    // run would pass for the sign that the program is listening.
    posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    const std::string count_text = std::to_string(count);
    char* const argv[] = {const_cast<char*>(kMonitorProgram.c_str()),
                          const_cast<char*>("--count"),
                          const_cast<char*>(count_text.c_str()),
                          const_cast<char*>("--idle"),
                          const_cast<char*>("30"),
                          nullptr};
    // posix_spawn returns an error number and may leave the pid unspecified on failure. The -1
    // makes both waits give up at once and the destructor do nothing.
    if (posix_spawn(&pid_, kMonitorProgram.c_str(), &actions, nullptr, argv, environ) != 0)
      pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
  }
  // Ends a program that is still running and collects its status, so that no zombie stays behind.
  // Wait clears pid_ after collecting, because a collected pid may already belong to another
  // process.
  ~MonitorProgram() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
  }
  MonitorProgram(const MonitorProgram&) = delete;
  MonitorProgram& operator=(const MonitorProgram&) = delete;

  // True once the program says that it owns the pipe.
  bool WaitUntilListening() const {
    // 1000 rounds of 10 ms, so about ten seconds at the longest.
    for (int i = 0; i < 1000 && pid_ > 0; ++i) {
      // The first complete line is the sign; a line still being written has no newline yet and
      // does not count.
      if (ReadFile(output_).find('\n') != std::string::npos) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }
  // The exit status once the program has ended by itself; -1 when it does not.
  int Wait() {
    // Polls with WNOHANG, so a program that hangs costs about ten seconds and is then left for the
    // destructor to end. Death by a signal gives -1 as well, and so does a second call after the
    // status was collected.
    for (int i = 0; i < 1000 && pid_ > 0; ++i) {
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return -1;
  }

 private:
  std::string output_;
  pid_t pid_ = -1;
};

// Gives the lines that end in a newline, without it. "a\nb" gives just "a", an empty line stays as
// empty text, and empty input gives no lines.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
    lines.push_back(text.substr(start, end - start));
  return lines;
}

class MonitorTest : public EffectGLTest<CopyEffect> {
 protected:
  // One GPU frame of the copy effect for host.
  bool Frame(IVideoHost* host) {
    GPUFrame source = Upload(RandomImage(16, 8, kFormatBGRA8, 3));
    GPUFrame destination = EmptyTexture(16, 8, kFormatBGRA8);
    const FrameInfo info{};
    // The result is kept until both textures are released, so a failed frame leaves none behind
    // either.
    const bool result =
        effect_->ProcessFrameGPU(0, host, context_.get(), &source, nullptr, &destination, &info);
    gpu_host_->ReleaseTexture(&source);
    gpu_host_->ReleaseTexture(&destination);
    return result;
  }
};

TEST_F(MonitorTest, TheMonitorProgramPrintsAStartAndAnEndOfEveryFrame) {
  // Serves here for its folder: the monitor program has to be the one that owns the pipe. It is
  // declared before the program, so the program is stopped first.
  const MonitorSink folder(false);
  const std::string output = folder.folder() + "/monitor.txt";
  constexpr int kFrames = 3;
  // Two messages a frame, 6 in all, after which the program is expected to end by itself.
  MonitorProgram monitor(output, 2 * kFrames);
  // A client gives up at once when nobody listens, so frames drawn before this point would lose
  // their messages.
  ASSERT_TRUE(monitor.WaitUntilListening()) << ReadFile(output);

  // The first frame comes from the fixture's host and the later ones from this one, so a host name
  // read anew for each frame would show up as a change.
  TestVideoHost other(gpu_host_.get(), "Other Host");
  for (int i = 0; i < kFrames; ++i) ASSERT_TRUE(Frame(i == 0 ? video_host_.get() : &other));
  // Waiting for the end comes before reading, so the file holds the complete output.
  ASSERT_EQ(monitor.Wait(), 0);

  const std::vector<std::string> lines = Lines(ReadFile(output));
  // 1 + 6 = 7 lines. This has to stop the test on failure, because the loop indexes the lines
  // without checking.
  ASSERT_EQ(lines.size(), 1u + 2 * kFrames) << ReadFile(output);
  EXPECT_EQ(lines[0].rfind("listening on " + folder.folder() + "/", 0), 0u) << lines[0];
  std::set<std::string> guids;
  for (int frame = 0; frame < kFrames; ++frame) {
    const std::vector<std::string> start = MessageParts(lines[1 + 2 * frame]);
    const std::vector<std::string> end = MessageParts(lines[2 + 2 * frame]);
    ASSERT_EQ(start.size(), 5u);
    ASSERT_EQ(end.size(), 5u);
    // The names are the process's, whichever host draws.
    EXPECT_STREQ(start[0].c_str(), GetGPUMonitorNames(nullptr).host_name);
    EXPECT_EQ(start[1], kLibraryName);
    EXPECT_EQ(start[2], kCopyEffectName);
    EXPECT_TRUE(IsGuid(start[3])) << start[3];
    EXPECT_EQ(start[4], "1");
    // Start and end of one frame agree in everything but the state, GUID included.
    EXPECT_EQ(std::vector<std::string>(end.begin(), end.begin() + 4),
              std::vector<std::string>(start.begin(), start.begin() + 4));
    EXPECT_EQ(end[4], "2");
    guids.insert(start[3]);
  }
  // The set drops duplicates, so three entries mean that no two frames shared a GUID.
  EXPECT_EQ(guids.size(), static_cast<size_t>(kFrames));
}

TEST_F(MonitorTest, AFrameRendersWhenNoMonitorCanOwnThePipe) {
  // The runtime folder does not exist: a monitor started now cannot open its pipe.
  const MonitorSink folder(false);
  setenv("XDG_RUNTIME_DIR", (folder.folder() + "/missing").c_str(), 1);
  // The message may be lost but the frame may not. The second call shows that the failed first
  // attempt leaves the effect usable.
  EXPECT_TRUE(Frame(video_host_.get()));
  EXPECT_TRUE(Frame(video_host_.get()));
}

TEST(MonitorClient, ABusyMonitorLosesMessagesInsteadOfWaiting) {
  MonitorSink sink;
  // Nobody reads: the socket's queue fills, and from then on every write gives up at once.
  int written = 0;
  while (written < 1000000 && SendGPUMonitorMessage("h", "l", "e", "g", nullptr)) ++written;
  // More than zero shows that the client did reach the sink; fewer than the loop's limit shows
  // that it stopped because a write failed.
  EXPECT_GT(written, 0);
  EXPECT_LT(written, 1000000);
  EXPECT_FALSE(SendGPUMonitorMessage("h", "l", "e", "g", nullptr));
  const std::vector<std::string> received = sink.Receive();
  // The counts must match exactly: what was reported as sent arrives, and what was reported as
  // refused does not.
  ASSERT_EQ(received.size(), static_cast<size_t>(written));
  // Missing parts are empty text.
  EXPECT_EQ(received[0], "h;l;e;g;");
}

TEST(MonitorClient, MissingPartsAreEmptyAndTheStateIsDecimal) {
  MonitorSink sink;
  // The state is passed by address, since null stands for no state; hence the local copy.
  const int32_t end = kGPUMonitorFrameEnd;
  // Null parts keep their separators, so a reader still finds five fields.
  ASSERT_TRUE(SendGPUMonitorMessage(nullptr, "Lib", nullptr, "g", &end));
  EXPECT_EQ(sink.Receive(), std::vector<std::string>{";Lib;;g;2"});
}

TEST(MonitorClient, GuidsAreLowerCaseGroupsInAZeroedBuffer) {
  char first[128];
  char second[128];
  ASSERT_TRUE(MakeGuidString(first, sizeof first));
  ASSERT_TRUE(MakeGuidString(second, sizeof second));
  EXPECT_TRUE(IsGuid(first)) << first;
  EXPECT_STRNE(first, second);
  // The text ends at index 35; all of the remaining 92 bytes must be zero, not just the
  // terminator.
  for (size_t i = 36; i < sizeof first; ++i) ASSERT_EQ(first[i], '\0') << i;

  char small[10];
  // Filled with x first, so that a missing terminator could not go unnoticed.
  std::memset(small, 'x', sizeof small);
  ASSERT_TRUE(MakeGuidString(small, sizeof small));
  // Ten bytes hold nine characters and the terminator; a shortened GUID still counts as success.
  EXPECT_EQ(std::strlen(small), 9u);
  EXPECT_FALSE(MakeGuidString(nullptr, 128));
  EXPECT_FALSE(MakeGuidString(small, 0));
}

TEST(MonitorClient, SocketPathFromTheRuntimeFolder) {
  MonitorSink sink(false);
  std::string path;
  ASSERT_TRUE(platform::PipeSocketPath(kGPUMonitorPipeName, &path));
  EXPECT_EQ(path, sink.folder() + "/zorvanegpumonitor");
  // Nothing follows the pipe prefix here, so there is no name for the socket file.
  EXPECT_FALSE(platform::PipeSocketPath("\\\\.\\pipe\\", &path));
  EXPECT_FALSE(platform::PipeSocketPath(nullptr, &path));

  // With 200 more characters the path no longer fits the 108 bytes that Linux gives a socket
  // address. It must be refused, not shortened to some other path.
  setenv("XDG_RUNTIME_DIR", (sink.folder() + "/" + std::string(200, 'd')).c_str(), 1);
  EXPECT_FALSE(platform::PipeSocketPath(kGPUMonitorPipeName, &path));
  EXPECT_FALSE(SendGPUMonitorMessage("h", "l", "e", "g", nullptr));

  // Without a runtime folder the socket lies in a folder of this user's own in /tmp.
  unsetenv("XDG_RUNTIME_DIR");
  ASSERT_TRUE(platform::PipeSocketPath(kGPUMonitorPipeName, &path));
  const std::string folder = "/tmp/zorvane-" + std::to_string(geteuid());
  EXPECT_EQ(path, folder + "/zorvanegpumonitor");
  struct stat status {};
  // lstat does not follow links, so a link to a folder would fail the check below.
  ASSERT_EQ(lstat(folder.c_str(), &status), 0);
  EXPECT_TRUE(S_ISDIR(status.st_mode));
  EXPECT_EQ(status.st_uid, geteuid());
  // The mask drops the file type bits and leaves the permissions.
  EXPECT_EQ(status.st_mode & 0777, 0700u);
}

// The fallback folder lies in a folder that everyone may write to: only a folder that
// this user made for itself will do.
TEST(MonitorClient, OnlyAPrivateFolderOfThisUserHoldsThePipe) {
  const test_support::TempDir dir;
  const std::string made = dir.File("made");
  EXPECT_TRUE(platform::MakePrivateFolder(made));
  EXPECT_TRUE(platform::MakePrivateFolder(made));  // and again, as it is now
  struct stat status {};
  ASSERT_EQ(stat(made.c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0700u);

  const std::string open_folder = dir.File("open");
  ASSERT_EQ(mkdir(open_folder.c_str(), 0700), 0);
  // The umask can take bits away in mkdir but not in chmod, so the folder is sure to be readable
  // by others.
  ASSERT_EQ(chmod(open_folder.c_str(), 0755), 0);
  const std::string link = dir.File("link");
  // The link leads to the folder accepted above, so a refusal can only be about the link itself.
  ASSERT_EQ(symlink(made.c_str(), link.c_str()), 0);
  const std::string file = dir.File("file");
  test_support::WriteFile(file, "");
  for (const std::string& refused : {open_folder, link, file, dir.File("missing/folder")})
    EXPECT_FALSE(platform::MakePrivateFolder(refused)) << refused;

  // Giving a folder away needs root. Its mode is 0700, which leaves the owner as the one reason to
  // refuse it.
  if (geteuid() == 0) {
    const std::string theirs = dir.File("theirs");
    ASSERT_EQ(mkdir(theirs.c_str(), 0700), 0);
    ASSERT_EQ(chown(theirs.c_str(), kNobody, kNobody), 0);
    EXPECT_FALSE(platform::MakePrivateFolder(theirs));
  }
}

// Another user's process that owns the pipe is told nothing: the client asks who owns the
// other end before it writes.
TEST(MonitorClient, APipeOfAnotherUserGetsNoMessage) {
  if (geteuid() != 0) GTEST_SKIP() << "listening as another user needs root";
  const MonitorSink sink(false);
  // Lets the child create its socket here after it has become another user.
  ASSERT_EQ(chmod(sink.folder().c_str(), 0777), 0);
  std::string path;
  ASSERT_TRUE(platform::PipeSocketPath(kGPUMonitorPipeName, &path));
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // The extra byte is the terminator. The path fits, because PipeSocketPath refuses those that are
  // too long.
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  // The child sends one byte through this pipe once it listens, so the parent does not write too
  // early.
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The listener: exit status 0 when no message reached it, 1 when one did, 3 when it
    // could not listen.
    close(ready[0]);
    // The group goes first: once the user is no longer root, the group could not be changed.
    if (setgid(kNobody) != 0 || setuid(kNobody) != 0) _exit(3);
    const int listener = socket(AF_UNIX, SOCK_SEQPACKET, 0);
    if (listener < 0 ||
        bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        chmod(path.c_str(), 0777) != 0 || listen(listener, 8) != 0 ||
        write(ready[1], "r", 1) != 1) {
      _exit(3);
    }
    int received = 0;
    pollfd waiting{listener, POLLIN, 0};
    // Up to 3 s for a connection and then 1 s for data. A client that connects and closes without
    // writing makes recv return 0, so received stays 0, as it does when nobody connects.
    if (poll(&waiting, 1, 3000) > 0) {
      const int writer = accept(listener, nullptr, nullptr);
      pollfd reading{writer, POLLIN, 0};
      char buffer[256];
      if (writer >= 0 && poll(&reading, 1, 1000) > 0 && recv(writer, buffer, sizeof buffer, 0) > 0)
        received = 1;
    }
    // _exit skips the destructors and exit handlers copied from the parent, which are the parent's
    // to run.
    _exit(received);
  }
  // Without this the read below would block for good if the child ended without writing, since the
  // parent's own copy would keep the pipe open.
  close(ready[1]);
  char signal = 0;
  const bool listening = read(ready[0], &signal, 1) == 1;
  close(ready[0]);
  const int32_t start = kGPUMonitorFrameStart;
  // Kept in a variable rather than asserted, so the child is collected before a failed check can
  // leave the test.
  const bool sent = listening && SendGPUMonitorMessage("Host", "Library", "Effect", "g", &start);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(listening) << "exit status " << WEXITSTATUS(status);
  EXPECT_FALSE(sent);
  ASSERT_TRUE(WIFEXITED(status));
  // The listener's own account: together with the client's false it covers both ends of the
  // connection.
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(MonitorClient, TheProgramIsLookedForBesideTheModule) {
  wchar_t path[kGPUMonitorPathCapacity];
  ASSERT_TRUE(GetGPUMonitorPath(path));
  const std::filesystem::path found(path);
  EXPECT_EQ(found.filename(), kGPUMonitorProgram);
  // Compares the folders themselves, not their spelling, so a link or a different form of the path
  // makes no difference.
  EXPECT_TRUE(std::filesystem::equivalent(found.parent_path(), KESTROVA_BIN_DIR));
  EXPECT_TRUE(std::filesystem::exists(found));
  EXPECT_FALSE(GetGPUMonitorPath(nullptr));
}

TEST(MonitorNames, AHostWithoutANameIsUnknown) {
  TestVideoHost empty(nullptr, "");
  TestVideoHost unnamed(nullptr, nullptr);
  TestVideoHost named(nullptr, "Studio");
  EXPECT_EQ(GPUMonitorHostName(&empty), "Unknown");
  EXPECT_EQ(GPUMonitorHostName(&unnamed), "Unknown");
  EXPECT_EQ(GPUMonitorHostName(nullptr), "Unknown");
  EXPECT_EQ(GPUMonitorHostName(&named), "Studio");
}

TEST(MonitorNames, FilledOnceByConcurrentFirstFrames) {
  std::vector<std::string> names = {"A", "B", "C", "D", "E", "F", "G", "H"};
  std::vector<std::unique_ptr<TestVideoHost>> hosts;
  for (const std::string& name : names)
    hosts.push_back(std::make_unique<TestVideoHost>(nullptr, name.c_str()));
  // Sized before the threads start. Each thread writes its own element, so no lock is needed, and
  // the joins come before any element is read.
  std::vector<GPUMonitorNames> seen(hosts.size());
  std::vector<std::thread> threads;
  for (size_t i = 0; i < hosts.size(); ++i)
    threads.emplace_back([&, i] { seen[i] = GetGPUMonitorNames(hosts[i].get()); });
  for (std::thread& thread : threads) thread.join();

  const GPUMonitorNames first = seen[0];
  for (const GPUMonitorNames& names_seen : seen) {
    // Compares the pointers, not the text: all threads must be given the same storage.
    EXPECT_EQ(names_seen.host_name, first.host_name);
    EXPECT_EQ(names_seen.library_name, first.library_name);
  }
  EXPECT_STREQ(first.library_name, kLibraryName);
  TestVideoHost later(nullptr, "Later");
  // Compared with the first answer and not with "A" to "H", because an earlier test in this
  // process may already have filled the names.
  EXPECT_STREQ(GetGPUMonitorNames(&later).host_name, first.host_name);
}

}  // namespace
}  // namespace gputest
