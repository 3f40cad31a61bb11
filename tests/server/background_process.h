#pragma once
// A real program running beside the test (the service, nginx, the game),
// its output kept in files, stopped and reaped when the object goes away.
#include <sys/types.h>

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace brv::test {

class BackgroundProcess {
 public:
  // Starts argv[0] (looked up in PATH) with standard input from /dev/null and
  // standard output and error into outputFolder/NAME.out and NAME.err, NAME
  // being the program's file name. env is added to the environment.
  BackgroundProcess(const std::vector<std::string>& argv, const std::string& outputFolder,
                    const std::map<std::string, std::string>& env = {});
  ~BackgroundProcess();
  BackgroundProcess(const BackgroundProcess&) = delete;
  BackgroundProcess& operator=(const BackgroundProcess&) = delete;

  pid_t pid() const { return pid_; }
  std::string Output() const;  // what it wrote to standard output so far
  std::string Errors() const;  // what it wrote to standard error so far

  // Waits until standard output holds text, for at most timeout; gives the
  // output then, or nothing.
  std::optional<std::string> WaitForOutput(const std::string& text, std::chrono::milliseconds timeout);
  // Waits for the program to end by itself; its exit code, or nothing after timeout.
  std::optional<int> Wait(std::chrono::milliseconds timeout);
  // Sends signal and waits up to 10 s, then kills it; gives the exit code (-1
  // for a program ended by a signal).
  int Stop(int signal);

 private:
  pid_t pid_ = -1;
  std::optional<int> exitCode_;
  std::string outFile_, errFile_;
};

// A TCP port on 127.0.0.1 that was free a moment ago.
int FreeLoopbackPort();
// True when 127.0.0.1:port accepts a connection now.
bool PortOpen(int port);
// True once 127.0.0.1:port accepts a connection, polling for at most timeout.
bool WaitForPort(int port, std::chrono::milliseconds timeout);

}  // namespace brv::test
