/*
 * Gives the storage tests their temporary home folder and, outside Windows, runs a piece of test
 * code in a forked child with fewer rights or a file size limit. InChild holds this together: the
 * child applies its options before the body runs and sends the resulting text through a pipe,
 * while the parent reads to the end of the pipe and then collects the exit status.
 */
#include "tests/storage/storage_support.h"

#ifndef _WIN32
#include <grp.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

namespace brv::test {

#ifdef _WIN32
HomeTest::HomeTest() : homeFolder_(home_.path()) {}
#else
HomeTest::HomeTest()
    : homeFolder_(home_.path()),
      xdgEnv_("XDG_DATA_HOME", std::nullopt),
      programFilesEnv_("ProgramFiles(x86)", std::nullopt) {}
#endif

void HomeTest::MakeRoot() const { std::filesystem::create_directory(Root()); }

#ifndef _WIN32
namespace {

constexpr uid_t kNobody = 65534;

bool IsRoot() { return geteuid() == 0; }

void ApplyInChild(const ChildOptions& options) {
  if (options.fileSizeLimit) {
    // By default SIGXFSZ kills the process at the limit; ignored, it lets the write fail with an
    // error the body can handle.
    signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{*options.fileSizeLimit, *options.fileSizeLimit};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(90);
  }
  // The user id goes last: once it is given up, the process may no longer change its groups.
  if (options.unprivileged && IsRoot()) {
    if (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0) _exit(91);
  }
}

// Waits for the child at most a minute, then kills it.
int WaitBounded(pid_t child) {
  int status = 0;
  // 6000 waits of 10 ms make up the minute.
  for (int waited = 0; waited < 6000; ++waited) {
    if (waitpid(child, &status, WNOHANG) == child) return status;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  kill(child, SIGKILL);
  waitpid(child, &status, 0);
  return -1;
}

}  // namespace

std::string InChild(const ChildOptions& options, const std::function<std::string()>& body) {
  int channel[2];
  if (pipe(channel) != 0) return "child failed";
  const pid_t child = fork();
  if (child == 0) {
    close(channel[0]);
    ApplyInChild(options);
    const std::string result = body();
    const ssize_t wrote = write(channel[1], result.data(), result.size());
    // _exit skips the exit handlers and static destructors the child inherited from the test
    // program.
    _exit(wrote == static_cast<ssize_t>(result.size()) ? 0 : 92);
  }
  // While the parent held this end open, read would never report the end of the data.
  close(channel[1]);
  std::string result;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    pollfd ready{channel[0], POLLIN, 0};
    if (left.count() <= 0 || poll(&ready, 1, static_cast<int>(left.count())) <= 0) break;
    char chunk[4096];
    const ssize_t got = read(channel[0], chunk, sizeof chunk);
    if (got <= 0) break;
    result.append(chunk, static_cast<std::size_t>(got));
  }
  close(channel[0]);
  const int status = WaitBounded(child);
  if (status < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return "child failed";
  return result;
}

void GiveToChildUser(const std::string& path) {
  if (!IsRoot()) return;
  // The iterator below visits what lies under path, not path itself. lchown changes a link rather
  // than its target.
  lchown(path.c_str(), kNobody, kNobody);
  std::error_code ignored;
  for (auto it = std::filesystem::recursive_directory_iterator(path, ignored);
       it != std::filesystem::recursive_directory_iterator(); it.increment(ignored))
    lchown(it->path().c_str(), kNobody, kNobody);
}

uid_t ChildUserId() { return IsRoot() ? kNobody : geteuid(); }

#endif

}  // namespace brv::test
