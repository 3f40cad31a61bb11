// The game's process: its own session, nothing of the launcher's but its
// standard output and error, and no shell between.
#include "platform/spawn.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <sstream>

#include "tests/support/temp_dir.h"

namespace brv::platform {
namespace {

namespace fs = std::filesystem;

// Reads what the system shows of a running process.
std::string ReadProc(int pid, const std::string& entry) {
  return test::ReadFileBytes("/proc/" + std::to_string(pid) + "/" + entry);
}

TEST(SpawnDetached, StartsInANewSessionWithNothingButTheStandardStreams) {
  // A descriptor the launcher has open, as libraries leave them: inheritable.
  const int open = ::open("/dev/null", O_RDONLY);
  ASSERT_GE(open, 3);
  const int pid = SpawnDetached({"/bin/sleep", "30"});
  close(open);
  ASSERT_GT(pid, 0);
  // The program itself, with no shell between; started by the time the call returns.
  EXPECT_EQ(fs::canonical("/proc/" + std::to_string(pid) + "/exe"), fs::canonical("/bin/sleep"));

  // The session (sixth field of stat, after the name in brackets) is its own.
  const std::string stat = ReadProc(pid, "stat");
  std::istringstream fields(stat.substr(stat.rfind(')') + 2));
  std::string state, parent, group, session;
  fields >> state >> parent >> group >> session;
  EXPECT_EQ(session, std::to_string(pid));

  // The program's own start (the dynamic loader, the locale) opens files for a
  // moment; a descriptor inherited from the launcher stays. Wait, for at most
  // two seconds, until only the standard streams are left.
  const std::set<std::string> standard{"0", "1", "2"};
  std::set<std::string> descriptors;
  for (int attempt = 0; attempt < 200; ++attempt) {
    descriptors.clear();
    for (const auto& entry : fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd"))
      descriptors.insert(entry.path().filename().string());
    if (descriptors == standard) break;
    usleep(10'000);
  }
  EXPECT_EQ(descriptors, standard);
  EXPECT_EQ(fs::read_symlink("/proc/" + std::to_string(pid) + "/fd/0"), "/dev/null");

  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
}

TEST(SpawnDetached, AProgramThatCannotStartGivesMinusOne) {
  test::TempDir dir;
  EXPECT_EQ(SpawnDetached({(dir / "missing").c_str()}), -1);
  const std::string plain = dir.Write("not-a-program", "text");
  EXPECT_EQ(SpawnDetached({plain}), -1);
}

}  // namespace
}  // namespace brv::platform
