/*
 * Runs a program as a child with its output in files, and follows it by polling. The constructor
 * starts it, WaitForOutput reads the growing file again and again, and Wait, Stop or the
 * destructor collects it. exitCode_ ties them together: once set, the child is reaped and its pid
 * must not be used again. The port functions stand apart and help to start a server on a free port
 * and wait until it accepts connections.
 */
#include "tests/server/background_process.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <thread>

#include "tests/support/temp_dir.h"

extern char** environ;

namespace brv::test {
namespace {

// A child ended by a signal has no exit code and gives -1.
int ExitCodeOf(int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : -1; }

}  // namespace

BackgroundProcess::BackgroundProcess(const std::vector<std::string>& argv, const std::string& outputFolder,
                                     const std::map<std::string, std::string>& env) {
  // at() throws for an empty argv. A program /usr/bin/java writes java.out and java.err, so two
  // runs of one program at the same time need separate folders.
  const std::string name = std::filesystem::path(argv.at(0)).filename().string();
  outFile_ = outputFolder + "/" + name + ".out";
  errFile_ = outputFolder + "/" + name + ".err";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  // Truncated at the start, so that text from an earlier run cannot satisfy WaitForOutput.
  posix_spawn_file_actions_addopen(&actions, 1, outFile_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, errFile_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  std::vector<std::string> envStrings;
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    // The key is the part before "=", PATH for "PATH=/bin". Inherited entries that env sets are
    // left out, so the child sees one value for each of those.
    if (!env.count(entry.substr(0, entry.find('=')))) envStrings.push_back(entry);
  }
  for (const auto& [key, value] : env) envStrings.push_back(key + "=" + value);
  std::vector<char*> args, envp;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  // The pointers lead into envStrings, which must not grow from here on, as that could move its
  // strings.
  for (const auto& e : envStrings) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);
  // Looks up a name without a slash in PATH, and returns the error number instead of setting
  // errno.
  const int error = posix_spawnp(&pid_, args[0], &actions, nullptr, args.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (error != 0) throw std::runtime_error("cannot start " + argv[0] + ": " + std::strerror(error));
}

BackgroundProcess::~BackgroundProcess() {
  // Without an exit code the child is still to be collected: Stop kills and reaps it, so it does
  // not outlive this object.
  if (!exitCode_) Stop(SIGKILL);
}

std::string BackgroundProcess::Output() const {
  try {
    return ReadFileBytes(outFile_);
  } catch (const std::exception&) {
    // A file that cannot be read counts as no output yet, and the polling goes on.
    return "";
  }
}

std::string BackgroundProcess::Errors() const {
  try {
    return ReadFileBytes(errFile_);
  } catch (const std::exception&) {
    return "";
  }
}

// Gives back the whole output so far, not just text; a timeout of zero ends without reading.
std::optional<std::string> BackgroundProcess::WaitForOutput(const std::string& text, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (std::chrono::steady_clock::now() < deadline) {
    const std::string output = Output();
    if (output.find(text) != std::string::npos) return output;
    if (Wait(std::chrono::milliseconds(0))) return std::nullopt;  // it ended
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return std::nullopt;
}

std::optional<int> BackgroundProcess::Wait(std::chrono::milliseconds timeout) {
  // A child can be reaped only once, so later calls get the kept code.
  if (exitCode_) return exitCode_;
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (true) {
    int status = 0;
    // WNOHANG gives 0 while the child runs. This comes before the deadline test, so a timeout of
    // zero still looks once.
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      exitCode_ = ExitCodeOf(status);
      return exitCode_;
    }
    if (std::chrono::steady_clock::now() >= deadline) return std::nullopt;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

int BackgroundProcess::Stop(int signal) {
  if (exitCode_) return *exitCode_;
  kill(pid_, signal);
  if (const auto code = Wait(std::chrono::milliseconds(10000))) return *code;
  // After ten seconds comes the signal that cannot be caught, so the wait below may block.
  kill(pid_, SIGKILL);
  int status = 0;
  waitpid(pid_, &status, 0);
  exitCode_ = ExitCodeOf(status);
  return *exitCode_;
}

int FreeLoopbackPort() {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  // The port in the zeroed address is 0, which lets the system choose one; getsockname then tells
  // which.
  if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0)
    throw std::runtime_error("no free port");
  close(fd);
  return ntohs(address.sin_port);
}

bool PortOpen(int port) {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  const bool open = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  // The connection was only a probe: the server sees it open and close without data.
  close(fd);
  return open;
}

bool WaitForPort(int port, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (std::chrono::steady_clock::now() < deadline) {
    if (PortOpen(port)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

}  // namespace brv::test
