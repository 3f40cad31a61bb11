// The game's process: its own session, nothing of the launcher's but its
// standard output and error, and no shell between. The desktop's opener is
// started the same way, and the launcher, which goes on, reaps it.
#include "platform/spawn.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/shell_open.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"

namespace brv::platform {
namespace {

namespace fs = std::filesystem;

// Reads what the system shows of a running process.
std::string ReadProc(int pid, const std::string& entry) {
  return test::ReadFileBytes("/proc/" + std::to_string(pid) + "/" + entry);
}

// The fields of a process's stat after its name: state, parent, group, session.
std::vector<std::string> StatFields(const std::string& stat) {
  std::istringstream fields(stat.substr(stat.rfind(')') + 2));
  std::vector<std::string> values(4);
  for (std::string& value : values) fields >> value;
  return values;
}

// The ids of this process's children that have ended but are not reaped.
std::set<std::string> Zombies() {
  std::set<std::string> zombies;
  for (const auto& entry : fs::directory_iterator("/proc")) {
    const std::string name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    // Any other process of the machine may end between the listing and the
    // read: one that is gone is no child of ours.
    std::ifstream file(entry.path() / "stat");
    std::string stat;
    if (!std::getline(file, stat) || stat.empty()) continue;
    const std::vector<std::string> fields = StatFields(stat);
    if (fields[0] == "Z" && fields[1] == std::to_string(getpid())) zombies.insert(name);
  }
  return zombies;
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

TEST(OpenWithShell, HandsTheTargetToTheDesktopsOpenerAsItsOneArgumentAndReapsIt) {
  // An opener on PATH that writes down its arguments (each ended by a NUL),
  // its standard input and its stat, renamed into place whole.
  test::TempDir dir;
  const std::string record = dir / "record";
  const std::string opener = dir.Write(
      "bin/xdg-open", "#!/bin/sh\n{ printf '%s\\0' \"$@\"; readlink /proc/$$/fd/0; cat /proc/$$/stat; } > \"" +
                          record + ".tmp\" && mv \"" + record + ".tmp\" \"" + record + "\"\n");
  fs::permissions(opener, fs::perms::owner_all);
  test::ScopedEnv path("PATH", dir / "bin" + ":/usr/bin:/bin");

  const std::string target = "https://example.test/a b;c'$(d)";
  ASSERT_TRUE(OpenWithShell(target, "open"));
  for (int attempt = 0; attempt < 1000 && !fs::exists(record); ++attempt) usleep(10'000);
  ASSERT_TRUE(fs::exists(record)) << "the opener did not run within ten seconds";
  const std::string written = test::ReadFileBytes(record);
  const std::size_t argumentsEnd = written.find('\n');
  ASSERT_NE(argumentsEnd, std::string::npos) << written;
  const std::string arguments = written.substr(0, written.rfind('\0', argumentsEnd) + 1);
  EXPECT_EQ(arguments, target + std::string(1, '\0'));
  std::istringstream rest(written.substr(arguments.size()));
  std::string input, stat;
  std::getline(rest, input);
  std::getline(rest, stat);
  EXPECT_EQ(input, "/dev/null");
  const std::string openerPid = stat.substr(0, stat.find(' '));
  ASSERT_FALSE(openerPid.empty());
  EXPECT_EQ(StatFields(stat)[3], openerPid) << "a session of its own";

  // The launcher goes on after the opener ends: nothing of it stays behind.
  const int opened = std::stoi(openerPid);
  for (int attempt = 0; attempt < 1000 && (kill(opened, 0) == 0 || Zombies().count(openerPid)); ++attempt)
    usleep(10'000);
  EXPECT_EQ(Zombies().count(openerPid), 0u) << "the ended opener was not reaped";
  EXPECT_NE(kill(opened, 0), 0);
}

TEST(OpenWithShell, WithoutAnOpenerOnPathNothingIsHandedOver) {
  test::TempDir dir;
  test::ScopedEnv path("PATH", dir.path().string());
  EXPECT_FALSE(OpenWithShell("https://example.test/", "open"));
}

}  // namespace
}  // namespace brv::platform
